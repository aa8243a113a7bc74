#pragma once

// HTTPClientTCP: HTTP/1.1 over a TCP stream peer, optionally inside TLS,
// optionally through an HTTP proxy (absolute request targets) or an HTTPS
// proxy (a CONNECT tunnel opened by an internal client). connect_to_host and
// request only prepare; everything advances inside poll(). Body reading is in
// http_client_tcp_body.cpp.
//
// Outside data is bounded: the response head is capped, Content-Length must
// be plain digits, chunk sizes are capped, and the caller may cap the body
// length (no cap by default). Request targets and header lines that could
// break a line are refused. Objects report the class name HTTPClient.

#include "core/io/http_client.h"
#include "core/io/stream_peer_buffer.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/stream_peer_tls.h"
#include "core/variant/array.h"

class HTTPClientTCP : public HTTPClient {
	static constexpr int HOST_MIN_LEN = 4;
	// The longest response head read before the response counts as broken.
	static constexpr int MAX_HEAD_SIZE = 64 * 1024;
	static constexpr int MAX_CHUNK_SIZE = 16 * 1024 * 1024;
	static constexpr int MAX_CHUNK_LINE = 32;

	Status status = STATUS_DISCONNECTED;
	IP::ResolverID resolving = IP::RESOLVER_INVALID_ID;
	Array address_queue;
	int target_port = -1;
	String conn_host;
	int dial_port = -1;
	String dial_host;
	int proxy_http_port = -1;
	String proxy_http_host;
	int proxy_https_port = -1;
	String proxy_https_host;
	bool blocking_mode = false;
	bool tls_handshake_started = false;
	bool request_was_head = false;
	Ref<TLSOptions> tls_options;
	Vector<uint8_t> head_bytes;
	bool chunked_body = false;
	Vector<uint8_t> chunk_buffer;
	int chunk_remaining = 0;
	bool in_trailer = false;
	int64_t content_length = -1;
	int64_t body_remaining = 0;
	// Body bytes handed out for the current response, checked against the limit.
	int64_t body_received = 0;
	int64_t body_size_limit = -1;
	bool read_until_close = false;
	Ref<StreamPeerBuffer> send_buffer;
	Ref<StreamPeerTCP> tcp_peer;
	Ref<StreamPeer> connection;
	Ref<HTTPClientTCP> tunnel_client;
	int response_code = 0;
	Vector<String> header_lines;
	int read_chunk_size = 65536;

	Error connect_next_address(Error p_last_error);
	Error poll_resolving();
	Error poll_connecting();
	Error poll_tunnel();
	Error poll_tls();
	Error poll_link();
	Error poll_requesting();
	// Reads p_count bytes (blocking) or what is there (non-blocking).
	Error read_connection_bytes(uint8_t *r_buffer, int p_count, int &r_received);
	// Parses the complete head in head_bytes; false for a head the client refuses.
	bool parse_response_head();
	// The Host header's host: IPv6 literals in brackets.
	String host_for_header(const String &p_host) const;
	Vector<uint8_t> read_chunked_body(Error &r_error);
	Vector<uint8_t> read_plain_body(Error &r_error);
	// Counts handed-out body bytes; false when the caller's limit is passed.
	bool within_body_limit(int64_t p_more);

public:
	Error request(Method p_method, const String &p_url, const Vector<String> &p_headers, const uint8_t *p_body,
				  int p_body_size) override;
	Error connect_to_host(const String &p_host, int p_port = -1,
						  Ref<TLSOptions> p_tls_options = Ref<TLSOptions>()) override;
	void set_connection(const Ref<StreamPeer> &p_connection) override;
	Ref<StreamPeer> get_connection() const override { return connection; }
	void close() override;
	Status get_status() const override { return status; }
	bool has_response() const override { return !header_lines.is_empty(); }
	bool is_response_chunked() const override { return chunked_body; }
	int get_response_code() const override { return response_code; }
	Error get_response_headers(List<String> *r_response) override;
	int64_t get_response_body_length() const override { return content_length; }
	Vector<uint8_t> read_response_body_chunk() override;
	void set_blocking_mode(bool p_enable) override { blocking_mode = p_enable; }
	bool is_blocking_mode_enabled() const override { return blocking_mode; }
	void set_read_chunk_size(int p_size) override;
	int get_read_chunk_size() const override { return read_chunk_size; }
	Error poll() override;
	void set_http_proxy(const String &p_host, int p_port) override;
	void set_https_proxy(const String &p_host, int p_port) override;

	void set_body_size_limit(int64_t p_limit) override { body_size_limit = p_limit; }
	int64_t get_body_size_limit() const override { return body_size_limit; }

	HTTPClientTCP();
};
