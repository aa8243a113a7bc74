#include "modules/mbedtls/register_types.h"

#include "modules/mbedtls/crypto_mbedtls.h"

void initialize_mbedtls_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE) {
		return;
	}
	HMACContextMbedTLS::make_default();
}

void uninitialize_mbedtls_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE) {
		return;
	}
	HMACContextMbedTLS::finalize();
}
