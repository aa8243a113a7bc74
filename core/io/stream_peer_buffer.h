#pragma once

// StreamPeerBuffer: a stream over a byte array in memory, with one cursor
// shared by reads and writes. Writes overwrite in place and grow the array
// at the end; reads past the end deliver what is left. The array is shared
// copy-on-write with callers of set_data_array/get_data_array/duplicate.
// The buffer holds at most 2^31 - 1 bytes. Not thread-safe.

#include "core/io/stream_peer.h"
#include "core/templates/vector.h"

class StreamPeerBuffer : public StreamPeer {
	ZVCLASS(StreamPeerBuffer, StreamPeer);

	Vector<uint8_t> data;
	int pointer = 0;

protected:
	static void _bind_methods();

public:
	Error put_data(const uint8_t *p_data, int p_bytes) override;
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	Error get_data(uint8_t *p_buffer, int p_bytes) override;
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	int get_available_bytes() const override;

	void seek(int p_pos);
	int get_size() const { return int(data.size()); }
	int get_position() const { return pointer; }
	// Leaves the cursor where it is, possibly past the new end.
	void resize(int p_size);

	void set_data_array(const Vector<uint8_t> &p_data);
	Vector<uint8_t> get_data_array() const { return data; }
	void clear();
	// Shares the bytes; the copy starts at position 0, little-endian.
	Ref<StreamPeerBuffer> duplicate() const;
};
