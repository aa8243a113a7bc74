#pragma once

// Starts and stops the mbedTLS back end at the core level: installs and
// removes its creators behind the crypto, TLS and DTLS fronts. Called on the main thread
// while no other thread uses the crypto classes.

#include "modules/register_module_types.h"

void initialize_mbedtls_module(ModuleInitializationLevel p_level);
void uninitialize_mbedtls_module(ModuleInitializationLevel p_level);
