// Decompression into a growing vector, for streams whose plain size is not
// stored with them. The output grows one step at a time and the bound is checked
// after every step, so a small stream that expands without end stops at the
// bound instead of exhausting memory.

#include "core/io/compression.h"

#include "core/error/error_macros.h"
#include "core/io/zip_io.h"
#include "core/templates/vector.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <cstring>

int64_t Compression::max_decompressed_size = int64_t(256) * 1024 * 1024;

namespace compression_dynamic_local {

constexpr int64_t GROWTH_STEP = 16384;

// Grows r_dst by one step; false when it would pass the bound or cannot grow.
bool grow_output(Vector<uint8_t> *r_dst, int64_t p_max) {
	const int64_t target = r_dst->size() + GROWTH_STEP;
	if (p_max >= 0 && target - GROWTH_STEP > p_max) {
		return false;
	}
	return r_dst->resize(target) == OK;
}

int finish(Vector<uint8_t> *r_dst, int64_t p_total, int64_t p_max, int p_error) {
	if (p_error != Z_OK || (p_max >= 0 && p_total > p_max) || r_dst->resize(p_total) != OK) {
		r_dst->clear();
		return p_error != Z_OK ? p_error : Z_BUF_ERROR;
	}
	return Z_OK;
}

int inflate_dynamic(Vector<uint8_t> *r_dst, int64_t p_max, const uint8_t *p_src, int64_t p_src_size,
					int p_window_bits) {
	ERR_FAIL_COND_V(p_src_size > 0xFFFFFFFF, Z_BUF_ERROR);
	z_stream strm;
	memset(&strm, 0, sizeof(strm));
	strm.zalloc = zipio_alloc;
	strm.zfree = zipio_free;
	if (inflateInit2(&strm, p_window_bits) != Z_OK) {
		return Z_STREAM_ERROR;
	}
	strm.next_in = const_cast<Bytef *>(p_src);
	strm.avail_in = uInt(p_src_size);
	int err = Z_OK;
	int64_t total = 0;
	while (err != Z_STREAM_END) {
		if (!grow_output(r_dst, p_max)) {
			err = Z_MEM_ERROR;
			break;
		}
		strm.next_out = r_dst->ptrw() + total;
		strm.avail_out = uInt(GROWTH_STEP);
		err = inflate(&strm, Z_SYNC_FLUSH);
		total = int64_t(strm.total_out);
		if (err != Z_OK && err != Z_STREAM_END) {
			if (strm.msg) {
				WARN_PRINT(strm.msg);
			}
			break;
		}
		if (err == Z_OK && strm.avail_in == 0 && strm.avail_out != 0) {
			// The input ran out before the stream's end.
			err = Z_DATA_ERROR;
			break;
		}
	}
	inflateEnd(&strm);
	return finish(r_dst, total, p_max, err == Z_STREAM_END ? Z_OK : err);
}

int brotli_dynamic(Vector<uint8_t> *r_dst, int64_t p_max, const uint8_t *p_src, int64_t p_src_size) {
	BrotliDecoderState *state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
	ERR_FAIL_NULL_V(state, Z_MEM_ERROR);
	size_t available_in = size_t(p_src_size);
	const uint8_t *next_in = p_src;
	size_t total = 0;
	BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
	int err = Z_OK;
	while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
		if (!grow_output(r_dst, p_max)) {
			err = Z_MEM_ERROR;
			break;
		}
		size_t available_out = size_t(GROWTH_STEP);
		uint8_t *next_out = r_dst->ptrw() + total;
		result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, &total);
	}
	if (err == Z_OK && result != BROTLI_DECODER_RESULT_SUCCESS) {
		if (result == BROTLI_DECODER_RESULT_ERROR) {
			ERR_PRINT(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state)));
		}
		err = Z_DATA_ERROR;
	}
	BrotliDecoderDestroyInstance(state);
	return finish(r_dst, int64_t(total), p_max, err);
}

} // namespace compression_dynamic_local

int Compression::decompress_dynamic(Vector<uint8_t> *r_dst_vect, int64_t p_max_dst_size, const uint8_t *p_src,
									int64_t p_src_size, Mode p_mode) {
	using namespace compression_dynamic_local;
	ERR_FAIL_NULL_V(r_dst_vect, Z_MEM_ERROR);
	r_dst_vect->clear();
	ERR_FAIL_COND_V(p_src_size <= 0, Z_DATA_ERROR);
	if (p_mode == MODE_BROTLI) {
		return brotli_dynamic(r_dst_vect, p_max_dst_size, p_src, p_src_size);
	}
	ERR_FAIL_COND_V_MSG(p_mode != MODE_DEFLATE && p_mode != MODE_GZIP, Z_ERRNO,
						"Dynamic decompression is only supported with gzip, DEFLATE, and Brotli compression methods.");
	return inflate_dynamic(r_dst_vect, p_max_dst_size, p_src, p_src_size, p_mode == MODE_DEFLATE ? 15 : 31);
}
