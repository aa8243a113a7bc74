#pragma once

// The script-facing cryptography fronts. Crypto, CryptoKey, X509Certificate and
// HMACContext declare their operations and own no cryptographic code: a back
// end installs one creation hook per class at start-up (and clears it at
// shut-down); without one, create() gives null. TLSOptions is the immutable
// description of how a TLS endpoint authenticates. The hooks are written only
// at start-up and shut-down and read without locks.

#include "core/crypto/hashing_context.h"
#include "core/io/resource.h"

// A chain of X.509 certificates: every load appends to it; saved as PEM blocks.
class X509Certificate : public Resource {
	ZVCLASS(X509Certificate, Resource);

	static X509Certificate *(*create_hook)(bool p_notify_postinitialize);

protected:
	static void _bind_methods();

public:
	virtual Error load(const String &p_path) = 0;
	// Engine-side: PEM (ending in a zero byte, counted in p_len) or DER bytes.
	virtual Error load_from_memory(const uint8_t *p_buffer, int p_len) = 0;
	virtual Error save(const String &p_path) = 0;
	virtual String save_to_string() = 0;
	virtual Error load_from_string(const String &p_string_key) = 0;

	// The back end's new object, or null without a back end (not reported).
	static X509Certificate *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static void set_create_hook(X509Certificate *(*p_hook)(bool)) { create_hook = p_hook; }
};

// A private key, or only its public half.
class CryptoKey : public Resource {
	ZVCLASS(CryptoKey, Resource);

	static CryptoKey *(*create_hook)(bool p_notify_postinitialize);

protected:
	static void _bind_methods();

public:
	virtual Error load(const String &p_path, bool p_public_only = false) = 0;
	virtual Error save(const String &p_path, bool p_public_only = false) = 0;
	virtual String save_to_string(bool p_public_only = false) = 0;
	virtual Error load_from_string(const String &p_string_key, bool p_public_only = false) = 0;
	virtual bool is_public_only() const = 0;

	// The back end's new object, or null without a back end (not reported).
	static CryptoKey *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static void set_create_hook(CryptoKey *(*p_hook)(bool)) { create_hook = p_hook; }
};

// An HMAC computed in steps: start once, update any number of times, finish.
class HMACContext : public RefCounted {
	ZVCLASS(HMACContext, RefCounted);

	static HMACContext *(*create_hook)(bool p_notify_postinitialize);

protected:
	static void _bind_methods();

public:
	virtual Error start(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key) = 0;
	virtual Error update(const Vector<uint8_t> &p_data) = 0;
	virtual Vector<uint8_t> finish() = 0;

	// The back end's new object, or null (reported) without a back end.
	static HMACContext *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static void set_create_hook(HMACContext *(*p_hook)(bool)) { create_hook = p_hook; }
};

// Random bytes, RSA keys, self-signed certificates, signatures and public-key
// encryption, all done by the back end; HMAC digests and constant-time
// comparison on top of them.
class Crypto : public RefCounted {
	ZVCLASS(Crypto, RefCounted);

	static Crypto *(*create_hook)(bool p_notify_postinitialize);
	static void (*load_default_certificates_hook)(const String &p_path);

protected:
	static void _bind_methods();

public:
	virtual Vector<uint8_t> generate_random_bytes(int p_bytes) = 0;
	virtual Ref<CryptoKey> generate_rsa(int p_bits) = 0;
	// Names and times as "CN=...,O=...,C=.." and "YYYYMMDDhhmmss" (UTC).
	virtual Ref<X509Certificate> generate_self_signed_certificate(Ref<CryptoKey> p_key, const String &p_issuer_name,
																  const String &p_not_before,
																  const String &p_not_after) = 0;
	// p_hash is the digest to sign, of the hash type's size.
	virtual Vector<uint8_t> sign(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash,
								 Ref<CryptoKey> p_key) = 0;
	virtual bool verify(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_hash,
						const Vector<uint8_t> &p_signature, Ref<CryptoKey> p_key) = 0;
	virtual Vector<uint8_t> encrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_plaintext) = 0;
	virtual Vector<uint8_t> decrypt(Ref<CryptoKey> p_key, const Vector<uint8_t> &p_ciphertext) = 0;

	// A one-shot HMAC; empty on any failure (reported).
	Vector<uint8_t> hmac_digest(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key,
								const Vector<uint8_t> &p_msg);
	// Equal contents; the time taken depends only on the lengths.
	bool constant_time_compare(const Vector<uint8_t> &p_trusted, const Vector<uint8_t> &p_received);

	// The back end's new object, or null (reported) without a back end.
	static Crypto *create(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) { return create(p_notify_postinitialize); }
	static void set_create_hook(Crypto *(*p_hook)(bool)) { create_hook = p_hook; }

	// Loads the CA bundle of verifying TLS clients (an empty path: the back
	// end's own sources). Start-up calls it once; nothing without a back end.
	static void load_default_certificates(const String &p_path);
	static void set_default_certificates_loader(void (*p_loader)(const String &)) {
		load_default_certificates_hook = p_loader;
	}
};

// How a TLS endpoint authenticates: a verifying client, a client that may skip
// verification, or a server with its certificate and key. Made only by the
// factories and never changed, so one instance may serve many connections.
// Each consumer checks the role it needs.
class TLSOptions : public RefCounted {
	ZVCLASS(TLSOptions, RefCounted);

public:
	enum Role {
		ROLE_CLIENT,
		ROLE_CLIENT_UNSAFE,
		ROLE_SERVER,
	};

private:
	Role role = ROLE_CLIENT;
	String common_name;
	Ref<X509Certificate> trusted_ca_chain;
	Ref<X509Certificate> own_certificate;
	Ref<CryptoKey> private_key;

protected:
	static void _bind_methods();

public:
	// Null chain: the engine's default CA bundle. An empty name: the connected host's.
	static Ref<TLSOptions> client(Ref<X509Certificate> p_trusted_chain = Ref<X509Certificate>(),
								  const String &p_common_name_override = String());
	// Verifies only when a chain is given.
	static Ref<TLSOptions> client_unsafe(Ref<X509Certificate> p_trusted_chain = Ref<X509Certificate>());
	static Ref<TLSOptions> server(Ref<CryptoKey> p_own_key, Ref<X509Certificate> p_own_certificate);

	bool is_server() const { return role == ROLE_SERVER; }
	bool is_unsafe_client() const { return role == ROLE_CLIENT_UNSAFE; }
	String get_common_name_override() const { return common_name; }
	Ref<X509Certificate> get_trusted_ca_chain() const { return trusted_ca_chain; }
	Ref<X509Certificate> get_own_certificate() const { return own_certificate; }
	Ref<CryptoKey> get_private_key() const { return private_key; }
};
