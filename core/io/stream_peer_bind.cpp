// What scripts and extensions see of StreamPeer: the primitives over byte
// arrays, the typed methods and the byte-order property, in registration order.

#include "core/io/stream_peer.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/array.h"

namespace stream_peer_bind_local {

Array error_and(Error p_error, const Variant &p_value) {
	Array result;
	result.push_back(p_error);
	result.push_back(p_value);
	return result;
}

// A zeroed buffer of exactly p_bytes bytes, or false (a negative count
// included). Bytes a failed read leaves untouched read as zero, never as old
// heap contents.
bool allocate(Vector<uint8_t> &r_buffer, int p_bytes) {
	if (p_bytes < 0 || r_buffer.resize(p_bytes) != OK || r_buffer.size() != p_bytes) {
		return false;
	}
	r_buffer.fill(0);
	return true;
}

} // namespace stream_peer_bind_local

Error StreamPeer::_bnd_put_data(const Vector<uint8_t> &p_data) {
	if (p_data.is_empty()) {
		return OK;
	}
	return put_data(p_data.ptr(), int(p_data.size()));
}

Array StreamPeer::_bnd_put_partial_data(const Vector<uint8_t> &p_data) {
	if (p_data.is_empty()) {
		return stream_peer_bind_local::error_and(OK, 0);
	}
	int sent = 0;
	const Error err = put_partial_data(p_data.ptr(), int(p_data.size()), sent);
	return stream_peer_bind_local::error_and(err, err == OK ? sent : 0);
}

Array StreamPeer::_bnd_get_data(int p_bytes) {
	Vector<uint8_t> data;
	if (!stream_peer_bind_local::allocate(data, p_bytes)) {
		return stream_peer_bind_local::error_and(ERR_OUT_OF_MEMORY, Vector<uint8_t>());
	}
	const Error err = get_data(data.ptrw(), p_bytes);
	return stream_peer_bind_local::error_and(err, data);
}

Array StreamPeer::_bnd_get_partial_data(int p_bytes) {
	Vector<uint8_t> data;
	if (!stream_peer_bind_local::allocate(data, p_bytes)) {
		return stream_peer_bind_local::error_and(ERR_OUT_OF_MEMORY, Vector<uint8_t>());
	}
	int received = 0;
	const Error err = get_partial_data(data.ptrw(), p_bytes, received);
	if (err != OK) {
		data.clear();
	} else if (received != p_bytes) {
		data.resize(received);
	}
	return stream_peer_bind_local::error_and(err, data);
}

void StreamPeer::_bind_methods() {
	ClassDB::bind_method("put_data", &StreamPeer::_bnd_put_data);
	ClassDB::bind_method("put_partial_data", &StreamPeer::_bnd_put_partial_data);
	ClassDB::bind_method("get_data", &StreamPeer::_bnd_get_data);
	ClassDB::bind_method("get_partial_data", &StreamPeer::_bnd_get_partial_data);
	ClassDB::bind_method("get_available_bytes", &StreamPeer::get_available_bytes);
	ClassDB::bind_method("set_big_endian", &StreamPeer::set_big_endian);
	ClassDB::bind_method("is_big_endian_enabled", &StreamPeer::is_big_endian_enabled);

	ClassDB::bind_method("put_8", &StreamPeer::put_8);
	ClassDB::bind_method("put_u8", &StreamPeer::put_u8);
	ClassDB::bind_method("put_16", &StreamPeer::put_16);
	ClassDB::bind_method("put_u16", &StreamPeer::put_u16);
	ClassDB::bind_method("put_32", &StreamPeer::put_32);
	ClassDB::bind_method("put_u32", &StreamPeer::put_u32);
	ClassDB::bind_method("put_64", &StreamPeer::put_64);
	ClassDB::bind_method("put_u64", &StreamPeer::put_u64);
	ClassDB::bind_method("put_half", &StreamPeer::put_half);
	ClassDB::bind_method("put_float", &StreamPeer::put_float);
	ClassDB::bind_method("put_double", &StreamPeer::put_double);
	ClassDB::bind_method("put_string", &StreamPeer::put_string);
	ClassDB::bind_method("put_utf8_string", &StreamPeer::put_utf8_string);
	ClassDB::bind_method("put_var", &StreamPeer::put_var, false);

	ClassDB::bind_method("get_8", &StreamPeer::get_8);
	ClassDB::bind_method("get_u8", &StreamPeer::get_u8);
	ClassDB::bind_method("get_16", &StreamPeer::get_16);
	ClassDB::bind_method("get_u16", &StreamPeer::get_u16);
	ClassDB::bind_method("get_32", &StreamPeer::get_32);
	ClassDB::bind_method("get_u32", &StreamPeer::get_u32);
	ClassDB::bind_method("get_64", &StreamPeer::get_64);
	ClassDB::bind_method("get_u64", &StreamPeer::get_u64);
	ClassDB::bind_method("get_half", &StreamPeer::get_half);
	ClassDB::bind_method("get_float", &StreamPeer::get_float);
	ClassDB::bind_method("get_double", &StreamPeer::get_double);
	ClassDB::bind_method("get_string", &StreamPeer::get_string, -1);
	ClassDB::bind_method("get_utf8_string", &StreamPeer::get_utf8_string, -1);
	ClassDB::bind_method("get_var", &StreamPeer::get_var, false);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian",
						  "is_big_endian_enabled");
}
