#include "core/io/packet_peer.h"

#include <cstring>

Error PacketPeer::get_packet_bytes(Vector<uint8_t> &r_buffer) {
	const uint8_t *buffer = nullptr;
	int buffer_size = 0;
	const Error err = get_packet(&buffer, buffer_size);
	if (err != OK) {
		return err;
	}
	r_buffer.resize(buffer_size);
	if (buffer_size > 0) {
		memcpy(r_buffer.ptrw(), buffer, size_t(buffer_size));
	}
	return OK;
}

Error PacketPeer::put_packet_bytes(const Vector<uint8_t> &p_buffer) {
	if (p_buffer.is_empty()) {
		return OK;
	}
	return put_packet(p_buffer.ptr(), int(p_buffer.size()));
}

Vector<uint8_t> PacketPeer::get_packet_array() {
	Vector<uint8_t> result;
	last_packet_error = get_packet_bytes(result);
	return result;
}
