#pragma once

// HTTPClient: the low-level, polled HTTP/1.1 client that scripts see. The caller
// connects, polls until connected, sends one request, polls until the status
// leaves STATUS_REQUESTING, takes the response headers and pulls the body piece
// by piece; further requests may reuse the connection. Redirects are the
// caller's to follow.
//
// This is the interface and its transport-free helpers; create_client() hands
// out the TCP implementation, whose objects report this class's name. A client
// is used by one thread at a time.

#include "core/crypto/crypto.h"
#include "core/io/stream_peer.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

class HTTPClient : public RefCounted {
	ZVCLASS(HTTPClient, RefCounted);

public:
	enum Method {
		METHOD_GET,
		METHOD_HEAD,
		METHOD_POST,
		METHOD_PUT,
		METHOD_DELETE,
		METHOD_OPTIONS,
		METHOD_TRACE,
		METHOD_CONNECT,
		METHOD_PATCH,
		METHOD_MAX
	};

	enum Status {
		STATUS_DISCONNECTED,
		STATUS_RESOLVING,
		STATUS_CANT_RESOLVE,
		STATUS_CONNECTING,
		STATUS_CANT_CONNECT,
		STATUS_CONNECTED,
		STATUS_REQUESTING,
		STATUS_BODY,
		STATUS_CONNECTION_ERROR,
		STATUS_TLS_HANDSHAKE_ERROR,
	};

#define ZV_HTTP_RESPONSE_CODES(X)                                                                                      \
	X(CONTINUE, 100)                                                                                                   \
	X(SWITCHING_PROTOCOLS, 101)                                                                                        \
	X(PROCESSING, 102)                                                                                                 \
	X(OK, 200)                                                                                                         \
	X(CREATED, 201)                                                                                                    \
	X(ACCEPTED, 202)                                                                                                   \
	X(NON_AUTHORITATIVE_INFORMATION, 203)                                                                              \
	X(NO_CONTENT, 204)                                                                                                 \
	X(RESET_CONTENT, 205)                                                                                              \
	X(PARTIAL_CONTENT, 206)                                                                                            \
	X(MULTI_STATUS, 207)                                                                                               \
	X(ALREADY_REPORTED, 208)                                                                                           \
	X(IM_USED, 226)                                                                                                    \
	X(MULTIPLE_CHOICES, 300)                                                                                           \
	X(MOVED_PERMANENTLY, 301)                                                                                          \
	X(FOUND, 302)                                                                                                      \
	X(SEE_OTHER, 303)                                                                                                  \
	X(NOT_MODIFIED, 304)                                                                                               \
	X(USE_PROXY, 305)                                                                                                  \
	X(SWITCH_PROXY, 306)                                                                                               \
	X(TEMPORARY_REDIRECT, 307)                                                                                         \
	X(PERMANENT_REDIRECT, 308)                                                                                         \
	X(BAD_REQUEST, 400)                                                                                                \
	X(UNAUTHORIZED, 401)                                                                                               \
	X(PAYMENT_REQUIRED, 402)                                                                                           \
	X(FORBIDDEN, 403)                                                                                                  \
	X(NOT_FOUND, 404)                                                                                                  \
	X(METHOD_NOT_ALLOWED, 405)                                                                                         \
	X(NOT_ACCEPTABLE, 406)                                                                                             \
	X(PROXY_AUTHENTICATION_REQUIRED, 407)                                                                              \
	X(REQUEST_TIMEOUT, 408)                                                                                            \
	X(CONFLICT, 409)                                                                                                   \
	X(GONE, 410)                                                                                                       \
	X(LENGTH_REQUIRED, 411)                                                                                            \
	X(PRECONDITION_FAILED, 412)                                                                                        \
	X(REQUEST_ENTITY_TOO_LARGE, 413)                                                                                   \
	X(REQUEST_URI_TOO_LONG, 414)                                                                                       \
	X(UNSUPPORTED_MEDIA_TYPE, 415)                                                                                     \
	X(REQUESTED_RANGE_NOT_SATISFIABLE, 416)                                                                            \
	X(EXPECTATION_FAILED, 417)                                                                                         \
	X(IM_A_TEAPOT, 418)                                                                                                \
	X(MISDIRECTED_REQUEST, 421)                                                                                        \
	X(UNPROCESSABLE_ENTITY, 422)                                                                                       \
	X(LOCKED, 423)                                                                                                     \
	X(FAILED_DEPENDENCY, 424)                                                                                          \
	X(UPGRADE_REQUIRED, 426)                                                                                           \
	X(PRECONDITION_REQUIRED, 428)                                                                                      \
	X(TOO_MANY_REQUESTS, 429)                                                                                          \
	X(REQUEST_HEADER_FIELDS_TOO_LARGE, 431)                                                                            \
	X(UNAVAILABLE_FOR_LEGAL_REASONS, 451)                                                                              \
	X(INTERNAL_SERVER_ERROR, 500)                                                                                      \
	X(NOT_IMPLEMENTED, 501)                                                                                            \
	X(BAD_GATEWAY, 502)                                                                                                \
	X(SERVICE_UNAVAILABLE, 503)                                                                                        \
	X(GATEWAY_TIMEOUT, 504)                                                                                            \
	X(HTTP_VERSION_NOT_SUPPORTED, 505)                                                                                 \
	X(VARIANT_ALSO_NEGOTIATES, 506)                                                                                    \
	X(INSUFFICIENT_STORAGE, 507)                                                                                       \
	X(LOOP_DETECTED, 508)                                                                                              \
	X(NOT_EXTENDED, 510)                                                                                               \
	X(NETWORK_AUTH_REQUIRED, 511)

	enum ResponseCode {
#define ZV_HTTP_RESPONSE_ENUM(m_name, m_code) RESPONSE_##m_name = m_code,
		ZV_HTTP_RESPONSE_CODES(ZV_HTTP_RESPONSE_ENUM)
#undef ZV_HTTP_RESPONSE_ENUM
	};

protected:
	static const char *_methods[METHOD_MAX];

	static void _bind_methods();

	// Whether the request target suits the method: "*" for OPTIONS, an
	// authority ("host:port") for CONNECT, else a path or an absolute URL.
	bool _check_request_url(Method p_method, const String &p_url) const;

	Error _request_raw(Method p_method, const String &p_url, const Vector<String> &p_headers,
					   const Vector<uint8_t> &p_body);
	Error _request(Method p_method, const String &p_url, const Vector<String> &p_headers, const String &p_body);
	Error _connect_to_host(const String &p_host, int p_port, Ref<TLSOptions> p_tls_options);
	Vector<String> _get_response_headers();
	Dictionary _get_response_headers_as_dictionary();

public:
	// OK when every line is "name: value" shaped and free of control characters
	// that would end a line; otherwise reports the first bad line.
	static Error verify_headers(const Vector<String> &p_headers);
	// Percent-encoded "key=value" pairs joined by "&"; arrays repeat the key,
	// a null value gives the key alone.
	String query_string_from_dict(const Dictionary &p_dict);

	virtual Error request(Method p_method, const String &p_url, const Vector<String> &p_headers, const uint8_t *p_body,
						  int p_body_size) = 0;
	virtual Error connect_to_host(const String &p_host, int p_port = -1,
								  Ref<TLSOptions> p_tls_options = Ref<TLSOptions>()) = 0;
	virtual void set_connection(const Ref<StreamPeer> &p_connection) = 0;
	virtual Ref<StreamPeer> get_connection() const = 0;
	virtual void close() = 0;
	virtual Status get_status() const = 0;
	virtual bool has_response() const = 0;
	virtual bool is_response_chunked() const = 0;
	virtual int get_response_code() const = 0;
	virtual Error get_response_headers(List<String> *r_response) = 0;
	virtual int64_t get_response_body_length() const = 0;
	virtual Vector<uint8_t> read_response_body_chunk() = 0;
	virtual void set_blocking_mode(bool p_enable) = 0;
	virtual bool is_blocking_mode_enabled() const = 0;
	virtual void set_read_chunk_size(int p_size) = 0;
	virtual int get_read_chunk_size() const = 0;
	virtual Error poll() = 0;
	virtual void set_http_proxy(const String &p_host, int p_port);
	virtual void set_https_proxy(const String &p_host, int p_port);
	// The most body bytes one response may carry, -1 (the default) for no limit;
	// a response announcing or sending more is a connection error.
	virtual void set_body_size_limit(int64_t p_limit) = 0;
	virtual int64_t get_body_size_limit() const = 0;

	// A new client of the TCP implementation.
	static HTTPClient *create_client(bool p_notify_postinitialize = true);
	static Object *_create(bool p_notify_postinitialize) {
		return create_client(p_notify_postinitialize);
	}
};

VARIANT_ENUM_CAST(HTTPClient::Method);
VARIANT_ENUM_CAST(HTTPClient::Status);
VARIANT_ENUM_CAST(HTTPClient::ResponseCode);
