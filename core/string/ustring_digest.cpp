// MD5, SHA-1 and SHA-256 digests of a String's UTF-8 form (without the
// terminator), computed by the crypto core.

#include "core/crypto/crypto_core.h"
#include "core/string/ustring.h"

namespace ustring_digest_local {

using DigestFunction = Error (*)(const uint8_t *, size_t, uint8_t *);

// The digest of p_string's UTF-8 bytes; empty when the digest cannot be computed.
template <int SIZE>
Vector<uint8_t> digest(const String &p_string, DigestFunction p_function) {
	const CharString utf8 = p_string.utf8();
	Vector<uint8_t> result;
	ERR_FAIL_COND_V(result.resize(SIZE) != OK, Vector<uint8_t>());
	const Error err =
			p_function(reinterpret_cast<const uint8_t *>(utf8.get_data()), size_t(utf8.length()), result.ptrw());
	ERR_FAIL_COND_V(err != OK, Vector<uint8_t>());
	return result;
}

String hex_text(const Vector<uint8_t> &p_digest) {
	return String::hex_encode_buffer(p_digest.ptr(), int(p_digest.size()));
}

} // namespace ustring_digest_local

using namespace ustring_digest_local;

Vector<uint8_t> String::md5_buffer() const {
	return digest<16>(*this, CryptoCore::md5);
}

Vector<uint8_t> String::sha1_buffer() const {
	return digest<20>(*this, CryptoCore::sha1);
}

Vector<uint8_t> String::sha256_buffer() const {
	return digest<32>(*this, CryptoCore::sha256);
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
