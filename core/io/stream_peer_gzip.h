#pragma once

// StreamPeerGZIP: a stream peer that runs every byte written into it through
// zlib and keeps the result for reading: write plain bytes and read them
// compressed, or write compressed bytes and read them plain. GZip by default,
// or the zlib-wrapped format ("Deflate"); the format is never guessed from the
// data. Output waits in a fixed ring sized at start; input is refused while
// 1024 bytes or fewer of it are free, so a writer and a reader alternate.
// No locks: one thread at a time.

#include "core/io/stream_peer.h"
#include "core/templates/ring_buffer.h"
#include "core/templates/vector.h"

class StreamPeerGZIP : public StreamPeer {
	ZVCLASS(StreamPeerGZIP, StreamPeer);

	static constexpr int MIN_FREE_FOR_STEP = 1024;

	void *ctx = nullptr; // the zlib stream, owned
	bool compressing = true;
	RingBuffer<uint8_t> ring;
	Vector<uint8_t> scratch;

	Error _start(bool p_compress, bool p_deflate_format, int p_buffer_size);
	// One zlib step; r_produced bytes land in p_dst.
	Error _process(uint8_t *p_dst, int p_dst_size, const uint8_t *p_src, int p_src_size, int &r_consumed,
				   int &r_produced, bool p_close);
	void end_stream();

protected:
	static void _bind_methods();

public:
	Error start_compression(bool p_deflate_format = false, int p_buffer_size = 65535);
	Error start_decompression(bool p_deflate_format = false, int p_buffer_size = 65535);
	// Ends a compressing stream and makes its tail readable. ERR_BUSY when the
	// ring filled first: read, then call it again to continue.
	Error finish();
	void clear();

	Error put_data(const uint8_t *p_data, int p_bytes) override;
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	Error get_data(uint8_t *p_buffer, int p_bytes) override;
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	int get_available_bytes() const override { return ring.data_left(); }

	StreamPeerGZIP();
	~StreamPeerGZIP() override;
};
