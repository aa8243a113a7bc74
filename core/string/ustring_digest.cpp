// MD5, SHA-1 and SHA-256 digests of a String's UTF-8 form (without the
// terminator), computed with mbedTLS's one-shot functions.

#include "core/string/ustring.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

namespace {

constexpr int MD5_SIZE = 16;
constexpr int SHA1_SIZE = 20;
constexpr int SHA256_SIZE = 32;

int sha256_of(const unsigned char *p_input, size_t p_length, unsigned char *r_digest) {
	return mbedtls_sha256_ret(p_input, p_length, r_digest, 0);
}

// The digest of p_string's UTF-8 bytes; empty when the digest function fails.
template <int SIZE>
Vector<uint8_t> digest(const String &p_string, int (*p_function)(const unsigned char *, size_t, unsigned char *)) {
	const CharString utf8 = p_string.utf8();
	Vector<uint8_t> result;
	ERR_FAIL_COND_V(result.resize(SIZE) != OK, Vector<uint8_t>());
	const int error =
			p_function(reinterpret_cast<const unsigned char *>(utf8.get_data()), size_t(utf8.length()), result.ptrw());
	ERR_FAIL_COND_V(error != 0, Vector<uint8_t>());
	return result;
}

String hex_text(const Vector<uint8_t> &p_digest) {
	return String::hex_encode_buffer(p_digest.ptr(), int(p_digest.size()));
}

} // namespace

Vector<uint8_t> String::md5_buffer() const {
	return digest<MD5_SIZE>(*this, mbedtls_md5_ret);
}

Vector<uint8_t> String::sha1_buffer() const {
	return digest<SHA1_SIZE>(*this, mbedtls_sha1_ret);
}

Vector<uint8_t> String::sha256_buffer() const {
	return digest<SHA256_SIZE>(*this, sha256_of);
}

String String::md5_text() const {
	return hex_text(md5_buffer());
}

String String::sha1_text() const {
	return hex_text(sha1_buffer());
}

String String::sha256_text() const {
	return hex_text(sha256_buffer());
}
