// The response side of HTTPClientTCP: parsing the head, then the body by
// length, in chunks or until the server closes.

#include "core/io/http_client_tcp.h"

namespace http_client_tcp_body_local {

// A Content-Length value: 1 to 18 decimal digits, nothing else; -1 otherwise.
int64_t parse_content_length(const String &p_text) {
	if (p_text.is_empty() || p_text.length() > 18) {
		return -1;
	}
	int64_t value = 0;
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (c < '0' || c > '9') {
			return -1;
		}
		value = value * 10 + int64_t(c - '0');
	}
	return value;
}

bool ends_with_crlf(const Vector<uint8_t> &p_bytes) {
	const int size = p_bytes.size();
	return size >= 2 && p_bytes[size - 2] == '\r' && p_bytes[size - 1] == '\n';
}

int chunk_size_digit(uint8_t p_char) {
	if (p_char >= '0' && p_char <= '9') {
		return p_char - '0';
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return p_char - 'a' + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return p_char - 'A' + 10;
	}
	return -1;
}

} // namespace http_client_tcp_body_local

using namespace http_client_tcp_body_local;

bool HTTPClientTCP::parse_response_head() {
	const String text = String::from_utf8(reinterpret_cast<const char *>(head_bytes.ptr()), head_bytes.size());
	const Vector<String> lines = text.split("\n");
	content_length = -1;
	chunked_body = false;
	body_remaining = 0;
	body_received = 0;
	chunk_remaining = 0;
	in_trailer = false;
	read_until_close = false;
	head_bytes.clear();
	header_lines.clear();
	response_code = 200;
	bool keep_alive = true;
	for (int i = 0; i < lines.size(); i++) {
		const String line = lines[i].strip_edges();
		if (line.is_empty()) {
			continue;
		}
		const String lower = line.to_lower();
		const String value = line.substr(line.find_char(':') + 1).strip_edges();
		if (lower.begins_with("content-length:")) {
			content_length = parse_content_length(value);
			ERR_FAIL_COND_V_MSG(content_length < 0, false, "HTTP response has an invalid Content-Length: " + value);
			ERR_FAIL_COND_V_MSG(body_size_limit >= 0 && content_length > body_size_limit, false,
								vformat("HTTP response body is larger than the limit of %d bytes.", body_size_limit));
			body_remaining = content_length;
		} else if (lower.begins_with("transfer-encoding:")) {
			chunked_body = chunked_body || value == "chunked";
		} else if (lower.begins_with("connection: close")) {
			keep_alive = false;
		}
		if (i == 0 && lines[i].begins_with("HTTP")) {
			const Vector<String> parts = lines[i].strip_edges().split(" ");
			response_code = parts.size() > 1 ? int(parts[1].to_int()) : 0;
		} else {
			header_lines.push_back(line);
		}
	}
	if (request_was_head) {
		content_length = 0;
		body_remaining = 0;
	}
	if (content_length == -1 && !chunked_body && keep_alive) {
		status = STATUS_CONNECTED;
	} else {
		read_until_close = content_length == -1 && !chunked_body;
		status = STATUS_BODY;
	}
	return true;
}

bool HTTPClientTCP::within_body_limit(int64_t p_more) {
	body_received += p_more;
	if (body_size_limit >= 0 && body_received > body_size_limit) {
		status = STATUS_CONNECTION_ERROR;
		ERR_FAIL_V_MSG(false, vformat("HTTP response body is larger than the limit of %d bytes.", body_size_limit));
	}
	return true;
}

Vector<uint8_t> HTTPClientTCP::read_chunked_body(Error &r_error) {
	while (true) {
		int received = 0;
		if (in_trailer || chunk_remaining == 0) {
			uint8_t byte = 0;
			r_error = read_connection_bytes(&byte, 1, received);
			if (r_error != OK || received == 0) {
				return Vector<uint8_t>();
			}
			chunk_buffer.push_back(byte);
		}
		if (in_trailer) {
			if (ends_with_crlf(chunk_buffer)) {
				const bool last_line = chunk_buffer.size() == 2;
				chunk_buffer.clear();
				if (last_line) {
					in_trailer = false;
					status = STATUS_CONNECTED;
					return Vector<uint8_t>();
				}
			}
			continue;
		}
		if (chunk_remaining == 0) {
			if (chunk_buffer.size() > MAX_CHUNK_LINE) {
				status = STATUS_CONNECTION_ERROR;
				ERR_FAIL_V_MSG(Vector<uint8_t>(), "HTTP Invalid chunk hex len");
			}
			if (chunk_buffer.size() <= 2 || !ends_with_crlf(chunk_buffer)) {
				continue;
			}
			int64_t size = 0;
			for (int i = 0; i < chunk_buffer.size() - 2; i++) {
				const int digit = chunk_size_digit(chunk_buffer[i]);
				if (digit < 0) {
					status = STATUS_CONNECTION_ERROR;
					ERR_FAIL_V_MSG(Vector<uint8_t>(), "HTTP Chunk len not in hex!!");
				}
				size = size * 16 + digit;
				if (size > MAX_CHUNK_SIZE) {
					status = STATUS_CONNECTION_ERROR;
					ERR_FAIL_V_MSG(Vector<uint8_t>(), "HTTP Chunk too big!! >16mb");
				}
			}
			chunk_buffer.clear();
			if (size == 0) {
				in_trailer = true;
				return Vector<uint8_t>();
			}
			if (!within_body_limit(size)) {
				return Vector<uint8_t>();
			}
			chunk_remaining = int(size) + 2;
			chunk_buffer.resize(chunk_remaining);
			continue;
		}
		uint8_t *tail = chunk_buffer.ptrw() + chunk_buffer.size() - chunk_remaining;
		r_error = read_connection_bytes(tail, chunk_remaining, received);
		if (received == 0) {
			return Vector<uint8_t>();
		}
		chunk_remaining -= received;
		if (chunk_remaining > 0) {
			return Vector<uint8_t>();
		}
		if (!ends_with_crlf(chunk_buffer)) {
			status = STATUS_CONNECTION_ERROR;
			ERR_FAIL_V_MSG(Vector<uint8_t>(), "HTTP Invalid chunk terminator (not \\r\\n)");
		}
		Vector<uint8_t> data = chunk_buffer;
		data.resize(data.size() - 2);
		chunk_buffer.clear();
		return data;
	}
}

Vector<uint8_t> HTTPClientTCP::read_plain_body(Error &r_error) {
	const int64_t amount = read_until_close ? read_chunk_size : MIN(body_remaining, int64_t(read_chunk_size));
	Vector<uint8_t> data;
	data.resize(int(amount));
	int offset = 0;
	while (offset < amount) {
		int received = 0;
		r_error = read_connection_bytes(data.ptrw() + offset, int(amount) - offset, received);
		offset += received;
		if (!read_until_close) {
			body_remaining -= received;
		}
		if (received == 0 || r_error != OK) {
			break;
		}
	}
	data.resize(offset);
	if (read_until_close && !within_body_limit(offset)) {
		r_error = OK;
		return Vector<uint8_t>();
	}
	return data;
}

Vector<uint8_t> HTTPClientTCP::read_response_body_chunk() {
	ERR_FAIL_COND_V(status != STATUS_BODY, Vector<uint8_t>());
	Error err = OK;
	const Vector<uint8_t> data = chunked_body ? read_chunked_body(err) : read_plain_body(err);
	if (err != OK) {
		close();
		status = err == ERR_FILE_EOF ? STATUS_DISCONNECTED : STATUS_CONNECTION_ERROR;
	} else if (status == STATUS_BODY && body_remaining == 0 && !chunked_body && !read_until_close) {
		status = STATUS_CONNECTED;
	}
	return data;
}
