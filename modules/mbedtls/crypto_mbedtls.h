#pragma once

// The mbedTLS implementations of the crypto fronts: keys, certificate chains,
// HMAC contexts and the Crypto operations. Each reports its front's class
// name; keys and certificates also answer to an identity of their own, through
// which the back end casts a front reference to its implementation (a foreign
// object casts to null). Objects are used by one thread at a time; the
// process-wide default CA chain is written once at start-up and read after.

#include "core/crypto/crypto.h"
#include "modules/mbedtls/mbedtls_object.h"

#include <mbedtls/md.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>

class CryptoMbedTLS;

// A public or private key, read from PEM or DER and written as PEM. While a
// TLS session holds it locked, load() is refused.
class CryptoKeyMbedTLS : public CryptoKey {
	friend class CryptoMbedTLS;

	mbedtls_pk_context pkey;
	int locks = 0;
	bool public_only = true;

	static CryptoKey *create(bool p_notify_postinitialize);
	Error parse(const uint8_t *p_buffer, size_t p_length, bool p_public_only);
	// The PEM text of the key (or its public half) into r_pem; the library's result.
	int write_pem(bool p_public_only, Vector<uint8_t> &r_pem);

public:
	static const void *get_class_ptr_static() {
		static const int marker = 0;
		return &marker;
	}
	bool is_class_ptr(const void *p_ptr) const override {
		return p_ptr == get_class_ptr_static() || CryptoKey::is_class_ptr(p_ptr);
	}
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	Error load(const String &p_path, bool p_public_only = false) override;
	Error save(const String &p_path, bool p_public_only = false) override;
	String save_to_string(bool p_public_only = false) override;
	Error load_from_string(const String &p_string_key, bool p_public_only = false) override;
	bool is_public_only() const override { return public_only; }

	mbedtls_pk_context *get_context() { return &pkey; }
	void lock() { locks++; }
	void unlock() { locks--; }

	CryptoKeyMbedTLS() { mbedtls_pk_init(&pkey); }
	~CryptoKeyMbedTLS() override { mbedtls_pk_free(&pkey); }
};

// A chain of certificates: every successful load appends to it. While a TLS
// session holds it locked, every load is refused.
class X509CertificateMbedTLS : public X509Certificate {
	mbedtls_x509_crt cert;
	int locks = 0;

	static X509Certificate *create(bool p_notify_postinitialize);
	// The library's parse result: negative when nothing parsed, else the number skipped.
	int parse(const uint8_t *p_buffer, size_t p_length);
	// The PEM blocks of the whole chain, or the library's error code.
	Error write_pem(String &r_text, int &r_code) const;

public:
	static const void *get_class_ptr_static() {
		static const int marker = 0;
		return &marker;
	}
	bool is_class_ptr(const void *p_ptr) const override {
		return p_ptr == get_class_ptr_static() || X509Certificate::is_class_ptr(p_ptr);
	}
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	Error load(const String &p_path) override;
	Error load_from_memory(const uint8_t *p_buffer, int p_len) override;
	Error save(const String &p_path) override;
	String save_to_string() override;
	Error load_from_string(const String &p_string_key) override;

	mbedtls_x509_crt *get_chain() { return &cert; }
	void lock() { locks++; }
	void unlock() { locks--; }

	X509CertificateMbedTLS() { mbedtls_x509_crt_init(&cert); }
	~X509CertificateMbedTLS() override { mbedtls_x509_crt_free(&cert); }
};

// HMAC over SHA-1 and SHA-256 through mbedTLS's message digests. Idle until
// start, running until finish, then idle again. The library context is wiped
// before it is freed.
class HMACContextMbedTLS : public HMACContext {
	HashingContext::HashType hash_type = HashingContext::HASH_MD5;
	int hash_len = 0;
	mbedtls_md_context_t *ctx = nullptr;

	static HMACContext *create(bool p_notify_postinitialize);
	void free_context();

public:
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	Error start(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key) override;
	Error update(const Vector<uint8_t> &p_data) override;
	Vector<uint8_t> finish() override;

	~HMACContextMbedTLS() override;
};

// Random bytes, RSA keys, self-signed certificates, PKCS #1 v1.5 signatures
// and encryption, each drawing from the object's own generator.
class CryptoMbedTLS : public Crypto {
	MbedTLSRandom random;
	static Ref<X509CertificateMbedTLS> default_certs;

	static Crypto *create(bool p_notify_postinitialize);

public:
	static void make_default();
	static void finalize();
	// The CA bundle of verifying clients: the file at p_path when it is not
	// empty, else the system's certificates, else the built-in roots. Only the
	// first call acts.
	static void load_default_certificates(const String &p_path);
	// Appends the built-in root certificates to r_chain.
	static void load_builtin_certificates(const Ref<X509CertificateMbedTLS> &r_chain);
	static Ref<X509CertificateMbedTLS> get_default_certificates() { return default_certs; }
	// The library's digest for a hash type, with its size in r_size (0 for none).
	static mbedtls_md_type_t md_type_from_hashtype(HashingContext::HashType p_hash_type, int &r_size);

	Vector<uint8_t> generate_random_bytes(int p_bytes) override;
	Ref<CryptoKey> generate_rsa(int p_bits) override;
	Ref<X509Certificate> generate_self_signed_certificate(Ref<CryptoKey> p_key, const String &p_issuer_name,
														  const String &p_not_before,
														  const String &p_not_after) override;
	Vector<uint8_t> sign(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash,
						 Ref<CryptoKey> p_key) override;
	bool verify(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash, const Vector<uint8_t> &p_signature,
				Ref<CryptoKey> p_key) override;
	Vector<uint8_t> encrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_plaintext) override;
	Vector<uint8_t> decrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_ciphertext) override;

	CryptoMbedTLS();
	~CryptoMbedTLS() override;
};
