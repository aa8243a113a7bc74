#include "core/crypto/crypto_resource_format.h"

#include "core/crypto/crypto.h"

Ref<Resource> ResourceFormatLoaderCrypto::load(const String &p_path, const String &, Error *, bool, float *,
											   CacheMode) {
	const String extension = p_path.get_extension().to_lower();
	if (extension == "crt") {
		Ref<X509Certificate> certificate = X509Certificate::create();
		if (certificate.is_valid()) {
			certificate->load(p_path);
		}
		return certificate;
	}
	if (extension == "key" || extension == "pub") {
		Ref<CryptoKey> key = CryptoKey::create();
		if (key.is_valid()) {
			key->load(p_path, extension == "pub");
		}
		return key;
	}
	return Ref<Resource>();
}

void ResourceFormatLoaderCrypto::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("crt");
	p_extensions->push_back("key");
	p_extensions->push_back("pub");
}

bool ResourceFormatLoaderCrypto::handles_type(const String &p_type) const {
	return p_type == "X509Certificate" || p_type == "CryptoKey";
}

String ResourceFormatLoaderCrypto::get_resource_type(const String &p_path) const {
	const String extension = p_path.get_extension().to_lower();
	if (extension == "crt") {
		return "X509Certificate";
	}
	if (extension == "key" || extension == "pub") {
		return "CryptoKey";
	}
	return String();
}

Error ResourceFormatSaverCrypto::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t) {
	Error err = OK;
	if (X509Certificate *certificate = Object::cast_to<X509Certificate>(p_resource.ptr())) {
		err = certificate->save(p_path);
	} else if (CryptoKey *key = Object::cast_to<CryptoKey>(p_resource.ptr())) {
		err = key->save(p_path, p_path.get_extension().to_lower() == "pub");
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot save Crypto resource to file '%s'.", p_path));
	return OK;
}

bool ResourceFormatSaverCrypto::recognize(const Ref<Resource> &p_resource) const {
	return Object::cast_to<X509Certificate>(p_resource.ptr()) != nullptr ||
		   Object::cast_to<CryptoKey>(p_resource.ptr()) != nullptr;
}

void ResourceFormatSaverCrypto::get_recognized_extensions(const Ref<Resource> &p_resource,
														  List<String> *p_extensions) const {
	if (Object::cast_to<X509Certificate>(p_resource.ptr())) {
		p_extensions->push_back("crt");
		return;
	}
	const CryptoKey *key = Object::cast_to<CryptoKey>(p_resource.ptr());
	if (key == nullptr) {
		return;
	}
	if (!key->is_public_only()) {
		p_extensions->push_back("key");
	}
	p_extensions->push_back("pub");
}
