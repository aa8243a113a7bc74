#pragma once

// StreamPeerExtension: a stream peer whose five primitives come from outside
// the engine's code, from a script attached to the object or from a native
// extension class derived from it. Each primitive calls its hook (the
// primitive's name with a leading underscore): the script first, then the
// extension's implementation, looked up once per object and cached; without
// either, the data primitives fail and get_available_bytes answers 0, each
// reported once per process. No locks: a peer is used by one thread at a time.

#include "core/io/stream_peer.h"

class StreamPeerExtension : public StreamPeer {
	ZVCLASS(StreamPeerExtension, StreamPeer);

	enum VirtualSlot {
		SLOT_put_data,
		SLOT_put_partial_data,
		SLOT_get_data,
		SLOT_get_partial_data,
		SLOT_get_available_bytes,
		SLOT_COUNT,
	};
	mutable void *virtual_slots[SLOT_COUNT] = {};

public:
	// The hook dispatches: true when a script or the extension answered.
	bool _zvvirtual__put_data_call(Error *r_ret, const void *p_data, int p_bytes, const void *r_sent) const;
	bool _zvvirtual__put_partial_data_call(Error *r_ret, const void *p_data, int p_bytes, const void *r_sent) const;
	bool _zvvirtual__get_data_call(Error *r_ret, const void *p_buffer, int p_bytes, const void *r_received) const;
	bool _zvvirtual__get_partial_data_call(Error *r_ret, const void *p_buffer, int p_bytes,
										   const void *r_received) const;
	bool _zvvirtual__get_available_bytes_call(int *r_ret) const;

	Error put_data(const uint8_t *p_data, int p_bytes) override;
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	Error get_data(uint8_t *p_buffer, int p_bytes) override;
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	int get_available_bytes() const override;
};
