#include "core/io/http_client_tcp.h"

#include "core/os/os.h"
#include "core/variant/variant.h"
#include "core/version.h"

#include <cstring>

namespace http_client_tcp_local {

// Whether the text holds a character that would end a request line early.
bool has_line_break(const String &p_text) {
	return p_text.find_char('\r') >= 0 || p_text.find_char('\n') >= 0 || p_text.find_char(0) >= 0 ||
		   p_text.find_char(' ') >= 0;
}

bool header_names(const String &p_header, const char *p_name) {
	return p_header.to_lower().begins_with(p_name);
}

} // namespace http_client_tcp_local

using namespace http_client_tcp_local;

HTTPClientTCP::HTTPClientTCP() {
	send_buffer.instantiate();
	tcp_peer.instantiate();
}

Error HTTPClientTCP::connect_to_host(const String &p_host, int p_port, Ref<TLSOptions> p_tls_options) {
	close();
	target_port = p_port;
	conn_host = p_host;
	tls_options = p_tls_options;
	address_queue.clear();
	const String lower = conn_host.to_lower();
	if (lower.begins_with("http://")) {
		conn_host = conn_host.substr(7);
		tls_options.unref();
	} else if (lower.begins_with("https://")) {
		conn_host = conn_host.substr(8);
		if (tls_options.is_null()) {
			tls_options = TLSOptions::client();
		}
	}
	ERR_FAIL_COND_V(tls_options.is_valid() && tls_options->is_server(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(tls_options.is_valid() && !StreamPeerTLS::is_available(), ERR_UNAVAILABLE,
						"HTTPS is not available in this build.");
	// An address literal may be shorter than any host name ("::1").
	const bool short_name = conn_host.length() < HOST_MIN_LEN && !conn_host.is_valid_ip_address();
	ERR_FAIL_COND_V_MSG(short_name, ERR_INVALID_PARAMETER, "Host name is too short: " + conn_host);
	if (target_port < 0) {
		target_port = tls_options.is_valid() ? 443 : 80;
	}
	connection = tcp_peer;
	if (tls_options.is_null() && proxy_http_port != -1) {
		dial_host = proxy_http_host;
		dial_port = proxy_http_port;
	} else if (tls_options.is_valid() && proxy_https_port != -1) {
		tunnel_client.instantiate();
		dial_host = proxy_https_host;
		dial_port = proxy_https_port;
	} else {
		dial_host = conn_host;
		dial_port = target_port;
	}
	if (dial_host.is_valid_ip_address()) {
		const Error err = tcp_peer->connect_to_host(IPAddress(dial_host), dial_port);
		if (err != OK) {
			status = STATUS_CANT_CONNECT;
			return err;
		}
		status = STATUS_CONNECTING;
		return OK;
	}
	ERR_FAIL_NULL_V(IP::get_singleton(), ERR_UNAVAILABLE);
	resolving = IP::get_singleton()->resolve_hostname_queue_item(dial_host, IP::TYPE_ANY);
	if (resolving == IP::RESOLVER_INVALID_ID) {
		status = STATUS_CANT_RESOLVE;
		return ERR_CANT_RESOLVE;
	}
	status = STATUS_RESOLVING;
	return OK;
}

void HTTPClientTCP::set_connection(const Ref<StreamPeer> &p_connection) {
	ERR_FAIL_COND_MSG(p_connection.is_null(), "Connection is not a reference to a valid StreamPeer object.");
	if (tls_options.is_valid()) {
		ERR_FAIL_NULL_MSG(Object::cast_to<StreamPeerTLS>(p_connection.ptr()),
						  "Connection is not a reference to a valid StreamPeerTLS object.");
	}
	if (connection == p_connection) {
		return;
	}
	close();
	connection = p_connection;
	status = STATUS_CONNECTED;
}

void HTTPClientTCP::close() {
	if (tcp_peer->get_status() != StreamPeerSocket::STATUS_NONE) {
		tcp_peer->disconnect_from_host();
	}
	connection.unref();
	tunnel_client.unref();
	status = STATUS_DISCONNECTED;
	request_was_head = false;
	if (resolving != IP::RESOLVER_INVALID_ID && IP::get_singleton()) {
		IP::get_singleton()->erase_resolve_item(resolving);
	}
	resolving = IP::RESOLVER_INVALID_ID;
	address_queue.clear();
	header_lines.clear();
	head_bytes.clear();
	send_buffer->clear();
	content_length = -1;
	body_remaining = 0;
	body_received = 0;
	chunk_remaining = 0;
	in_trailer = false;
	read_until_close = false;
	response_code = 0;
	tls_handshake_started = false;
}

String HTTPClientTCP::host_for_header(const String &p_host) const {
	// An IPv6 literal's colons would read as the port separator.
	return p_host.find_char(':') >= 0 && p_host.is_valid_ip_address() ? "[" + p_host + "]" : p_host;
}

Error HTTPClientTCP::request(Method p_method, const String &p_url, const Vector<String> &p_headers,
							 const uint8_t *p_body, int p_body_size) {
	ERR_FAIL_INDEX_V(p_method, METHOD_MAX, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(!_check_request_url(p_method, p_url), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(has_line_break(p_url), ERR_INVALID_PARAMETER,
						"The request target must not contain spaces or line breaks.");
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(connection.is_null(), ERR_INVALID_DATA);
	const Error header_error = verify_headers(p_headers);
	if (header_error != OK) {
		return header_error;
	}
	String target = p_url;
	if (tls_options.is_null() && proxy_http_port != -1) {
		target = vformat("http://%s:%d%s", host_for_header(conn_host), target_port, p_url);
	}
	String head = String(_methods[p_method]) + " " + target + " HTTP/1.1\r\n";
	bool add_host = true;
	bool add_length = p_body_size > 0;
	bool add_agent = true;
	bool add_accept = true;
	for (const String &header : p_headers) {
		head += header + "\r\n";
		add_host = add_host && !header_names(header, "host:");
		add_length = add_length && !header_names(header, "content-length:");
		add_agent = add_agent && !header_names(header, "user-agent:");
		add_accept = add_accept && !header_names(header, "accept:");
	}
	if (add_host) {
		const bool default_port = target_port == (tls_options.is_valid() ? 443 : 80);
		head += "Host: " + host_for_header(conn_host) + (default_port ? "" : ":" + itos(target_port)) + "\r\n";
	}
	if (add_length) {
		head += "Content-Length: " + itos(p_body_size) + "\r\n";
	}
	if (add_agent) {
		const String os_name = OS::get_singleton() ? OS::get_singleton()->get_name() : String("Unknown");
		head += vformat("User-Agent: ZorvaEngine/%d.%d.%d.%s.%s (%s)\r\n", VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH,
						VERSION_STATUS, VERSION_BUILD, os_name);
	}
	if (add_accept) {
		head += "Accept: */*\r\n";
	}
	head += "\r\n";
	const CharString bytes = head.utf8();
	send_buffer->clear();
	send_buffer->put_data(reinterpret_cast<const uint8_t *>(bytes.get_data()), bytes.length());
	if (p_body_size > 0) {
		send_buffer->put_data(p_body, p_body_size);
	}
	send_buffer->seek(0);
	status = STATUS_REQUESTING;
	request_was_head = p_method == METHOD_HEAD;
	return OK;
}

Error HTTPClientTCP::poll() {
	if (tcp_peer.is_valid()) {
		tcp_peer->poll();
	}
	switch (status) {
		case STATUS_RESOLVING:
			return poll_resolving();
		case STATUS_CANT_RESOLVE:
			return ERR_CANT_RESOLVE;
		case STATUS_CONNECTING:
			return poll_connecting();
		case STATUS_CANT_CONNECT:
			return ERR_CANT_CONNECT;
		case STATUS_CONNECTED:
		case STATUS_BODY:
			return poll_link();
		case STATUS_REQUESTING:
			return poll_requesting();
		case STATUS_CONNECTION_ERROR:
		case STATUS_TLS_HANDSHAKE_ERROR:
			return ERR_CONNECTION_ERROR;
		default:
			return ERR_UNCONFIGURED;
	}
}

Error HTTPClientTCP::connect_next_address(Error p_last_error) {
	Error last_error = p_last_error;
	while (!address_queue.is_empty()) {
		const IPAddress address = String(address_queue.pop_front());
		tcp_peer->disconnect_from_host();
		last_error = tcp_peer->connect_to_host(address, dial_port);
		if (last_error == OK) {
			status = STATUS_CONNECTING;
			return OK;
		}
	}
	close();
	status = STATUS_CANT_CONNECT;
	return last_error;
}

Error HTTPClientTCP::poll_resolving() {
	ERR_FAIL_COND_V(resolving == IP::RESOLVER_INVALID_ID, ERR_BUG);
	IP *ip = IP::get_singleton();
	const IP::ResolverStatus resolved = ip->get_resolve_item_status(resolving);
	if (resolved == IP::RESOLVER_STATUS_WAITING) {
		return OK;
	}
	if (resolved == IP::RESOLVER_STATUS_DONE) {
		address_queue = ip->get_resolve_item_addresses(resolving);
		ip->erase_resolve_item(resolving);
		resolving = IP::RESOLVER_INVALID_ID;
		return connect_next_address(ERR_BUG);
	}
	ip->erase_resolve_item(resolving);
	resolving = IP::RESOLVER_INVALID_ID;
	close();
	status = STATUS_CANT_RESOLVE;
	return ERR_CANT_RESOLVE;
}

Error HTTPClientTCP::poll_connecting() {
	switch (tcp_peer->get_status()) {
		case StreamPeerSocket::STATUS_CONNECTING:
			return OK;
		case StreamPeerSocket::STATUS_NONE:
		case StreamPeerSocket::STATUS_ERROR:
			return connect_next_address(ERR_CANT_CONNECT);
		case StreamPeerSocket::STATUS_CONNECTED:
			if (tls_options.is_null()) {
				address_queue.clear();
				status = STATUS_CONNECTED;
				return OK;
			}
			return tunnel_client.is_valid() ? poll_tunnel() : poll_tls();
	}
	return OK;
}

Error HTTPClientTCP::poll_tunnel() {
	Error err = tunnel_client->poll();
	if (err == ERR_UNCONFIGURED) {
		tunnel_client->set_connection(tcp_peer);
		const String authority = vformat("%s:%d", host_for_header(conn_host), target_port);
		tunnel_client->conn_host = authority;
		tunnel_client->target_port = 80;
		err = tunnel_client->request(METHOD_CONNECT, authority, Vector<String>(), nullptr, 0);
	}
	if (err != OK) {
		status = STATUS_CANT_CONNECT;
		return err;
	}
	switch (tunnel_client->get_status()) {
		case STATUS_REQUESTING:
			return OK;
		case STATUS_CONNECTED:
			if (tunnel_client->get_response_code() != 200) {
				status = STATUS_CANT_CONNECT;
				return ERR_CANT_CONNECT;
			}
			tunnel_client.unref();
			return OK;
		case STATUS_BODY:
			tunnel_client->read_response_body_chunk();
			return OK;
		case STATUS_DISCONNECTED:
		case STATUS_RESOLVING:
		case STATUS_CONNECTING:
			status = STATUS_CANT_CONNECT;
			ERR_FAIL_V(ERR_BUG);
		default:
			status = STATUS_CANT_CONNECT;
			return ERR_CANT_CONNECT;
	}
}

Error HTTPClientTCP::poll_tls() {
	Ref<StreamPeerTLS> tls;
	if (!tls_handshake_started) {
		tls = Ref<StreamPeerTLS>(StreamPeerTLS::create());
		if (tls.is_null() || tls->connect_to_stream(tcp_peer, conn_host, tls_options) != OK) {
			close();
			status = STATUS_TLS_HANDSHAKE_ERROR;
			return ERR_CANT_CONNECT;
		}
		connection = tls;
		tls_handshake_started = true;
	} else {
		tls = connection;
		if (tls.is_null()) {
			close();
			status = STATUS_TLS_HANDSHAKE_ERROR;
			return ERR_CANT_CONNECT;
		}
		tls->poll();
	}
	switch (tls->get_status()) {
		case StreamPeerTLS::STATUS_CONNECTED:
			tls_handshake_started = false;
			address_queue.clear();
			status = STATUS_CONNECTED;
			return OK;
		case StreamPeerTLS::STATUS_HANDSHAKING:
			return OK;
		default:
			close();
			status = STATUS_TLS_HANDSHAKE_ERROR;
			return ERR_CANT_CONNECT;
	}
}

Error HTTPClientTCP::poll_link() {
	bool alive;
	if (tls_options.is_valid()) {
		Ref<StreamPeerTLS> tls = connection;
		if (tls.is_valid()) {
			tls->poll();
		}
		alive = tls.is_valid() && tls->get_status() == StreamPeerTLS::STATUS_CONNECTED;
	} else if (connection.is_valid() && connection.ptr() != tcp_peer.ptr()) {
		// A stream adopted through set_connection is its owner's to watch.
		alive = true;
	} else {
		alive = tcp_peer->get_status() == StreamPeerSocket::STATUS_CONNECTED;
	}
	if (!alive) {
		status = STATUS_CONNECTION_ERROR;
		return ERR_CONNECTION_ERROR;
	}
	return OK;
}

Error HTTPClientTCP::read_connection_bytes(uint8_t *r_buffer, int p_count, int &r_received) {
	r_received = 0;
	if (!blocking_mode) {
		return connection->get_partial_data(r_buffer, p_count, r_received);
	}
	Error err = OK;
	while (r_received < p_count && err == OK) {
		int read = 0;
		err = connection->get_partial_data(r_buffer + r_received, p_count - r_received, read);
		r_received += read;
	}
	return err;
}

Error HTTPClientTCP::poll_requesting() {
	const int unsent = send_buffer->get_size() - send_buffer->get_position();
	if (unsent > 0) {
		const uint8_t *pending = send_buffer->get_data_array().ptr() + send_buffer->get_position();
		int written = 0;
		Error err;
		if (blocking_mode) {
			err = connection->put_data(pending, unsent);
			written = unsent;
		} else {
			err = connection->put_partial_data(pending, unsent, written);
		}
		if (err != OK) {
			close();
			status = STATUS_CONNECTION_ERROR;
			return ERR_CONNECTION_ERROR;
		}
		send_buffer->seek(send_buffer->get_position() + written);
		if (written < unsent) {
			return OK;
		}
		send_buffer->clear();
	}
	while (true) {
		uint8_t byte = 0;
		int received = 0;
		const Error err = read_connection_bytes(&byte, 1, received);
		if (err != OK) {
			close();
			status = STATUS_CONNECTION_ERROR;
			return ERR_CONNECTION_ERROR;
		}
		if (received == 0) {
			return OK;
		}
		head_bytes.push_back(byte);
		const int size = head_bytes.size();
		const uint8_t *bytes = head_bytes.ptr();
		const bool ended = (size >= 2 && bytes[size - 2] == '\n' && bytes[size - 1] == '\n') ||
						   (size >= 4 && memcmp(bytes + size - 4, "\r\n\r\n", 4) == 0);
		if (ended) {
			if (!parse_response_head()) {
				close();
				status = STATUS_CONNECTION_ERROR;
				return ERR_CONNECTION_ERROR;
			}
			return OK;
		}
		if (size > MAX_HEAD_SIZE) {
			close();
			status = STATUS_CONNECTION_ERROR;
			ERR_FAIL_V_MSG(ERR_CONNECTION_ERROR, "HTTP response head is too long.");
		}
	}
}

Error HTTPClientTCP::get_response_headers(List<String> *r_response) {
	if (header_lines.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	for (const String &line : header_lines) {
		r_response->push_back(line);
	}
	header_lines.clear();
	return OK;
}

void HTTPClientTCP::set_read_chunk_size(int p_size) {
	ERR_FAIL_COND(p_size < 256 || p_size > (1 << 24));
	read_chunk_size = p_size;
}

void HTTPClientTCP::set_http_proxy(const String &p_host, int p_port) {
	const bool set = !p_host.is_empty() && p_port != -1;
	proxy_http_host = set ? p_host : String();
	proxy_http_port = set ? p_port : -1;
}

void HTTPClientTCP::set_https_proxy(const String &p_host, int p_port) {
	const bool set = !p_host.is_empty() && p_port != -1;
	proxy_https_host = set ? p_host : String();
	proxy_https_port = set ? p_port : -1;
}
