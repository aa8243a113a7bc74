#pragma once

// CryptoCore: the engine's thin layer over the crypto library. Stateless;
// every function may be called from any thread.
//
// Entropy: every entropy collector of the engine draws from the operating
// system's source (OS::get_entropy) alone, through mbedtls_hardware_poll. A
// collector made by CryptoCore::init_entropy has that hook as its only, strong
// source; the library's own platform source is removed from it.

#include "core/string/ustring.h"

#include <cstddef>
#include <cstdint>

struct mbedtls_entropy_context;

// The library's entropy-source signature: fills p_output with up to p_len
// bytes from OS::get_entropy and stores the count in r_olen. 0 on success;
// -0x003C, with nothing produced, when the operating system has no entropy
// to give (no OS layer, or its source failed). Any thread.
int mbedtls_hardware_poll(void *p_data, unsigned char *p_output, size_t p_len, size_t *r_olen);

class CryptoCore {
public:
	// Initialises r_entropy as a collector whose only source is mbedtls_hardware_poll.
	static void init_entropy(mbedtls_entropy_context *r_entropy);

	// A CTR-DRBG seeded from a collector of its own. Made, then init() once,
	// then draws; it may be shared between threads once init() returned, as the
	// library serialises draws on the generator's lock. Seeding gathers fresh
	// entropy, so users keep one generator for long.
	class RandomGenerator {
		void *entropy = nullptr;
		void *ctx = nullptr;

	public:
		// Seeds the generator; FAILED with a report when the entropy cannot be had.
		Error init();
		// At most 1024 bytes per call. FAILED with a report when the draw fails
		// (before init, too many bytes, or no entropy at a reseed).
		Error get_random_bytes(uint8_t *r_buffer, size_t p_bytes);

		RandomGenerator();
		~RandomGenerator();
		RandomGenerator(const RandomGenerator &) = delete;
		RandomGenerator &operator=(const RandomGenerator &) = delete;
	};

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

	// Incremental digests. The state is zero-filled when made and wiped before
	// it is freed. Each step answers FAILED when the library refuses. One thread at a time.
	class MD5Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[16]);
		MD5Context();
		~MD5Context();
		MD5Context(const MD5Context &) = delete;
		MD5Context &operator=(const MD5Context &) = delete;
	};

	class SHA1Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[20]);
		SHA1Context();
		~SHA1Context();
		SHA1Context(const SHA1Context &) = delete;
		SHA1Context &operator=(const SHA1Context &) = delete;
	};

	class SHA256Context {
		void *ctx = nullptr;

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[32]);
		SHA256Context();
		~SHA256Context();
		SHA256Context(const SHA256Context &) = delete;
		SHA256Context &operator=(const SHA256Context &) = delete;
	};

	// An AES block cipher holding one expanded key (128 or 256 bits). Its state
	// is zero-filled when made and wiped before it is freed. One thread at a time.
	class AESCipher {
		void *ctx = nullptr;

	public:
		Error set_encode_key(const uint8_t *p_key, int p_bits);
		Error set_decode_key(const uint8_t *p_key, int p_bits);
		// One 16-byte block.
		Error encrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]);
		Error decrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]);
		// p_length a multiple of 16; r_iv ends as the last ciphertext block.
		Error encrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst);
		Error decrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst);

		AESCipher();
		~AESCipher();
		AESCipher(const AESCipher &) = delete;
		AESCipher &operator=(const AESCipher &) = delete;
	};
};
