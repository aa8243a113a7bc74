#include "core/io/http_client.h"

#include "core/io/http_client_tcp.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

const char *HTTPClient::_methods[METHOD_MAX] = {
		"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "TRACE", "CONNECT", "PATCH",
};

HTTPClient *HTTPClient::create_client(bool p_notify_postinitialize) {
	(void)p_notify_postinitialize;
	return memnew(HTTPClientTCP);
}

bool HTTPClient::_check_request_url(Method p_method, const String &p_url) const {
	if (p_method == METHOD_OPTIONS && p_url == "*") {
		return true;
	}
	if (p_method == METHOD_CONNECT) {
		const int colon = p_url.find_char(':');
		return colon > 0 && colon + 1 < p_url.length();
	}
	return p_url.begins_with("/") || p_url.begins_with("http://") || p_url.begins_with("https://");
}

Error HTTPClient::verify_headers(const Vector<String> &p_headers) {
	for (int i = 0; i < p_headers.size(); i++) {
		const String sanitized = p_headers[i].strip_edges();
		ERR_FAIL_COND_V_MSG(sanitized.is_empty(), ERR_INVALID_PARAMETER,
							vformat("Invalid HTTP header at index %d: empty.", i));
		ERR_FAIL_COND_V_MSG(sanitized.find_char(':') < 1, ERR_INVALID_PARAMETER,
							vformat("Invalid HTTP header at index %d: String must contain header-value pair, "
									"delimited by ':', but was: '%s'.",
									i, p_headers[i]));
		// A line break inside a header would end it and start a line of the
		// caller's choosing: another header, or a whole second request.
		const bool breaks_line = p_headers[i].find_char('\r') >= 0 || p_headers[i].find_char('\n') >= 0 ||
								 p_headers[i].find_char(0) >= 0;
		ERR_FAIL_COND_V_MSG(breaks_line, ERR_INVALID_PARAMETER,
							vformat("Invalid HTTP header at index %d: it must not contain a line break.", i));
	}
	return OK;
}

String HTTPClient::query_string_from_dict(const Dictionary &p_dict) {
	String query;
	const Array keys = p_dict.keys();
	for (int i = 0; i < keys.size(); i++) {
		const String encoded_key = String(keys[i]).uri_encode();
		const Variant &value = p_dict[keys[i]];
		if (value.get_type() == Variant::NIL) {
			query += "&" + encoded_key;
		} else if (value.get_type() == Variant::ARRAY) {
			const Array values = value;
			for (int j = 0; j < values.size(); j++) {
				query += "&" + encoded_key + "=" + String(values[j]).uri_encode();
			}
		} else {
			query += "&" + encoded_key + "=" + String(value).uri_encode();
		}
	}
	return query.substr(1);
}

void HTTPClient::set_http_proxy(const String &p_host, int p_port) {
	(void)p_host;
	(void)p_port;
	ERR_PRINT("HTTP proxy feature is not available");
}

void HTTPClient::set_https_proxy(const String &p_host, int p_port) {
	(void)p_host;
	(void)p_port;
	ERR_PRINT("HTTPS proxy feature is not available");
}

Error HTTPClient::_request_raw(Method p_method, const String &p_url, const Vector<String> &p_headers,
							   const Vector<uint8_t> &p_body) {
	return request(p_method, p_url, p_headers, p_body.is_empty() ? nullptr : p_body.ptr(), int(p_body.size()));
}

Error HTTPClient::_request(Method p_method, const String &p_url, const Vector<String> &p_headers,
						   const String &p_body) {
	const CharString body = p_body.utf8();
	const int size = body.length();
	return request(p_method, p_url, p_headers, size > 0 ? reinterpret_cast<const uint8_t *>(body.get_data()) : nullptr,
				   size);
}

Error HTTPClient::_connect_to_host(const String &p_host, int p_port, Ref<TLSOptions> p_tls_options) {
	return connect_to_host(p_host, p_port, p_tls_options);
}

Vector<String> HTTPClient::_get_response_headers() {
	List<String> lines;
	Vector<String> result;
	if (get_response_headers(&lines) != OK) {
		return result;
	}
	for (const String &line : lines) {
		result.push_back(line);
	}
	return result;
}

Dictionary HTTPClient::_get_response_headers_as_dictionary() {
	List<String> lines;
	Dictionary result;
	get_response_headers(&lines);
	for (const String &line : lines) {
		const int colon = line.find_char(':');
		if (colon < 0) {
			continue;
		}
		result[line.substr(0, colon).strip_edges()] = line.substr(colon + 1).strip_edges();
	}
	return result;
}

void HTTPClient::_bind_methods() {
	ClassDB::bind_method("connect_to_host", &HTTPClient::_connect_to_host, -1, Variant());
	ClassDB::bind_method("set_connection", &HTTPClient::set_connection);
	ClassDB::bind_method("get_connection", &HTTPClient::get_connection);
	ClassDB::bind_method("request_raw", &HTTPClient::_request_raw);
	ClassDB::bind_method("request", &HTTPClient::_request, String());
	ClassDB::bind_method("close", &HTTPClient::close);
	ClassDB::bind_method("has_response", &HTTPClient::has_response);
	ClassDB::bind_method("is_response_chunked", &HTTPClient::is_response_chunked);
	ClassDB::bind_method("get_response_code", &HTTPClient::get_response_code);
	ClassDB::bind_method("get_response_headers", &HTTPClient::_get_response_headers);
	ClassDB::bind_method("get_response_headers_as_dictionary", &HTTPClient::_get_response_headers_as_dictionary);
	ClassDB::bind_method("get_response_body_length", &HTTPClient::get_response_body_length);
	ClassDB::bind_method("read_response_body_chunk", &HTTPClient::read_response_body_chunk);
	ClassDB::bind_method("set_read_chunk_size", &HTTPClient::set_read_chunk_size);
	ClassDB::bind_method("get_read_chunk_size", &HTTPClient::get_read_chunk_size);
	ClassDB::bind_method("set_blocking_mode", &HTTPClient::set_blocking_mode);
	ClassDB::bind_method("is_blocking_mode_enabled", &HTTPClient::is_blocking_mode_enabled);
	ClassDB::bind_method("get_status", &HTTPClient::get_status);
	ClassDB::bind_method("poll", &HTTPClient::poll);
	ClassDB::bind_method("set_http_proxy", &HTTPClient::set_http_proxy);
	ClassDB::bind_method("set_https_proxy", &HTTPClient::set_https_proxy);
	ClassDB::bind_method("query_string_from_dict", &HTTPClient::query_string_from_dict);
	ClassDB::bind_method("set_body_size_limit", &HTTPClient::set_body_size_limit);
	ClassDB::bind_method("get_body_size_limit", &HTTPClient::get_body_size_limit);

	const StringName name = get_class_static();
	ClassDB::add_property(name, PropertyInfo(Variant::BOOL, "blocking_mode_enabled"), "set_blocking_mode",
						  "is_blocking_mode_enabled");
	ClassDB::add_property(
			name,
			PropertyInfo(Variant::OBJECT, "connection", PROPERTY_HINT_RESOURCE_TYPE, "StreamPeer", PROPERTY_USAGE_NONE),
			"set_connection", "get_connection");
	ClassDB::add_property(name, PropertyInfo(Variant::INT, "read_chunk_size", PROPERTY_HINT_RANGE, "256,16777216"),
						  "set_read_chunk_size", "get_read_chunk_size");

	BIND_ENUM_CONSTANT(METHOD_GET);
	BIND_ENUM_CONSTANT(METHOD_HEAD);
	BIND_ENUM_CONSTANT(METHOD_POST);
	BIND_ENUM_CONSTANT(METHOD_PUT);
	BIND_ENUM_CONSTANT(METHOD_DELETE);
	BIND_ENUM_CONSTANT(METHOD_OPTIONS);
	BIND_ENUM_CONSTANT(METHOD_TRACE);
	BIND_ENUM_CONSTANT(METHOD_CONNECT);
	BIND_ENUM_CONSTANT(METHOD_PATCH);
	BIND_ENUM_CONSTANT(METHOD_MAX);

	BIND_ENUM_CONSTANT(STATUS_DISCONNECTED);
	BIND_ENUM_CONSTANT(STATUS_RESOLVING);
	BIND_ENUM_CONSTANT(STATUS_CANT_RESOLVE);
	BIND_ENUM_CONSTANT(STATUS_CONNECTING);
	BIND_ENUM_CONSTANT(STATUS_CANT_CONNECT);
	BIND_ENUM_CONSTANT(STATUS_CONNECTED);
	BIND_ENUM_CONSTANT(STATUS_REQUESTING);
	BIND_ENUM_CONSTANT(STATUS_BODY);
	BIND_ENUM_CONSTANT(STATUS_CONNECTION_ERROR);
	BIND_ENUM_CONSTANT(STATUS_TLS_HANDSHAKE_ERROR);

#define ZV_HTTP_BIND_RESPONSE(m_name, m_code) BIND_ENUM_CONSTANT(RESPONSE_##m_name);
	ZV_HTTP_RESPONSE_CODES(ZV_HTTP_BIND_RESPONSE)
#undef ZV_HTTP_BIND_RESPONSE
}
