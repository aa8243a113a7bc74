#pragma once

// The library state of one TLS or DTLS session, set up as a client or a server
// from TLSOptions, and the DTLS cookie state that a DTLS server shares with the
// connections it accepts. While set up, a context holds its certificate chain
// and key locked (they refuse reloading). The packaged library speaks TLS 1.2
// and DTLS 1.2 only. Each context is driven from one thread at a time.

#include "core/object/ref_counted.h"
#include "modules/mbedtls/crypto_mbedtls.h"

#include <mbedtls/ssl.h>
#include <mbedtls/ssl_cookie.h>

class CookieContextMbedTLS : public RefCounted {
	friend class TLSContextMbedTLS;

	bool inited = false;
	MbedTLSRandom random;
	mbedtls_ssl_cookie_ctx cookie_ctx;

public:
	// Draws a fresh cookie key; ERR_ALREADY_IN_USE when already set up.
	Error setup();
	void clear();

	~CookieContextMbedTLS() override;
};

class TLSContextMbedTLS : public RefCounted {
	bool inited = false;
	Ref<X509CertificateMbedTLS> certs;
	Ref<CryptoKeyMbedTLS> pkey;
	Ref<CookieContextMbedTLS> cookies;
	MbedTLSRandom random;
	mbedtls_ssl_context tls;
	mbedtls_ssl_config conf;

	Error _setup(int p_endpoint, int p_transport, int p_authmode);

public:
	// The library's error code on standard output, for every error the peers do
	// not handle themselves.
	static void report_error(int p_ret);
	static void debug_print(void *p_ctx, int p_level, const char *p_file, int p_line, const char *p_str);

	// A verifying client checks the certificate against the options' trusted
	// chain (else the default CA bundle) and the name (the override, else
	// p_hostname); an unsafe client verifies only against a chain of its own.
	Error init_client(int p_transport, const String &p_hostname, Ref<TLSOptions> p_options);
	// p_cookies is required for the datagram transport and ignored otherwise.
	Error init_server(int p_transport, Ref<TLSOptions> p_options,
					  Ref<CookieContextMbedTLS> p_cookies = Ref<CookieContextMbedTLS>());
	// The session, or null (reported) when not set up.
	mbedtls_ssl_context *get_context();
	void clear();

	~TLSContextMbedTLS() override;
};
