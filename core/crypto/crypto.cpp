#include "core/crypto/crypto.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

X509Certificate *(*X509Certificate::create_hook)(bool) = nullptr;
CryptoKey *(*CryptoKey::create_hook)(bool) = nullptr;
HMACContext *(*HMACContext::create_hook)(bool) = nullptr;
Crypto *(*Crypto::create_hook)(bool) = nullptr;
void (*Crypto::load_default_certificates_hook)(const String &) = nullptr;

X509Certificate *X509Certificate::create(bool p_notify_postinitialize) {
	return create_hook ? create_hook(p_notify_postinitialize) : nullptr;
}

void X509Certificate::_bind_methods() {
	ClassDB::bind_method("save", &X509Certificate::save);
	ClassDB::bind_method("load", &X509Certificate::load);
	ClassDB::bind_method("save_to_string", &X509Certificate::save_to_string);
	ClassDB::bind_method("load_from_string", &X509Certificate::load_from_string);
}

CryptoKey *CryptoKey::create(bool p_notify_postinitialize) {
	return create_hook ? create_hook(p_notify_postinitialize) : nullptr;
}

void CryptoKey::_bind_methods() {
	ClassDB::bind_method("save", &CryptoKey::save, false);
	ClassDB::bind_method("load", &CryptoKey::load, false);
	ClassDB::bind_method("is_public_only", &CryptoKey::is_public_only);
	ClassDB::bind_method("save_to_string", &CryptoKey::save_to_string, false);
	ClassDB::bind_method("load_from_string", &CryptoKey::load_from_string, false);
}

HMACContext *HMACContext::create(bool p_notify_postinitialize) {
	if (create_hook == nullptr) {
		ERR_FAIL_V_MSG(nullptr, "HMACContext is not available when the mbedtls module is disabled.");
	}
	return create_hook(p_notify_postinitialize);
}

void HMACContext::_bind_methods() {
	ClassDB::bind_method("start", &HMACContext::start);
	ClassDB::bind_method("update", &HMACContext::update);
	ClassDB::bind_method("finish", &HMACContext::finish);
}

Crypto *Crypto::create(bool p_notify_postinitialize) {
	if (create_hook == nullptr) {
		ERR_FAIL_V_MSG(nullptr, "Crypto is not available when the mbedtls module is disabled.");
	}
	return create_hook(p_notify_postinitialize);
}

void Crypto::load_default_certificates(const String &p_path) {
	if (load_default_certificates_hook) {
		load_default_certificates_hook(p_path);
	}
}

Vector<uint8_t> Crypto::hmac_digest(HashingContext::HashType p_hash_type, const Vector<uint8_t> &p_key,
									const Vector<uint8_t> &p_msg) {
	Ref<HMACContext> ctx = HMACContext::create(true);
	ERR_FAIL_COND_V_MSG(ctx.is_null(), Vector<uint8_t>(), "HMAC is not available without mbedtls module.");
	Error err = ctx->start(p_hash_type, p_key);
	ERR_FAIL_COND_V(err != OK, Vector<uint8_t>());
	err = ctx->update(p_msg);
	ERR_FAIL_COND_V(err != OK, Vector<uint8_t>());
	return ctx->finish();
}

bool Crypto::constant_time_compare(const Vector<uint8_t> &p_trusted, const Vector<uint8_t> &p_received) {
	const int64_t length = p_trusted.size();
	if (length != p_received.size()) {
		return false;
	}
	// Every byte pair is visited: no exit on the first difference.
	const uint8_t *trusted = p_trusted.ptr();
	const uint8_t *received = p_received.ptr();
	uint8_t difference = 0;
	for (int64_t i = 0; i < length; i++) {
		difference |= uint8_t(trusted[i] ^ received[i]);
	}
	return difference == 0;
}

void Crypto::_bind_methods() {
	ClassDB::bind_method("generate_random_bytes", &Crypto::generate_random_bytes);
	ClassDB::bind_method("generate_rsa", &Crypto::generate_rsa);
	ClassDB::bind_method("generate_self_signed_certificate", &Crypto::generate_self_signed_certificate,
						 "CN=myserver,O=myorganisation,C=IT", "20140101000000", "20340101000000");
	ClassDB::bind_method("sign", &Crypto::sign);
	ClassDB::bind_method("verify", &Crypto::verify);
	ClassDB::bind_method("encrypt", &Crypto::encrypt);
	ClassDB::bind_method("decrypt", &Crypto::decrypt);
	ClassDB::bind_method("hmac_digest", &Crypto::hmac_digest);
	ClassDB::bind_method("constant_time_compare", &Crypto::constant_time_compare);
}

Ref<TLSOptions> TLSOptions::client(Ref<X509Certificate> p_trusted_chain, const String &p_common_name_override) {
	Ref<TLSOptions> options;
	options.instantiate();
	options->trusted_ca_chain = p_trusted_chain;
	options->common_name = p_common_name_override;
	return options;
}

Ref<TLSOptions> TLSOptions::client_unsafe(Ref<X509Certificate> p_trusted_chain) {
	Ref<TLSOptions> options;
	options.instantiate();
	options->role = ROLE_CLIENT_UNSAFE;
	options->trusted_ca_chain = p_trusted_chain;
	return options;
}

Ref<TLSOptions> TLSOptions::server(Ref<CryptoKey> p_own_key, Ref<X509Certificate> p_own_certificate) {
	Ref<TLSOptions> options;
	options.instantiate();
	options->role = ROLE_SERVER;
	options->private_key = p_own_key;
	options->own_certificate = p_own_certificate;
	return options;
}

void TLSOptions::_bind_methods() {
	const StringName name = get_class_static();
	ClassDB::bind_static_method(name, "client", &TLSOptions::client, Variant(), "");
	ClassDB::bind_static_method(name, "client_unsafe", &TLSOptions::client_unsafe, Variant());
	ClassDB::bind_static_method(name, "server", &TLSOptions::server);
	ClassDB::bind_method("is_server", &TLSOptions::is_server);
	ClassDB::bind_method("is_unsafe_client", &TLSOptions::is_unsafe_client);
	ClassDB::bind_method("get_common_name_override", &TLSOptions::get_common_name_override);
	ClassDB::bind_method("get_trusted_ca_chain", &TLSOptions::get_trusted_ca_chain);
	ClassDB::bind_method("get_private_key", &TLSOptions::get_private_key);
	ClassDB::bind_method("get_own_certificate", &TLSOptions::get_own_certificate);
}
