#include "modules/mbedtls/mbedtls_object.h"

void MbedTLSRandom::init() {
	mbedtls_entropy_init(&entropy);
	mbedtls_ctr_drbg_init(&ctr_drbg);
}

int MbedTLSRandom::seed() {
	return mbedtls_ctr_drbg_seed(&ctr_drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
}

void MbedTLSRandom::free() {
	mbedtls_ctr_drbg_free(&ctr_drbg);
	mbedtls_entropy_free(&entropy);
}
