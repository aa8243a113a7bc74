#include "modules/mbedtls/crypto_mbedtls.h"

#include <mbedtls/bignum.h>
#include <mbedtls/rsa.h>
#include <mbedtls/x509_crt.h>

namespace crypto_mbedtls_local {

// The generator's largest single request.
constexpr int MAX_RANDOM_REQUEST = 1024;
constexpr int SERIAL_BYTES = 20;
constexpr int RSA_PUBLIC_EXPONENT = 65537;
constexpr size_t CERTIFICATE_PEM_BUFFER_SIZE = 4096;
constexpr size_t SIGNATURE_BUFFER_SIZE = 1024;
constexpr size_t CIPHERTEXT_BUFFER_SIZE = 1024;
constexpr size_t PLAINTEXT_BUFFER_SIZE = 2048;
// "YYYYMMDDhhmmss".
constexpr int VALIDITY_TEXT_LENGTH = 14;

// The back end's own key behind a front reference, or null for a foreign one.
CryptoKeyMbedTLS *key_of(const Ref<CryptoKey> &p_key) {
	return Object::cast_to<CryptoKeyMbedTLS>(p_key.ptr());
}

// Fills a certificate writer for a self-signed version 3 CA certificate; the
// library's first failing result, or 0.
int describe_certificate(mbedtls_x509write_cert &r_crt, mbedtls_pk_context *p_key, const CharString &p_name,
						 const uint8_t p_serial[SERIAL_BYTES], const String &p_not_before, const String &p_not_after) {
	mbedtls_x509write_crt_set_subject_key(&r_crt, p_key);
	mbedtls_x509write_crt_set_issuer_key(&r_crt, p_key);
	int ret = mbedtls_x509write_crt_set_subject_name(&r_crt, p_name.get_data());
	if (ret == 0) {
		ret = mbedtls_x509write_crt_set_issuer_name(&r_crt, p_name.get_data());
	}
	mbedtls_x509write_crt_set_version(&r_crt, MBEDTLS_X509_CRT_VERSION_3);
	mbedtls_x509write_crt_set_md_alg(&r_crt, MBEDTLS_MD_SHA256);
	mbedtls_mpi serial;
	mbedtls_mpi_init(&serial);
	if (ret == 0) {
		ret = mbedtls_mpi_read_binary(&serial, p_serial, SERIAL_BYTES);
	}
	if (ret == 0) {
		ret = mbedtls_x509write_crt_set_serial(&r_crt, &serial);
	}
	mbedtls_mpi_free(&serial);
	if (ret == 0 && p_not_before.length() == VALIDITY_TEXT_LENGTH && p_not_after.length() == VALIDITY_TEXT_LENGTH) {
		ret = mbedtls_x509write_crt_set_validity(&r_crt, p_not_before.utf8().get_data(), p_not_after.utf8().get_data());
	}
	if (ret == 0) {
		ret = mbedtls_x509write_crt_set_basic_constraints(&r_crt, 1, 0);
	}
	return ret;
}

} // namespace crypto_mbedtls_local

using namespace crypto_mbedtls_local;

Ref<X509CertificateMbedTLS> CryptoMbedTLS::default_certs;

Crypto *CryptoMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<CryptoMbedTLS>(p_notify_postinitialize);
}

void CryptoMbedTLS::make_default() {
	set_create_hook(create);
	set_default_certificates_loader(load_default_certificates);
}

void CryptoMbedTLS::finalize() {
	set_create_hook(nullptr);
	set_default_certificates_loader(nullptr);
	default_certs.unref();
}

CryptoMbedTLS::CryptoMbedTLS() {
	random.init();
	const int ret = random.seed();
	if (ret != 0) {
		ERR_PRINT(" failed\n  ! mbedtls_ctr_drbg_seed returned an error" + itos(ret));
	}
}

CryptoMbedTLS::~CryptoMbedTLS() {
	random.free();
}

Vector<uint8_t> CryptoMbedTLS::generate_random_bytes(int p_bytes) {
	ERR_FAIL_COND_V(p_bytes < 0, Vector<uint8_t>());
	Vector<uint8_t> out;
	out.resize(p_bytes);
	for (int done = 0; done < p_bytes; done += MAX_RANDOM_REQUEST) {
		const int piece = MIN(MAX_RANDOM_REQUEST, p_bytes - done);
		const int ret = mbedtls_ctr_drbg_random(&random.ctr_drbg, out.ptrw() + done, size_t(piece));
		ERR_FAIL_COND_V_MSG(ret != 0, Vector<uint8_t>(),
							vformat("Failed to generate %d random bytes(s). Error: %d.", p_bytes, ret));
	}
	return out;
}

Ref<CryptoKey> CryptoMbedTLS::generate_rsa(int p_bits) {
	Ref<CryptoKeyMbedTLS> out;
	out.instantiate();
	int ret = mbedtls_pk_setup(&out->pkey, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA));
	ERR_FAIL_COND_V(ret != 0, Ref<CryptoKey>());
	ret = mbedtls_rsa_gen_key(mbedtls_pk_rsa(out->pkey), mbedtls_ctr_drbg_random, &random.ctr_drbg,
							  unsigned(MAX(p_bits, 0)), RSA_PUBLIC_EXPONENT);
	out->public_only = false;
	ERR_FAIL_COND_V(ret != 0, Ref<CryptoKey>());
	return out;
}

Ref<X509Certificate> CryptoMbedTLS::generate_self_signed_certificate(Ref<CryptoKey> p_key, const String &p_issuer_name,
																	 const String &p_not_before,
																	 const String &p_not_after) {
	CryptoKeyMbedTLS *key = key_of(p_key);
	ERR_FAIL_NULL_V_MSG(key, Ref<X509Certificate>(), "Invalid private key argument.");
	uint8_t serial[SERIAL_BYTES];
	int ret = mbedtls_ctr_drbg_random(&random.ctr_drbg, serial, sizeof(serial));
	mbedtls_x509write_cert crt;
	mbedtls_x509write_crt_init(&crt);
	if (ret == 0) {
		ret = describe_certificate(crt, key->get_context(), p_issuer_name.utf8(), serial, p_not_before, p_not_after);
	}
	unsigned char pem[CERTIFICATE_PEM_BUFFER_SIZE] = {};
	if (ret == 0) {
		ret = mbedtls_x509write_crt_pem(&crt, pem, sizeof(pem), mbedtls_ctr_drbg_random, &random.ctr_drbg);
	}
	mbedtls_x509write_crt_free(&crt);
	ERR_FAIL_COND_V_MSG(ret != 0, Ref<X509Certificate>(), "Failed to generate certificate: " + itos(ret));
	pem[sizeof(pem) - 1] = 0;
	Ref<X509CertificateMbedTLS> out;
	out.instantiate();
	out->load_from_memory(pem, int(strlen(reinterpret_cast<const char *>(pem))) + 1);
	return out;
}

Vector<uint8_t> CryptoMbedTLS::sign(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash,
									Ref<CryptoKey> p_key) {
	int size = 0;
	const mbedtls_md_type_t type = md_type_from_hashtype(p_hash_type, size);
	ERR_FAIL_COND_V_MSG(type == MBEDTLS_MD_NONE, Vector<uint8_t>(), "Invalid hash type.");
	ERR_FAIL_COND_V_MSG(p_hash.size() != size, Vector<uint8_t>(), "Invalid hash provided. Size must be " + itos(size));
	CryptoKeyMbedTLS *key = key_of(p_key);
	ERR_FAIL_NULL_V_MSG(key, Vector<uint8_t>(), "Invalid key provided.");
	ERR_FAIL_COND_V_MSG(key->is_public_only(), Vector<uint8_t>(),
						"Invalid key provided. Cannot sign with public_only keys.");
	// The library's signature writer takes no buffer size: keys it can hold sign
	// into at most MBEDTLS_PK_SIGNATURE_MAX_SIZE bytes.
	static_assert(MBEDTLS_PK_SIGNATURE_MAX_SIZE <= SIGNATURE_BUFFER_SIZE);
	uint8_t buffer[SIGNATURE_BUFFER_SIZE];
	size_t written = 0;
	const int ret = mbedtls_pk_sign(key->get_context(), type, p_hash.ptr(), size_t(size), buffer, &written,
									mbedtls_ctr_drbg_random, &random.ctr_drbg);
	ERR_FAIL_COND_V_MSG(ret != 0, Vector<uint8_t>(), "Error while signing: " + itos(ret));
	Vector<uint8_t> out;
	out.resize(int64_t(written));
	memcpy(out.ptrw(), buffer, written);
	return out;
}

bool CryptoMbedTLS::verify(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash,
						   const Vector<uint8_t> &p_signature, Ref<CryptoKey> p_key) {
	int size = 0;
	const mbedtls_md_type_t type = md_type_from_hashtype(p_hash_type, size);
	ERR_FAIL_COND_V_MSG(type == MBEDTLS_MD_NONE, false, "Invalid hash type.");
	ERR_FAIL_COND_V_MSG(p_hash.size() != size, false, "Invalid hash provided. Size must be " + itos(size));
	CryptoKeyMbedTLS *key = key_of(p_key);
	ERR_FAIL_NULL_V_MSG(key, false, "Invalid key provided.");
	return mbedtls_pk_verify(key->get_context(), type, p_hash.ptr(), size_t(size), p_signature.ptr(),
							 size_t(p_signature.size())) == 0;
}

Vector<uint8_t> CryptoMbedTLS::encrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_plaintext) {
	CryptoKeyMbedTLS *key = key_of(p_key);
	ERR_FAIL_NULL_V_MSG(key, Vector<uint8_t>(), "Invalid key provided.");
	uint8_t buffer[CIPHERTEXT_BUFFER_SIZE];
	size_t written = 0;
	const int ret = mbedtls_pk_encrypt(key->get_context(), p_plaintext.ptr(), size_t(p_plaintext.size()), buffer,
									   &written, sizeof(buffer), mbedtls_ctr_drbg_random, &random.ctr_drbg);
	ERR_FAIL_COND_V_MSG(ret != 0, Vector<uint8_t>(), "Error while encrypting: " + itos(ret));
	Vector<uint8_t> out;
	out.resize(int64_t(written));
	memcpy(out.ptrw(), buffer, written);
	return out;
}

Vector<uint8_t> CryptoMbedTLS::decrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_ciphertext) {
	CryptoKeyMbedTLS *key = key_of(p_key);
	ERR_FAIL_NULL_V_MSG(key, Vector<uint8_t>(), "Invalid key provided.");
	ERR_FAIL_COND_V_MSG(key->is_public_only(), Vector<uint8_t>(),
						"Invalid key provided. Cannot decrypt using a public_only key.");
	uint8_t buffer[PLAINTEXT_BUFFER_SIZE];
	size_t written = 0;
	const int ret = mbedtls_pk_decrypt(key->get_context(), p_ciphertext.ptr(), size_t(p_ciphertext.size()), buffer,
									   &written, sizeof(buffer), mbedtls_ctr_drbg_random, &random.ctr_drbg);
	ERR_FAIL_COND_V_MSG(ret != 0, Vector<uint8_t>(), "Error while decrypting: " + itos(ret));
	Vector<uint8_t> out;
	out.resize(int64_t(written));
	memcpy(out.ptrw(), buffer, written);
	return out;
}
