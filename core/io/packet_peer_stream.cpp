#include "core/io/packet_peer_stream.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

#include <cstring>

namespace packet_peer_stream_local {

// The power of two at or above p_size, as a shift; p_size is at most 2^24.
int power_at_or_above(int64_t p_size) {
	int power = 0;
	while ((int64_t(1) << power) < p_size) {
		power++;
	}
	return power;
}

uint32_t decode_length(const uint8_t *p_bytes) {
	return uint32_t(p_bytes[0]) | uint32_t(p_bytes[1]) << 8 | uint32_t(p_bytes[2]) << 16 | uint32_t(p_bytes[3]) << 24;
}

} // namespace packet_peer_stream_local

PacketPeerStream::PacketPeerStream() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const char *setting = "network/limits/packet_peer_stream/max_buffer_po2";
	const int64_t requested = settings && settings->has_setting(setting) ? int64_t(GLOBAL_GET(setting)) : 16;
	const int power = int(CLAMP(requested, int64_t(MIN_BUFFER_PO2), int64_t(MAX_BUFFER_PO2)));
	ring_buffer.resize(power);
	input_buffer.resize(int64_t(1) << power);
	output_buffer.resize(int64_t(1) << power);
}

Error PacketPeerStream::_poll_buffer() {
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(input_buffer.size() < ring_buffer.space_left(), ERR_UNAVAILABLE);
	int read = 0;
	const Error err = peer->get_partial_data(input_buffer.ptrw(), ring_buffer.space_left(), read);
	if (err != OK) {
		return err;
	}
	if (read == 0) {
		return OK;
	}
	const int w = ring_buffer.write(input_buffer.ptr(), read);
	ERR_FAIL_COND_V(w != read, ERR_BUG);
	return OK;
}

int PacketPeerStream::get_available_packet_count() const {
	const_cast<PacketPeerStream *>(this)->_poll_buffer();
	int64_t remaining = ring_buffer.data_left();
	int offset = 0;
	int count = 0;
	while (remaining >= 4) {
		uint8_t length_bytes[4];
		ring_buffer.copy(length_bytes, offset, 4);
		const uint32_t length = packet_peer_stream_local::decode_length(length_bytes);
		remaining -= 4;
		if (int64_t(length) > remaining) {
			break;
		}
		offset += 4 + int(length);
		remaining -= int64_t(length);
		count++;
	}
	return count;
}

Error PacketPeerStream::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);
	_poll_buffer();
	const int remaining = ring_buffer.data_left();
	ERR_FAIL_COND_V(remaining < 4, ERR_UNAVAILABLE);
	uint8_t length_bytes[4];
	ring_buffer.copy(length_bytes, 0, 4);
	const uint32_t len = packet_peer_stream_local::decode_length(length_bytes);
	ERR_FAIL_COND_V(uint32_t(remaining - 4) < len, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(uint32_t(input_buffer.size()) < len, ERR_UNAVAILABLE);
	ring_buffer.discard(4);
	ring_buffer.read(input_buffer.ptrw(), int(len));
	*r_buffer = input_buffer.ptr();
	r_buffer_size = int(len);
	return OK;
}

Error PacketPeerStream::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	ERR_FAIL_COND_V(peer.is_null(), ERR_UNCONFIGURED);
	const Error err = _poll_buffer();
	if (err != OK) {
		return err;
	}
	if (p_buffer_size == 0) {
		return OK;
	}
	ERR_FAIL_COND_V(p_buffer_size < 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(int64_t(p_buffer_size) + 4 > output_buffer.size(), ERR_INVALID_PARAMETER);
	uint8_t *frame = output_buffer.ptrw();
	for (int i = 0; i < 4; i++) {
		frame[i] = uint8_t(uint32_t(p_buffer_size) >> (8 * i));
	}
	memcpy(frame + 4, p_buffer, size_t(p_buffer_size));
	return peer->put_data(frame, p_buffer_size + 4);
}

void PacketPeerStream::set_stream_peer(const Ref<StreamPeer> &p_peer) {
	if (p_peer != peer) {
		ring_buffer.discard(ring_buffer.data_left());
	}
	peer = p_peer;
}

void PacketPeerStream::set_input_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(p_max_size < 0, "Max size of input buffer size cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(ring_buffer.data_left(), "Buffer in use, resizing would cause loss of data.");
	ERR_FAIL_COND_MSG(int64_t(p_max_size) + 4 > (int64_t(1) << MAX_BUFFER_PO2),
					  vformat("Max size of input buffer cannot exceed %d.", (1 << MAX_BUFFER_PO2) - 4));
	const int power = packet_peer_stream_local::power_at_or_above(int64_t(p_max_size) + 4);
	ring_buffer.resize(power);
	input_buffer.resize(int64_t(1) << power);
}

void PacketPeerStream::set_output_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(int64_t(p_max_size) + 4 > (int64_t(1) << MAX_BUFFER_PO2),
					  vformat("Max size of output buffer cannot exceed %d.", (1 << MAX_BUFFER_PO2) - 4));
	output_buffer.resize(int64_t(1) << packet_peer_stream_local::power_at_or_above(int64_t(p_max_size) + 4));
}

void PacketPeerStream::_bind_methods() {
	ClassDB::bind_method("set_stream_peer", &PacketPeerStream::set_stream_peer);
	ClassDB::bind_method("get_stream_peer", &PacketPeerStream::get_stream_peer);
	ClassDB::bind_method("set_input_buffer_max_size", &PacketPeerStream::set_input_buffer_max_size);
	ClassDB::bind_method("set_output_buffer_max_size", &PacketPeerStream::set_output_buffer_max_size);
	ClassDB::bind_method("get_input_buffer_max_size", &PacketPeerStream::get_input_buffer_max_size);
	ClassDB::bind_method("get_output_buffer_max_size", &PacketPeerStream::get_output_buffer_max_size);
	ClassDB::add_property("PacketPeerStream", PropertyInfo(Variant::INT, "input_buffer_max_size"),
						  "set_input_buffer_max_size", "get_input_buffer_max_size");
	ClassDB::add_property("PacketPeerStream", PropertyInfo(Variant::INT, "output_buffer_max_size"),
						  "set_output_buffer_max_size", "get_output_buffer_max_size");
	ClassDB::add_property("PacketPeerStream",
						  PropertyInfo(Variant::OBJECT, "stream_peer", PROPERTY_HINT_RESOURCE_TYPE, "StreamPeer",
									   PROPERTY_USAGE_NONE),
						  "set_stream_peer", "get_stream_peer");
}
