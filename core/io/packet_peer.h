#pragma once

// PacketPeer: an endpoint that sends and receives whole packets, in arrival
// order, never part of one. Derived peers supply four primitives; the byte
// vector forms are built on them. A peer is used by one thread at a time.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class PacketPeer : public RefCounted {
	ZVCLASS(PacketPeer, RefCounted);

	Error last_packet_error = OK;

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

	// Script-level packet read: records its result for get_packet_error and
	// returns an empty array on an error.
	Vector<uint8_t> get_packet_array();
	Error get_packet_error() const { return last_packet_error; }
};
