#pragma once

// PacketPeer: an endpoint that sends and receives whole packets, in arrival
// order, never part of one. Derived peers supply four primitives; the byte
// vector and value forms are built on them. A value travels as one packet
// holding its binary encoding, built in a per-peer buffer that grows in powers
// of two up to a cap and is reused. Objects are decoded only when the caller
// allows them. A peer is used by one thread at a time.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class Variant;

class PacketPeer : public RefCounted {
	ZVCLASS(PacketPeer, RefCounted);

	Error last_packet_error = OK;
	int encode_buffer_max_size = 8 * 1024 * 1024;
	Vector<uint8_t> encode_buffer;

	Variant _bnd_get_var(bool p_allow_objects);

protected:
	static void _bind_methods();

public:
	virtual int get_available_packet_count() const = 0;
	// The bytes belong to the peer and stay valid until its next operation.
	virtual Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) = 0;
	virtual Error put_packet(const uint8_t *p_buffer, int p_buffer_size) = 0;
	virtual int get_max_packet_size() const = 0;

	// Leaves r_buffer untouched on an error.
	virtual Error get_packet_bytes(Vector<uint8_t> &r_buffer);
	// An empty vector sends nothing.
	virtual Error put_packet_bytes(const Vector<uint8_t> &p_buffer);
	// The next packet decoded as one value.
	virtual Error get_var(Variant &r_variant, bool p_allow_objects = false);
	// The value encoded and sent as one packet; ERR_OUT_OF_MEMORY, reported,
	// when its encoding is larger than the encode buffer's cap.
	virtual Error put_var(const Variant &p_variant, bool p_full_objects = false);

	// Script-level packet read: records its result for get_packet_error and
	// returns an empty array on an error.
	Vector<uint8_t> get_packet_array();
	Error get_packet_error() const { return last_packet_error; }

	// Rounded up to a power of two within 1 KiB..256 MiB (out of range is
	// reported and ignored); releases the encode buffer.
	void set_encode_buffer_max_size(int p_max_size);
	int get_encode_buffer_max_size() const { return encode_buffer_max_size; }
	// The encode buffer's current size.
	int get_encode_buffer_size() const { return int(encode_buffer.size()); }
};
