#pragma once

// PacketPeerStream: packets over any byte stream. Each packet travels as a
// 4-byte little-endian length and its payload; incoming bytes are collected,
// never waiting, into a power-of-two ring from which whole packets are cut.
// Buffers are sized at creation and by the setters, never per packet. One
// thread at a time; no locks.

#include "core/io/packet_peer.h"
#include "core/io/stream_peer.h"
#include "core/templates/ring_buffer.h"
#include "core/templates/vector.h"

class PacketPeerStream : public PacketPeer {
	ZVCLASS(PacketPeerStream, PacketPeer);

	Ref<StreamPeer> peer;
	RingBuffer<uint8_t> ring_buffer;
	Vector<uint8_t> input_buffer;
	Vector<uint8_t> output_buffer;

	Error _poll_buffer();

protected:
	static void _bind_methods();

public:
	// Largest buffer, as a power of two: 16 MiB per buffer. The setting and the
	// setters are bounded by it, since a shift of 31 or more overflows the sizes.
	static constexpr int MAX_BUFFER_PO2 = 24;
	// The setting's own lower bound: 256-byte buffers.
	static constexpr int MIN_BUFFER_PO2 = 8;

	int get_available_packet_count() const override;
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	int get_max_packet_size() const override { return int(output_buffer.size()) - 4; }

	void set_stream_peer(const Ref<StreamPeer> &p_peer);
	Ref<StreamPeer> get_stream_peer() const { return peer; }
	void set_input_buffer_max_size(int p_max_size);
	void set_output_buffer_max_size(int p_max_size);
	int get_input_buffer_max_size() const { return int(input_buffer.size()) - 4; }
	int get_output_buffer_max_size() const { return int(output_buffer.size()) - 4; }

	PacketPeerStream();
};
