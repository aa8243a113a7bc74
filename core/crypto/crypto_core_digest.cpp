// The incremental digest contexts of CryptoCore over mbedTLS.

#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"

#include <mbedtls/md5.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

namespace crypto_core_digest_local {

template <typename Context>
Context *make_context(void (*p_init)(Context *)) {
	Context *context = static_cast<Context *>(Memory::alloc_static_zeroed(sizeof(Context)));
	p_init(context);
	return context;
}

template <typename Context>
void free_context(void *p_ctx, void (*p_free)(Context *)) {
	p_free(static_cast<Context *>(p_ctx));
	mbedtls_platform_zeroize(p_ctx, sizeof(Context));
	Memory::free_static(p_ctx);
}

Error result_of(int p_status) {
	return p_status == 0 ? OK : FAILED;
}

mbedtls_md5_context *md5_of(void *p_ctx) {
	return static_cast<mbedtls_md5_context *>(p_ctx);
}

mbedtls_sha1_context *sha1_of(void *p_ctx) {
	return static_cast<mbedtls_sha1_context *>(p_ctx);
}

mbedtls_sha256_context *sha256_of(void *p_ctx) {
	return static_cast<mbedtls_sha256_context *>(p_ctx);
}

} // namespace crypto_core_digest_local

using namespace crypto_core_digest_local;

CryptoCore::MD5Context::MD5Context() : ctx(make_context(&mbedtls_md5_init)) {}

CryptoCore::MD5Context::~MD5Context() {
	free_context(ctx, &mbedtls_md5_free);
}

Error CryptoCore::MD5Context::start() {
	return result_of(mbedtls_md5_starts_ret(md5_of(ctx)));
}

Error CryptoCore::MD5Context::update(const uint8_t *p_src, size_t p_len) {
	return result_of(mbedtls_md5_update_ret(md5_of(ctx), p_src, p_len));
}

Error CryptoCore::MD5Context::finish(uint8_t r_hash[16]) {
	return result_of(mbedtls_md5_finish_ret(md5_of(ctx), r_hash));
}

CryptoCore::SHA1Context::SHA1Context() : ctx(make_context(&mbedtls_sha1_init)) {}

CryptoCore::SHA1Context::~SHA1Context() {
	free_context(ctx, &mbedtls_sha1_free);
}

Error CryptoCore::SHA1Context::start() {
	return result_of(mbedtls_sha1_starts_ret(sha1_of(ctx)));
}

Error CryptoCore::SHA1Context::update(const uint8_t *p_src, size_t p_len) {
	return result_of(mbedtls_sha1_update_ret(sha1_of(ctx), p_src, p_len));
}

Error CryptoCore::SHA1Context::finish(uint8_t r_hash[20]) {
	return result_of(mbedtls_sha1_finish_ret(sha1_of(ctx), r_hash));
}

CryptoCore::SHA256Context::SHA256Context() : ctx(make_context(&mbedtls_sha256_init)) {}

CryptoCore::SHA256Context::~SHA256Context() {
	free_context(ctx, &mbedtls_sha256_free);
}

Error CryptoCore::SHA256Context::start() {
	return result_of(mbedtls_sha256_starts_ret(sha256_of(ctx), 0));
}

Error CryptoCore::SHA256Context::update(const uint8_t *p_src, size_t p_len) {
	return result_of(mbedtls_sha256_update_ret(sha256_of(ctx), p_src, p_len));
}

Error CryptoCore::SHA256Context::finish(uint8_t r_hash[32]) {
	return result_of(mbedtls_sha256_finish_ret(sha256_of(ctx), r_hash));
}
