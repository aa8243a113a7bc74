#include "core/io/stream_peer_buffer.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/memory.h"

#include <cstring>

Error StreamPeerBuffer::put_data(const uint8_t *p_data, int p_bytes) {
	if (p_bytes <= 0 || !p_data) {
		return OK;
	}
	const int64_t end = int64_t(pointer) + p_bytes;
	ERR_FAIL_COND_V(end > INT32_MAX, ERR_OUT_OF_MEMORY);
	if (end > data.size()) {
		ERR_FAIL_COND_V(data.resize(end) != OK, ERR_OUT_OF_MEMORY);
	}
	memcpy(data.ptrw() + pointer, p_data, size_t(p_bytes));
	pointer += p_bytes;
	return OK;
}

Error StreamPeerBuffer::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	r_sent = p_bytes;
	return put_data(p_data, p_bytes);
}

Error StreamPeerBuffer::get_data(uint8_t *p_buffer, int p_bytes) {
	int received = 0;
	get_partial_data(p_buffer, p_bytes, received);
	return received == p_bytes ? OK : ERR_INVALID_PARAMETER;
}

Error StreamPeerBuffer::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	r_received = 0;
	if (p_bytes <= 0) {
		return OK;
	}
	if (int64_t(pointer) + p_bytes > data.size()) {
		r_received = int(data.size() - pointer);
		if (r_received <= 0) {
			r_received = 0;
			return OK;
		}
	} else {
		r_received = p_bytes;
	}
	memcpy(p_buffer, data.ptr() + pointer, size_t(r_received));
	pointer += r_received;
	return OK;
}

int StreamPeerBuffer::get_available_bytes() const {
	return int(data.size() - pointer);
}

void StreamPeerBuffer::seek(int p_pos) {
	ERR_FAIL_COND(p_pos < 0);
	ERR_FAIL_COND(p_pos > data.size());
	pointer = p_pos;
}

void StreamPeerBuffer::resize(int p_size) {
	data.resize(p_size);
}

void StreamPeerBuffer::set_data_array(const Vector<uint8_t> &p_data) {
	data = p_data;
	pointer = 0;
}

void StreamPeerBuffer::clear() {
	data.clear();
	pointer = 0;
}

Ref<StreamPeerBuffer> StreamPeerBuffer::duplicate() const {
	Ref<StreamPeerBuffer> copy(memnew(StreamPeerBuffer));
	copy->data = data;
	return copy;
}

void StreamPeerBuffer::_bind_methods() {
	ClassDB::bind_method("seek", &StreamPeerBuffer::seek);
	ClassDB::bind_method("get_size", &StreamPeerBuffer::get_size);
	ClassDB::bind_method("get_position", &StreamPeerBuffer::get_position);
	ClassDB::bind_method("resize", &StreamPeerBuffer::resize);
	ClassDB::bind_method("set_data_array", &StreamPeerBuffer::set_data_array);
	ClassDB::bind_method("get_data_array", &StreamPeerBuffer::get_data_array);
	ClassDB::bind_method("clear", &StreamPeerBuffer::clear);
	ClassDB::bind_method("duplicate", &StreamPeerBuffer::duplicate);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::PACKED_BYTE_ARRAY, "data_array"), "set_data_array",
						  "get_data_array");
}
