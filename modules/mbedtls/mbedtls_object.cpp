#include "modules/mbedtls/mbedtls_object.h"

#include "core/crypto/crypto_core.h"

void MbedTLSRandom::init() {
	CryptoCore::init_entropy(&entropy);
	mbedtls_ctr_drbg_init(&ctr_drbg);
}

int MbedTLSRandom::seed() {
	return mbedtls_ctr_drbg_seed(&ctr_drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
}

void MbedTLSRandom::free() {
	mbedtls_ctr_drbg_free(&ctr_drbg);
	mbedtls_entropy_free(&entropy);
}
