// CryptoCore::AESCipher over mbedTLS's AES.

#include "core/crypto/crypto_core.h"

#include "core/os/memory.h"

#include <mbedtls/aes.h>
#include <mbedtls/platform_util.h>

namespace aes_cipher_local {

mbedtls_aes_context *aes_of(void *p_ctx) {
	return static_cast<mbedtls_aes_context *>(p_ctx);
}

} // namespace aes_cipher_local

using namespace aes_cipher_local;

CryptoCore::AESCipher::AESCipher() {
	ctx = Memory::alloc_static_zeroed(sizeof(mbedtls_aes_context));
	mbedtls_aes_init(aes_of(ctx));
}

CryptoCore::AESCipher::~AESCipher() {
	mbedtls_aes_free(aes_of(ctx));
	mbedtls_platform_zeroize(ctx, sizeof(mbedtls_aes_context));
	Memory::free_static(ctx);
}

Error CryptoCore::AESCipher::set_encode_key(const uint8_t *p_key, int p_bits) {
	return mbedtls_aes_setkey_enc(aes_of(ctx), p_key, unsigned(p_bits)) == 0 ? OK : FAILED;
}

Error CryptoCore::AESCipher::set_decode_key(const uint8_t *p_key, int p_bits) {
	return mbedtls_aes_setkey_dec(aes_of(ctx), p_key, unsigned(p_bits)) == 0 ? OK : FAILED;
}

Error CryptoCore::AESCipher::encrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]) {
	return mbedtls_aes_crypt_ecb(aes_of(ctx), MBEDTLS_AES_ENCRYPT, p_src, r_dst) == 0 ? OK : FAILED;
}

Error CryptoCore::AESCipher::decrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]) {
	return mbedtls_aes_crypt_ecb(aes_of(ctx), MBEDTLS_AES_DECRYPT, p_src, r_dst) == 0 ? OK : FAILED;
}

Error CryptoCore::AESCipher::encrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst) {
	if (p_length == 0) {
		return OK;
	}
	return mbedtls_aes_crypt_cbc(aes_of(ctx), MBEDTLS_AES_ENCRYPT, p_length, r_iv, p_src, r_dst) == 0 ? OK : FAILED;
}

Error CryptoCore::AESCipher::decrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst) {
	if (p_length == 0) {
		return OK;
	}
	return mbedtls_aes_crypt_cbc(aes_of(ctx), MBEDTLS_AES_DECRYPT, p_length, r_iv, p_src, r_dst) == 0 ? OK : FAILED;
}
