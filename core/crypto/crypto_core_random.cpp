#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

namespace crypto_core_random_local {

// The least entropy the collector gathers from the hook before it answers.
constexpr size_t HOOK_THRESHOLD = 32;

} // namespace crypto_core_random_local

int mbedtls_hardware_poll(void *, unsigned char *p_output, size_t p_len, size_t *r_olen) {
	*r_olen = 0;
	OS *os = OS::get_singleton();
	const Error err = os ? os->get_entropy(p_output, int(p_len)) : ERR_UNAVAILABLE;
	ERR_FAIL_COND_V(err, -0x003C);
	*r_olen = p_len;
	return 0;
}

void CryptoCore::init_entropy(mbedtls_entropy_context *r_entropy) {
	mbedtls_entropy_init(r_entropy);
	// The packaged library always registers its own platform source; dropping
	// every source registered so far leaves the engine's hook the only one.
	r_entropy->source_count = 0;
	mbedtls_entropy_add_source(r_entropy, mbedtls_hardware_poll, nullptr, crypto_core_random_local::HOOK_THRESHOLD,
							   MBEDTLS_ENTROPY_SOURCE_STRONG);
}

CryptoCore::RandomGenerator::RandomGenerator() {
	mbedtls_entropy_context *collector = memnew(mbedtls_entropy_context);
	init_entropy(collector);
	entropy = collector;
	mbedtls_ctr_drbg_context *drbg = memnew(mbedtls_ctr_drbg_context);
	mbedtls_ctr_drbg_init(drbg);
	ctx = drbg;
}

CryptoCore::RandomGenerator::~RandomGenerator() {
	if (ctx) {
		mbedtls_ctr_drbg_free(static_cast<mbedtls_ctr_drbg_context *>(ctx));
		memdelete(static_cast<mbedtls_ctr_drbg_context *>(ctx));
	}
	if (entropy) {
		mbedtls_entropy_free(static_cast<mbedtls_entropy_context *>(entropy));
		memdelete(static_cast<mbedtls_entropy_context *>(entropy));
	}
}

Error CryptoCore::RandomGenerator::init() {
	const int ret = mbedtls_ctr_drbg_seed(static_cast<mbedtls_ctr_drbg_context *>(ctx), mbedtls_entropy_func, entropy,
										  nullptr, 0);
	ERR_FAIL_COND_V_MSG(ret, FAILED, vformat(" failed\n  ! mbedtls_ctr_drbg_seed returned an error %d.", ret));
	return OK;
}

Error CryptoCore::RandomGenerator::get_random_bytes(uint8_t *r_buffer, size_t p_bytes) {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	const int ret = mbedtls_ctr_drbg_random(ctx, r_buffer, p_bytes);
	ERR_FAIL_COND_V_MSG(ret, FAILED, vformat("Failed to generate random bytes. Error: %d.", ret));
	return OK;
}
