#include "modules/mbedtls/tls_context_mbedtls.h"

#include <cstdio>

namespace tls_context_mbedtls_local {

// The session's name check, or none: the unsafe client accepts any name.
CharString expected_name(const Ref<TLSOptions> &p_options, const String &p_hostname) {
	const String name = p_options->get_common_name_override();
	return (name.is_empty() ? p_hostname : name).utf8();
}

// TLS 1.2 (and DTLS 1.2) only: the packaged library has no TLS 1.3, and the
// older versions it still carries are refused.
void limit_versions(mbedtls_ssl_config &r_conf) {
	mbedtls_ssl_conf_min_version(&r_conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
	mbedtls_ssl_conf_max_version(&r_conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
}

} // namespace tls_context_mbedtls_local

using namespace tls_context_mbedtls_local;

Error CookieContextMbedTLS::setup() {
	ERR_FAIL_COND_V_MSG(inited, ERR_ALREADY_IN_USE, "This cookie context is already in use");
	random.init();
	mbedtls_ssl_cookie_init(&cookie_ctx);
	inited = true;
	int ret = random.seed();
	if (ret != 0) {
		clear();
		ERR_FAIL_V_MSG(FAILED, "mbedtls_ctr_drbg_seed returned an error " + itos(ret));
	}
	ret = mbedtls_ssl_cookie_setup(&cookie_ctx, mbedtls_ctr_drbg_random, &random.ctr_drbg);
	if (ret != 0) {
		clear();
		ERR_FAIL_V_MSG(FAILED, "mbedtls_ssl_cookie_setup returned an error " + itos(ret));
	}
	return OK;
}

void CookieContextMbedTLS::clear() {
	if (!inited) {
		return;
	}
	random.free();
	mbedtls_ssl_cookie_free(&cookie_ctx);
	inited = false;
}

CookieContextMbedTLS::~CookieContextMbedTLS() {
	clear();
}

void TLSContextMbedTLS::report_error(int p_ret) {
	printf("mbedtls error: returned -0x%x\n\n", unsigned(-p_ret));
	fflush(stdout);
}

void TLSContextMbedTLS::debug_print(void *p_ctx, int, const char *p_file, int p_line, const char *p_str) {
	fprintf(static_cast<FILE *>(p_ctx), "%s:%04d: %s", p_file, p_line, p_str);
	fflush(static_cast<FILE *>(p_ctx));
}

Error TLSContextMbedTLS::_setup(int p_endpoint, int p_transport, int p_authmode) {
	ERR_FAIL_COND_V_MSG(inited, ERR_ALREADY_IN_USE, "This SSL context is already active");
	mbedtls_ssl_init(&tls);
	mbedtls_ssl_config_init(&conf);
	random.init();
	inited = true;
	int ret = random.seed();
	if (ret != 0) {
		clear();
		ERR_FAIL_V_MSG(FAILED, "mbedtls_ctr_drbg_seed returned an error " + itos(ret));
	}
	ret = mbedtls_ssl_config_defaults(&conf, p_endpoint, p_transport, MBEDTLS_SSL_PRESET_DEFAULT);
	if (ret != 0) {
		clear();
		ERR_FAIL_V_MSG(FAILED, "mbedtls_ssl_config_defaults returned an error" + itos(ret));
	}
	limit_versions(conf);
	mbedtls_ssl_conf_authmode(&conf, p_authmode);
	mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &random.ctr_drbg);
	mbedtls_ssl_conf_dbg(&conf, debug_print, stdout);
	return OK;
}

Error TLSContextMbedTLS::init_client(int p_transport, const String &p_hostname, Ref<TLSOptions> p_options) {
	ERR_FAIL_COND_V(p_options.is_null() || p_options->is_server(), ERR_INVALID_PARAMETER);
	const bool unsafe = p_options->is_unsafe_client();
	Ref<X509CertificateMbedTLS> chain = Ref<X509CertificateMbedTLS>(
			Object::cast_to<X509CertificateMbedTLS>(p_options->get_trusted_ca_chain().ptr()));
	const int authmode = !unsafe || chain.is_valid() ? MBEDTLS_SSL_VERIFY_REQUIRED : MBEDTLS_SSL_VERIFY_NONE;
	const Error err = _setup(MBEDTLS_SSL_IS_CLIENT, p_transport, authmode);
	ERR_FAIL_COND_V(err != OK, err);
	mbedtls_ssl_set_hostname(&tls, unsafe ? nullptr : expected_name(p_options, p_hostname).get_data());
	if (chain.is_valid()) {
		certs = chain;
		certs->lock();
	} else {
		chain = CryptoMbedTLS::get_default_certificates();
	}
	if (chain.is_null()) {
		clear();
		ERR_FAIL_V_MSG(ERR_UNCONFIGURED, "SSL module failed to initialize!");
	}
	mbedtls_ssl_conf_ca_chain(&conf, chain->get_chain(), nullptr);
	mbedtls_ssl_setup(&tls, &conf);
	return OK;
}

Error TLSContextMbedTLS::init_server(int p_transport, Ref<TLSOptions> p_options, Ref<CookieContextMbedTLS> p_cookies) {
	ERR_FAIL_COND_V(p_options.is_null() || !p_options->is_server(), ERR_INVALID_PARAMETER);
	// Taken into locals and locked only once the session is set up, so that a
	// refused second set-up leaves the live session's key and chain alone.
	Ref<CryptoKeyMbedTLS> key =
			Ref<CryptoKeyMbedTLS>(Object::cast_to<CryptoKeyMbedTLS>(p_options->get_private_key().ptr()));
	Ref<X509CertificateMbedTLS> own = Ref<X509CertificateMbedTLS>(
			Object::cast_to<X509CertificateMbedTLS>(p_options->get_own_certificate().ptr()));
	ERR_FAIL_COND_V(key.is_null() || own.is_null(), ERR_INVALID_PARAMETER);
	const Error err = _setup(MBEDTLS_SSL_IS_SERVER, p_transport, MBEDTLS_SSL_VERIFY_NONE);
	ERR_FAIL_COND_V(err != OK, err);
	pkey = key;
	certs = own;
	pkey->lock();
	certs->lock();
	const int ret = mbedtls_ssl_conf_own_cert(&conf, certs->get_chain(), pkey->get_context());
	if (ret != 0) {
		clear();
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid cert/key combination " + itos(ret));
	}
	// The intermediates after the leaf go to clients with it.
	if (certs->get_chain()->next != nullptr) {
		mbedtls_ssl_conf_ca_chain(&conf, certs->get_chain()->next, nullptr);
	}
	if (p_transport == MBEDTLS_SSL_TRANSPORT_DATAGRAM) {
		if (p_cookies.is_null() || !p_cookies->inited) {
			clear();
			ERR_FAIL_V(ERR_BUG);
		}
		cookies = p_cookies;
		mbedtls_ssl_conf_dtls_cookies(&conf, mbedtls_ssl_cookie_write, mbedtls_ssl_cookie_check, &cookies->cookie_ctx);
	}
	mbedtls_ssl_setup(&tls, &conf);
	return OK;
}

mbedtls_ssl_context *TLSContextMbedTLS::get_context() {
	ERR_FAIL_COND_V(!inited, nullptr);
	return &tls;
}

void TLSContextMbedTLS::clear() {
	if (!inited) {
		return;
	}
	mbedtls_ssl_free(&tls);
	mbedtls_ssl_config_free(&conf);
	random.free();
	if (certs.is_valid()) {
		certs->unlock();
		certs.unref();
	}
	if (pkey.is_valid()) {
		pkey->unlock();
		pkey.unref();
	}
	cookies.unref();
	inited = false;
}

TLSContextMbedTLS::~TLSContextMbedTLS() {
	clear();
}
