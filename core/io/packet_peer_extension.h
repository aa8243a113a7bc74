#pragma once

// PacketPeerExtension: a packet peer whose four primitives come from outside
// the engine's code, from a script attached to the object or from a native
// extension class derived from it. Each primitive calls its hook (the
// primitive's name with a leading underscore): the script first, then the
// extension's implementation, looked up once per object and cached; without
// either, the packet primitives fail and the counts answer 0, each reported
// once per process. No locks: a peer is used by one thread at a time.

#include "core/io/packet_peer.h"

class PacketPeerExtension : public PacketPeer {
	ZVCLASS(PacketPeerExtension, PacketPeer);

	enum VirtualSlot {
		SLOT_get_packet,
		SLOT_put_packet,
		SLOT_get_available_packet_count,
		SLOT_get_max_packet_size,
		SLOT_COUNT,
	};
	mutable void *virtual_slots[SLOT_COUNT] = {};

public:
	// The hook dispatches: true when a script or the extension answered.
	bool _zvvirtual__get_packet_call(Error *r_ret, const void *r_buffer, const void *r_buffer_size) const;
	bool _zvvirtual__put_packet_call(Error *r_ret, const void *p_buffer, int p_buffer_size) const;
	bool _zvvirtual__get_available_packet_count_call(int *r_ret) const;
	bool _zvvirtual__get_max_packet_size_call(int *r_ret) const;

	int get_available_packet_count() const override;
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	int get_max_packet_size() const override;
};
