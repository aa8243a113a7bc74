#include "core/crypto/crypto_core.h"

#include "core/templates/vector.h"

#include <mbedtls/base64.h>
#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

int CryptoCore::b64_decode(uint8_t *p_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len) {
	return mbedtls_base64_decode(p_dst, p_dst_len, r_len, p_src, p_src_len);
}

String CryptoCore::b64_encode_text(const uint8_t *p_src, size_t p_src_len) {
	// Four characters per started group of three bytes, and the terminator.
	const size_t capacity = (p_src_len + 2) / 3 * 4 + 1;
	Vector<uint8_t> text;
	ERR_FAIL_COND_V(text.resize(int64_t(capacity)) != OK, String());
	size_t written = 0;
	const int err = mbedtls_base64_encode(text.ptrw(), capacity, &written, p_src, p_src_len);
	ERR_FAIL_COND_V(err != 0, String());
	String result;
	result.append_latin1(Span<char>(reinterpret_cast<const char *>(text.ptr()), uint64_t(written)));
	return result;
}

Error CryptoCore::md5(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[16]) {
	return mbedtls_md5_ret(p_src, p_src_len, r_hash) == 0 ? OK : FAILED;
}

Error CryptoCore::sha1(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[20]) {
	return mbedtls_sha1_ret(p_src, p_src_len, r_hash) == 0 ? OK : FAILED;
}

Error CryptoCore::sha256(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[32]) {
	return mbedtls_sha256_ret(p_src, p_src_len, r_hash, 0) == 0 ? OK : FAILED;
}
