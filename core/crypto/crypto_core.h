#pragma once

// CryptoCore: the engine's thin layer over the crypto library. Stateless;
// every function may be called from any thread.

#include "core/string/ustring.h"

#include <cstddef>
#include <cstdint>

class CryptoCore {
public:
	// Decodes RFC 4648 Base64 into p_dst (capacity p_dst_len), storing the decoded
	// length in r_len. 0 on success; non-zero for invalid text or a destination too small.
	static int b64_decode(uint8_t *p_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len);
	// The RFC 4648 Base64 text of the bytes, padded with "="; empty on failure.
	static String b64_encode_text(const uint8_t *p_src, size_t p_src_len);

	// One-shot digests of a byte block into r_hash (16, 20 and 32 bytes). FAILED
	// when the library refuses.
	static Error md5(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[16]);
	static Error sha1(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[20]);
	static Error sha256(const uint8_t *p_src, size_t p_src_len, uint8_t r_hash[32]);
};
