#pragma once

// The script-facing cryptography fronts: certificates and keys, whose work a
// crypto back end does (it installs their creation hooks at start-up; without
// one, create() gives null), and TLSOptions, the immutable description of how
// a TLS endpoint authenticates.

#include "core/crypto/hashing_context.h"
#include "core/io/resource.h"

class X509Certificate : public Resource {
	ZVCLASS(X509Certificate, Resource);

protected:
	static X509Certificate *(*_create)(bool p_notify_postinitialize);
	static void _bind_methods();

public:
	// One or more certificates, PEM or DER; saved as PEM blocks.
	virtual Error load(const String &p_path) = 0;
	virtual Error save(const String &p_path) = 0;

	static X509Certificate *create(bool p_notify_postinitialize = true);
	static void set_create_hook(X509Certificate *(*p_hook)(bool)) { _create = p_hook; }
};

class CryptoKey : public Resource {
	ZVCLASS(CryptoKey, Resource);

protected:
	static CryptoKey *(*_create)(bool p_notify_postinitialize);
	static void _bind_methods();

public:
	// A private key, or only the public key when p_public_only is set.
	virtual Error load(const String &p_path, bool p_public_only = false) = 0;
	virtual Error save(const String &p_path, bool p_public_only = false) = 0;
	virtual bool is_public_only() const = 0;

	static CryptoKey *create(bool p_notify_postinitialize = true);
	static void set_create_hook(CryptoKey *(*p_hook)(bool)) { _create = p_hook; }
};

// An HMAC computed in steps: start once, update any number of times, finish.
class HMACContext : public RefCounted {
	ZVCLASS(HMACContext, RefCounted);

protected:
	static HMACContext *(*create_hook)(bool p_notify_postinitialize);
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
