#include "core/io/stream_peer_gzip.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/memory.h"

#include <zlib.h>

namespace stream_peer_gzip_local {

voidpf zlib_alloc(voidpf p_opaque, uInt p_items, uInt p_size) {
	(void)p_opaque;
	return Memory::alloc_static_zeroed(size_t(p_items) * size_t(p_size));
}

void zlib_free(voidpf p_opaque, voidpf p_address) {
	(void)p_opaque;
	Memory::free_static(p_address);
}

z_stream *stream_of(void *p_ctx) {
	return static_cast<z_stream *>(p_ctx);
}

} // namespace stream_peer_gzip_local

using namespace stream_peer_gzip_local;

StreamPeerGZIP::StreamPeerGZIP() = default;

StreamPeerGZIP::~StreamPeerGZIP() {
	end_stream();
}

void StreamPeerGZIP::end_stream() {
	if (ctx == nullptr) {
		return;
	}
	if (compressing) {
		deflateEnd(stream_of(ctx));
	} else {
		inflateEnd(stream_of(ctx));
	}
	memdelete(stream_of(ctx));
	ctx = nullptr;
}

Error StreamPeerGZIP::_start(bool p_compress, bool p_deflate_format, int p_buffer_size) {
	ERR_FAIL_COND_V(ctx != nullptr, ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V_MSG(p_buffer_size <= 0, ERR_INVALID_PARAMETER,
						"Invalid buffer size. It should be a positive integer.");
	ring.clear();
	scratch.clear();
	compressing = p_compress;
	// The smallest power of two not below the size.
	int power = 0;
	while ((uint32_t(1) << power) < uint32_t(p_buffer_size)) {
		power++;
	}
	ring.resize(power);
	ring.clear();
	scratch.resize(1024);
	z_stream *stream = memnew(z_stream);
	*stream = z_stream();
	stream->zalloc = zlib_alloc;
	stream->zfree = zlib_free;
	ctx = stream;
	const int window_bits = p_deflate_format ? 15 : 31;
	const int err =
			compressing ? deflateInit2(stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY)
						: inflateInit2(stream, window_bits);
	ERR_FAIL_COND_V(err != 0, FAILED);
	return OK;
}

Error StreamPeerGZIP::start_compression(bool p_deflate_format, int p_buffer_size) {
	return _start(true, p_deflate_format, p_buffer_size);
}

Error StreamPeerGZIP::start_decompression(bool p_deflate_format, int p_buffer_size) {
	return _start(false, p_deflate_format, p_buffer_size);
}

Error StreamPeerGZIP::_process(uint8_t *p_dst, int p_dst_size, const uint8_t *p_src, int p_src_size, int &r_consumed,
							   int &r_produced, bool p_close) {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	z_stream *stream = stream_of(ctx);
	stream->next_in = const_cast<Bytef *>(p_src);
	stream->avail_in = uInt(p_src_size);
	stream->next_out = p_dst;
	stream->avail_out = uInt(p_dst_size);
	if (compressing) {
		const int err = deflate(stream, p_close ? Z_FINISH : Z_NO_FLUSH);
		ERR_FAIL_COND_V(err != (p_close ? 1 : 0), FAILED);
	} else {
		const int err = inflate(stream, p_close ? Z_FINISH : Z_NO_FLUSH);
		ERR_FAIL_COND_V(err != 0 && err != 1, FAILED);
	}
	r_produced = p_dst_size - int(stream->avail_out);
	r_consumed = p_src_size - int(stream->avail_in);
	return OK;
}

Error StreamPeerGZIP::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	ERR_FAIL_NULL_V(ctx, ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	if (scratch.size() < p_bytes) {
		scratch.resize(p_bytes);
	}
	r_sent = 0;
	while (r_sent < p_bytes && ring.space_left() > MIN_FREE_FOR_STEP) {
		const int limit = MIN(int(scratch.size()), ring.space_left());
		int consumed = 0;
		int produced = 0;
		const Error err = _process(scratch.ptrw(), limit, p_data + r_sent, p_bytes - r_sent, consumed, produced, false);
		if (err != OK) {
			return err;
		}
		r_sent += consumed;
		if (consumed == 0 && produced == 0) {
			return OK;
		}
		const int wrote = ring.write(scratch.ptr(), produced);
		ERR_FAIL_COND_V(wrote != produced, ERR_BUG);
	}
	return OK;
}

Error StreamPeerGZIP::put_data(const uint8_t *p_data, int p_bytes) {
	int wrote = 0;
	const Error err = put_partial_data(p_data, p_bytes, wrote);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(p_bytes != wrote, ERR_OUT_OF_MEMORY);
	return OK;
}

Error StreamPeerGZIP::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	r_received = MIN(p_bytes, ring.data_left());
	if (r_received == 0) {
		return OK;
	}
	const int received = ring.read(p_buffer, r_received);
	ERR_FAIL_COND_V(received != r_received, ERR_BUG);
	return OK;
}

Error StreamPeerGZIP::get_data(uint8_t *p_buffer, int p_bytes) {
	int received = 0;
	const Error err = get_partial_data(p_buffer, p_bytes, received);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(p_bytes != received, ERR_UNAVAILABLE);
	return OK;
}

Error StreamPeerGZIP::finish() {
	ERR_FAIL_COND_V(!ctx || !compressing, ERR_UNAVAILABLE);
	// Deflate may hold more than one step's worth of output: each step goes
	// into the ring before the next, so nothing is dropped on the way.
	z_stream *stream = stream_of(ctx);
	while (true) {
		const int limit = MIN(int(scratch.size()), ring.space_left());
		if (limit == 0) {
			return ERR_BUSY;
		}
		stream->next_in = nullptr;
		stream->avail_in = 0;
		stream->next_out = scratch.ptrw();
		stream->avail_out = uInt(limit);
		const int err = deflate(stream, Z_FINISH);
		ERR_FAIL_COND_V(err != Z_STREAM_END && err != Z_OK && err != Z_BUF_ERROR, FAILED);
		const int produced = limit - int(stream->avail_out);
		ring.write(scratch.ptr(), produced);
		if (err == Z_STREAM_END) {
			return OK;
		}
		ERR_FAIL_COND_V(produced == 0, FAILED);
	}
}

void StreamPeerGZIP::clear() {
	end_stream();
	ring.clear();
	scratch.clear();
}

void StreamPeerGZIP::_bind_methods() {
	ClassDB::bind_method("start_compression", &StreamPeerGZIP::start_compression, false, 65535);
	ClassDB::bind_method("start_decompression", &StreamPeerGZIP::start_decompression, false, 65535);
	ClassDB::bind_method("finish", &StreamPeerGZIP::finish);
	ClassDB::bind_method("clear", &StreamPeerGZIP::clear);
}
