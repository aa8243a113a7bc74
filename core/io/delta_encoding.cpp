#include "core/io/delta_encoding.h"

#include "core/error/error_macros.h"
#include "core/variant/variant.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <cstring>

namespace delta_encoding_local {

constexpr char DELTA_MAGIC[4] = {'Z', 'V', 'D', 'L'};

String zstd_error_text(const char *p_step, size_t p_result) {
	return vformat("%s Zstandard reported error code %d: \"%s\".", p_step, int(ZSTD_getErrorCode(p_result)),
				   ZSTD_getErrorName(p_result));
}

// Frees the decompression context on every path out of the decoder.
struct DecompressionContext {
	ZSTD_DCtx *dctx = ZSTD_createDCtx();
	~DecompressionContext() { ZSTD_freeDCtx(dctx); }
};

} // namespace delta_encoding_local

Error DeltaEncoding::decode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_delta,
								  Vector<uint8_t> &r_new_data) {
	using namespace delta_encoding_local;
	ERR_FAIL_COND_V_MSG(p_delta.size() < DELTA_HEADER_SIZE, ERR_INVALID_DATA,
						vformat("Failed to decode delta. File size (%d) is too small.", p_delta.size()));
	const uint8_t *magic = p_delta.ptr();
	ERR_FAIL_COND_V_MSG(memcmp(magic, DELTA_MAGIC, 4) != 0, ERR_FILE_CORRUPT,
						"Failed to decode delta. Header is invalid.");
	const uint8_t version = p_delta[4];
	ERR_FAIL_COND_V_MSG(
			version != DELTA_VERSION_NUMBER, ERR_FILE_UNRECOGNIZED,
			vformat("Failed to decode delta. Expected version %d but found %d.", DELTA_VERSION_NUMBER, version));

	const uint8_t *frame = p_delta.ptr() + DELTA_HEADER_SIZE;
	const size_t frame_size = size_t(p_delta.size() - DELTA_HEADER_SIZE);
	size_t zstd_result = size_t(ZSTD_getFrameContentSize(frame, frame_size));
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED,
						zstd_error_text("Failed to decode delta. Unable to find decompressed size.", zstd_result));
	ERR_FAIL_COND_V(r_new_data.resize(int64_t(zstd_result)) != OK, ERR_OUT_OF_MEMORY);

	DecompressionContext context;
	ERR_FAIL_NULL_V(context.dctx, ERR_OUT_OF_MEMORY);
	zstd_result = ZSTD_DCtx_refPrefix(context.dctx, p_old_data.ptr(), size_t(p_old_data.size()));
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED,
						zstd_error_text("Failed to decode delta. Setting prefix dictionary failed.", zstd_result));
	zstd_result = ZSTD_decompressDCtx(context.dctx, r_new_data.ptrw(), size_t(r_new_data.size()), frame, frame_size);
	ERR_FAIL_COND_V_MSG(ZSTD_isError(zstd_result), FAILED,
						zstd_error_text("Failed to decode delta. Decompression failed.", zstd_result));
	ERR_FAIL_COND_V(zstd_result != (size_t)r_new_data.size(), ERR_FILE_CORRUPT);
	return OK;
}
