#include "core/io/packet_peer.h"

#include "core/error/error_macros.h"
#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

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

Error PacketPeer::get_var(Variant &r_variant, bool p_allow_objects) {
	const uint8_t *buffer = nullptr;
	int buffer_size = 0;
	const Error err = get_packet(&buffer, buffer_size);
	if (err != OK) {
		return err;
	}
	return decode_variant(r_variant, buffer, buffer_size, nullptr, p_allow_objects);
}

Error PacketPeer::put_var(const Variant &p_variant, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_variant, nullptr, len, p_full_objects);
	if (err != OK) {
		return err;
	}
	if (len == 0) {
		return OK;
	}
	ERR_FAIL_COND_V_MSG(len > encode_buffer_max_size, ERR_OUT_OF_MEMORY,
						"Failed to encode variant, encode size is bigger then encode_buffer_max_size. Consider "
						"raising it via 'set_encode_buffer_max_size'.");
	if (encode_buffer.size() < len) {
		encode_buffer.clear();
		err = encode_buffer.resize(next_power_of_2(uint32_t(len)));
		ERR_FAIL_COND_V(err != OK, err);
	}
	// The capacity on entry lets the encoder refuse a value that grew since it was measured.
	int written = int(encode_buffer.size());
	err = encode_variant(p_variant, encode_buffer.ptrw(), written, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to encode Variant.");
	return put_packet(encode_buffer.ptr(), written);
}

Vector<uint8_t> PacketPeer::get_packet_array() {
	Vector<uint8_t> result;
	last_packet_error = get_packet_bytes(result);
	return result;
}

void PacketPeer::set_encode_buffer_max_size(int p_max_size) {
	ERR_FAIL_COND_MSG(p_max_size < 1024, "Max encode buffer must be at least 1024 bytes");
	ERR_FAIL_COND_MSG(p_max_size > 256 * 1024 * 1024, "Max encode buffer cannot exceed 256 MiB");
	encode_buffer_max_size = int(next_power_of_2(uint32_t(p_max_size)));
	encode_buffer.clear();
}

Variant PacketPeer::_bnd_get_var(bool p_allow_objects) {
	Variant value;
	const Error err = get_var(value, p_allow_objects);
	ERR_FAIL_COND_V(err != OK, Variant());
	return value;
}

void PacketPeer::_bind_methods() {
	ClassDB::bind_method("get_var", &PacketPeer::_bnd_get_var, false);
	ClassDB::bind_method("put_var", &PacketPeer::put_var, false);
	ClassDB::bind_method("get_packet", &PacketPeer::get_packet_array);
	ClassDB::bind_method("put_packet", &PacketPeer::put_packet_bytes);
	ClassDB::bind_method("get_packet_error", &PacketPeer::get_packet_error);
	ClassDB::bind_method("get_available_packet_count", &PacketPeer::get_available_packet_count);
	ClassDB::bind_method("get_encode_buffer_max_size", &PacketPeer::get_encode_buffer_max_size);
	ClassDB::bind_method("set_encode_buffer_max_size", &PacketPeer::set_encode_buffer_max_size);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "encode_buffer_max_size"),
						  "set_encode_buffer_max_size", "get_encode_buffer_max_size");
}
