#pragma once

// Starts and stops the mbedTLS back end: installs and removes its creators
// behind the crypto fronts. Called once each, on the main thread, while no
// other thread uses the crypto classes.

void initialize_mbedtls_module();
void uninitialize_mbedtls_module();
