#pragma once

// Compression: whole-buffer compression and decompression in one call.
//
// Modes: FastLZ, Deflate (zlib wrapper), Zstandard, GZip and Brotli (decoding
// only). Callers size the destination with get_max_compressed_buffer_size before
// compressing and pass the exact or largest plain size when decompressing.
// FastLZ, Deflate and GZip are limited to buffers under 2 GiB. The tuning values
// are process-wide and set from the project settings once they are loaded.
// Compression may run on any thread; Zstandard decompression shares one context
// under one lock.

#include <cstdint>

template <typename T>
class Vector;

class Compression {
public:
	// The most bytes a decompression of outside data may produce when its caller
	// sets no smaller bound: the cap of decompress_dynamic without a maximum and
	// of the byte array's decompress. 256 MiB unless the engine sets another.
	static int64_t max_decompressed_size;
	static bool zstd_long_distance_matching;
	static int zstd_level;
	static int zstd_window_log_size;
	static int zlib_level;
	static int gzip_level;

	enum Mode : int32_t {
		MODE_FASTLZ,
		MODE_DEFLATE,
		MODE_ZSTD,
		MODE_GZIP,
		MODE_BROTLI,
	};

	// Bytes written to p_dst, or -1.
	static int64_t compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode = MODE_ZSTD);
	// The worst-case compressed size of p_src_size bytes, or -1.
	static int64_t get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode = MODE_ZSTD);
	// Bytes written to p_dst (at most p_dst_max_size), or -1.
	static int64_t decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size,
							  Mode p_mode = MODE_ZSTD);
	// Decodes a Deflate, GZip or Brotli stream of unknown plain size into
	// r_dst_vect, growing it 16 KiB at a time; fails once the output passes
	// p_max_dst_size (a negative maximum means no bound). OK, or an error with
	// r_dst_vect left empty.
	static int decompress_dynamic(Vector<uint8_t> *r_dst_vect, int64_t p_max_dst_size, const uint8_t *p_src,
								  int64_t p_src_size, Mode p_mode);
	// Frees the shared Zstandard context; called when the core shuts down.
	static void cleanup();
};
