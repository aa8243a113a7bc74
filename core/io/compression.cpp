#include "core/io/compression.h"

#include "core/error/error_macros.h"
#include "core/io/fastlz.h"
#include "core/io/zip_io.h"
#include "core/os/mutex.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

bool Compression::zstd_long_distance_matching = false;
int Compression::zstd_level = 3;
int Compression::zstd_window_log_size = 27;
int Compression::zlib_level = Z_DEFAULT_COMPRESSION;
int Compression::gzip_level = Z_DEFAULT_COMPRESSION;

namespace compression_local {

constexpr int64_t MAX_32 = 2147483647;
constexpr const char *FASTLZ_COMPRESS_LIMIT =
		"Cannot compress a FastLZ/LZ77 file 2 GiB or larger. LZ77 supports larger files, but FastLZ's implementation "
		"uses C++ `int` so is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *FASTLZ_DECOMPRESS_LIMIT =
		"Cannot decompress a FastLZ/LZ77 file 2 GiB or larger. LZ77 supports larger files, but FastLZ's "
		"implementation uses C++ `int` so is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *ZLIB_COMPRESS_LIMIT =
		"Cannot compress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, and "
		"ZLib's implementation uses C++ `int` so is limited to 2 GiB. Consider using Zstd instead.";
constexpr const char *ZLIB_DECOMPRESS_LIMIT =
		"Cannot decompress a Deflate or GZip file 2 GiB or larger. Deflate and GZip are both limited to 4 GiB, and "
		"ZLib's implementation uses C++ `int` so is limited to 2 GiB. Consider using Zstd instead.";

Mutex zstd_mutex;
ZSTD_DCtx *zstd_dctx = nullptr;
bool zstd_dctx_long_distance = false;
int zstd_dctx_window_log = 0;

bool init_deflate(z_stream &r_strm, int p_level, int p_window_bits) {
	memset(&r_strm, 0, sizeof(r_strm));
	r_strm.zalloc = zipio_alloc;
	r_strm.zfree = zipio_free;
	return deflateInit2(&r_strm, p_level, Z_DEFLATED, p_window_bits, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

} // namespace compression_local

using namespace compression_local;

int64_t Compression::compress(uint8_t *p_dst, const uint8_t *p_src, int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_BROTLI:
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > MAX_32, -1, FASTLZ_COMPRESS_LIMIT);
			if (p_src_size < 16) {
				uint8_t src[16] = {};
				memcpy(src, p_src, size_t(p_src_size));
				return fastlz_compress_level(1, src, 16, p_dst);
			}
			return fastlz_compress_level(p_src_size < 65536 ? 1 : 2, p_src, int(p_src_size), p_dst);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > MAX_32, -1, ZLIB_COMPRESS_LIMIT);
			z_stream strm;
			const int level = p_mode == MODE_DEFLATE ? zlib_level : gzip_level;
			if (!init_deflate(strm, level, p_mode == MODE_DEFLATE ? 15 : 31)) {
				return -1;
			}
			const uLong room = deflateBound(&strm, uLong(p_src_size));
			strm.avail_in = uInt(p_src_size);
			strm.avail_out = uInt(room);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.next_out = p_dst;
			const int err = deflate(&strm, Z_FINISH);
			const int64_t written = int64_t(room) - strm.avail_out;
			deflateEnd(&strm);
			// A deflate that did not finish the stream wrote no complete result.
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return written;
		}
		case MODE_ZSTD: {
			ZSTD_CCtx *cctx = ZSTD_createCCtx();
			ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, zstd_level);
			if (zstd_long_distance_matching) {
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, zstd_window_log_size);
			}
			const size_t max_dst = ZSTD_compressBound(size_t(p_src_size));
			const size_t ret = ZSTD_compress2(cctx, p_dst, max_dst, p_src, size_t(p_src_size));
			ZSTD_freeCCtx(cctx);
			return ZSTD_isError(ret) ? -1 : int64_t(ret);
		}
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::get_max_compressed_buffer_size(int64_t p_src_size, Mode p_mode) {
	switch (p_mode) {
		case MODE_BROTLI:
			ERR_FAIL_V_MSG(-1, "Only brotli decompression is supported.");
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_src_size > MAX_32, -1, FASTLZ_COMPRESS_LIMIT);
			const int64_t ss = p_src_size + p_src_size * 6 / 100;
			return ss < 66 ? 66 : ss;
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_src_size > MAX_32, -1, ZLIB_COMPRESS_LIMIT);
			z_stream strm;
			if (!init_deflate(strm, Z_DEFAULT_COMPRESSION, p_mode == MODE_DEFLATE ? 15 : 31)) {
				return -1;
			}
			const int64_t bound = int64_t(int32_t(deflateBound(&strm, uLong(p_src_size))));
			deflateEnd(&strm);
			return bound;
		}
		case MODE_ZSTD:
			return int64_t(ZSTD_compressBound(size_t(p_src_size)));
	}
	ERR_FAIL_V(-1);
}

int64_t Compression::decompress(uint8_t *p_dst, int64_t p_dst_max_size, const uint8_t *p_src, int64_t p_src_size,
								Mode p_mode) {
	switch (p_mode) {
		case MODE_BROTLI: {
			size_t ret_size = size_t(p_dst_max_size);
			const BrotliDecoderResult res = BrotliDecoderDecompress(size_t(p_src_size), p_src, &ret_size, p_dst);
			ERR_FAIL_COND_V(res != BROTLI_DECODER_RESULT_SUCCESS, -1);
			return int64_t(ret_size);
		}
		case MODE_FASTLZ: {
			ERR_FAIL_COND_V_MSG(p_dst_max_size > MAX_32, -1, FASTLZ_DECOMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size > MAX_32, -1);
			if (p_dst_max_size < 16) {
				// Only what the decoder produced is handed on, never the rest of the scratch area.
				uint8_t dst[16];
				const int ret = fastlz_decompress(p_src, int(p_src_size), dst, 16);
				if (ret <= 0) {
					return ret;
				}
				const int64_t produced = MIN(int64_t(ret), p_dst_max_size);
				memcpy(p_dst, dst, size_t(produced));
				return produced;
			}
			return fastlz_decompress(p_src, int(p_src_size), p_dst, int(p_dst_max_size));
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			ERR_FAIL_COND_V_MSG(p_dst_max_size > MAX_32, -1, ZLIB_DECOMPRESS_LIMIT);
			ERR_FAIL_COND_V(p_src_size > 0xFFFFFFFF, -1);
			z_stream strm;
			memset(&strm, 0, sizeof(strm));
			strm.zalloc = zipio_alloc;
			strm.zfree = zipio_free;
			int err = inflateInit2(&strm, p_mode == MODE_DEFLATE ? 15 : 31);
			ERR_FAIL_COND_V(err != Z_OK, -1);
			strm.avail_in = uInt(p_src_size);
			strm.avail_out = uInt(p_dst_max_size);
			strm.next_in = const_cast<Bytef *>(p_src);
			strm.next_out = p_dst;
			err = inflate(&strm, Z_FINISH);
			const int64_t total = int64_t(strm.total_out);
			inflateEnd(&strm);
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return total;
		}
		case MODE_ZSTD: {
			MutexLock guard(zstd_mutex);
			if (!zstd_dctx || zstd_dctx_long_distance != zstd_long_distance_matching ||
				zstd_dctx_window_log != zstd_window_log_size) {
				ZSTD_freeDCtx(zstd_dctx);
				zstd_dctx = ZSTD_createDCtx();
				if (zstd_long_distance_matching) {
					ZSTD_DCtx_setParameter(zstd_dctx, ZSTD_d_windowLogMax, zstd_window_log_size);
				}
				zstd_dctx_long_distance = zstd_long_distance_matching;
				zstd_dctx_window_log = zstd_window_log_size;
			}
			const size_t ret = ZSTD_decompressDCtx(zstd_dctx, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
			return ZSTD_isError(ret) ? -1 : int64_t(ret);
		}
	}
	ERR_FAIL_V(-1);
}

void Compression::cleanup() {
	MutexLock guard(zstd_mutex);
	ZSTD_freeDCtx(zstd_dctx);
	zstd_dctx = nullptr;
}
