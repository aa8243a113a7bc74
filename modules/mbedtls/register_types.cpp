#include "modules/mbedtls/register_types.h"

#include "modules/mbedtls/crypto_mbedtls.h"

void initialize_mbedtls_module() {
	HMACContextMbedTLS::make_default();
}

void uninitialize_mbedtls_module() {
	HMACContextMbedTLS::finalize();
}
