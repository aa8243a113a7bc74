#include "core/crypto/crypto.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

X509Certificate *(*X509Certificate::_create)(bool) = nullptr;
CryptoKey *(*CryptoKey::_create)(bool) = nullptr;
HMACContext *(*HMACContext::create_hook)(bool) = nullptr;

HMACContext *HMACContext::create(bool p_notify_postinitialize) {
	ERR_FAIL_NULL_V_MSG(create_hook, nullptr, "HMACContext is not available when the mbedtls module is disabled.");
	return create_hook(p_notify_postinitialize);
}

void HMACContext::_bind_methods() {
	ClassDB::bind_method("start", &HMACContext::start);
	ClassDB::bind_method("update", &HMACContext::update);
	ClassDB::bind_method("finish", &HMACContext::finish);
}

X509Certificate *X509Certificate::create(bool p_notify_postinitialize) {
	return _create ? _create(p_notify_postinitialize) : nullptr;
}

void X509Certificate::_bind_methods() {
	ClassDB::bind_method("save", &X509Certificate::save);
	ClassDB::bind_method("load", &X509Certificate::load);
}

CryptoKey *CryptoKey::create(bool p_notify_postinitialize) {
	return _create ? _create(p_notify_postinitialize) : nullptr;
}

void CryptoKey::_bind_methods() {
	ClassDB::bind_method("save", &CryptoKey::save, false);
	ClassDB::bind_method("load", &CryptoKey::load, false);
	ClassDB::bind_method("is_public_only", &CryptoKey::is_public_only);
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
