// Block compression dispatch. Image holds no compressor: a module may fill the
// compressor slots; until one does, every mode ends in ERR_UNAVAILABLE.

#include "core/io/image.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

namespace image_compress_local {

// The project may forbid the GPU compressors; they are allowed while no project exists.
bool gpu_allowed() {
	const char *key = "rendering/textures/vram_compression/compress_with_gpu";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	return !settings || !settings->has_setting(key) || bool(settings->get_setting_with_override(key));
}

} // namespace image_compress_local

Error Image::compress(CompressMode p_mode, CompressSource p_source, ASTCFormat p_astc_format) {
	ERR_FAIL_INDEX_V_MSG(p_mode, COMPRESS_MAX, ERR_INVALID_PARAMETER, "Invalid compress mode.");
	ERR_FAIL_INDEX_V_MSG(p_source, COMPRESS_SOURCE_MAX, ERR_INVALID_PARAMETER, "Invalid compress source.");
	return _compress_from_channels(p_mode, detect_used_channels(p_source), p_astc_format);
}

Error Image::_compress_from_channels(CompressMode p_mode, UsedChannels p_channels, ASTCFormat p_astc_format) {
	ERR_FAIL_COND_V(data.is_empty(), ERR_INVALID_DATA);
	if (image_compress_local::gpu_allowed()) {
		if (p_mode == COMPRESS_S3TC && _image_compress_bc_gpu_func &&
			_image_compress_bc_gpu_func(this, p_channels) == OK) {
			return OK;
		}
		if (p_mode == COMPRESS_BPTC && format >= FORMAT_RF && format <= FORMAT_RGBE9995 &&
			_image_compress_bptc_gpu_func && _image_compress_bptc_gpu_func(this, p_channels, false) == OK) {
			return OK;
		}
	}
	switch (p_mode) {
		case COMPRESS_S3TC:
			ERR_FAIL_NULL_V(_image_compress_bc_func, ERR_UNAVAILABLE);
			_image_compress_bc_func(this, p_channels);
			break;
		case COMPRESS_ETC:
			ERR_FAIL_NULL_V(_image_compress_etc1_func, ERR_UNAVAILABLE);
			_image_compress_etc1_func(this);
			break;
		case COMPRESS_ETC2:
			ERR_FAIL_NULL_V(_image_compress_etc2_func, ERR_UNAVAILABLE);
			_image_compress_etc2_func(this, p_channels);
			break;
		case COMPRESS_BPTC:
			ERR_FAIL_NULL_V(_image_compress_bptc_func, ERR_UNAVAILABLE);
			_image_compress_bptc_func(this, p_channels, false);
			break;
		case COMPRESS_ASTC:
			ERR_FAIL_NULL_V(_image_compress_astc_func, ERR_UNAVAILABLE);
			_image_compress_astc_func(this, p_astc_format);
			break;
		case COMPRESS_MAX:
			ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}
	return OK;
}
