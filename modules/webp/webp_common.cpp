#include "modules/webp/webp_common.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>

namespace webp_common_local {

// A project setting, or its registered default while no settings exist.
Variant setting_or(const char *p_name, const Variant &p_default) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(p_name)) {
		return p_default;
	}
	return settings->get_setting_with_override(p_name);
}

bool features_fit(const WebPBitstreamFeatures &p_features) {
	return p_features.width > 0 && p_features.height > 0 && p_features.width <= Image::MAX_WIDTH &&
		   p_features.height <= Image::MAX_HEIGHT && int64_t(p_features.width) * p_features.height <= Image::MAX_PIXELS;
}

// Decodes into a fresh byte vector; false when libwebp fails.
bool decode_pixels(const uint8_t *p_buffer, int p_len, const WebPBitstreamFeatures &p_features,
				   Vector<uint8_t> &r_pixels) {
	const int64_t channels = p_features.has_alpha ? 4 : 3;
	const int64_t size = channels * p_features.width * p_features.height;
	if (r_pixels.resize(size) != OK) {
		return false;
	}
	const int stride = int(channels * p_features.width);
	const uint8_t *result = p_features.has_alpha
									? WebPDecodeRGBAInto(p_buffer, size_t(p_len), r_pixels.ptrw(), size_t(size), stride)
									: WebPDecodeRGBInto(p_buffer, size_t(p_len), r_pixels.ptrw(), size_t(size), stride);
	return result != nullptr;
}

} // namespace webp_common_local

using namespace webp_common_local;

Vector<uint8_t> WebPCommon::_webp_lossy_pack(const Ref<Image> &p_image, float p_quality) {
	ERR_FAIL_COND_V(p_image.is_null() || p_image->is_empty(), Vector<uint8_t>());
	return _webp_packer(p_image, CLAMP(p_quality * 100.0f, 0.0f, 100.0f), false);
}

Vector<uint8_t> WebPCommon::_webp_lossless_pack(const Ref<Image> &p_image) {
	ERR_FAIL_COND_V(p_image.is_null() || p_image->is_empty(), Vector<uint8_t>());
	const float quality =
			float(double(setting_or("rendering/textures/webp_compression/lossless_compression_factor", 25)));
	return _webp_packer(p_image, CLAMP(quality, 0.0f, 100.0f), true);
}

Vector<uint8_t> WebPCommon::_webp_packer(const Ref<Image> &p_image, float p_quality, bool p_lossless) {
	const int compression_method =
			int(int64_t(setting_or("rendering/textures/webp_compression/compression_method", 2)));
	Ref<Image> img = Image::create_from_data(p_image->get_width(), p_image->get_height(), p_image->has_mipmaps(),
											 p_image->get_format(), p_image->get_data());
	if (img->is_compressed()) {
		const Error error = img->decompress();
		ERR_FAIL_COND_V_MSG(error != OK, Vector<uint8_t>(), "Couldn't decompress image.");
	}
	img->convert(img->detect_alpha() != Image::ALPHA_NONE ? Image::FORMAT_RGBA8 : Image::FORMAT_RGB8);
	const Vector<uint8_t> data = img->get_data();

	WebPConfig config;
	WebPPicture pic;
	if (!WebPConfigInit(&config) || !WebPPictureInit(&pic)) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "WebP packing failed.");
	}
	WebPMemoryWriter wrt;
	WebPMemoryWriterInit(&wrt);
	if (p_lossless) {
		config.lossless = 1;
		config.exact = 1;
	}
	config.method = CLAMP(compression_method, 0, 6);
	config.quality = p_quality;
	config.use_sharp_yuv = 1;
	pic.use_argb = 1;
	pic.width = img->get_width();
	pic.height = img->get_height();
	pic.writer = WebPMemoryWrite;
	pic.custom_ptr = &wrt;
	const bool rgb = img->get_format() == Image::FORMAT_RGB8;
	bool success = rgb ? WebPPictureImportRGB(&pic, data.ptr(), 3 * img->get_width())
					   : WebPPictureImportRGBA(&pic, data.ptr(), 4 * img->get_width());
	if (success) {
		success = WebPEncode(&config, &pic);
	}
	WebPPictureFree(&pic);
	Vector<uint8_t> dst;
	if (success && dst.resize(int64_t(wrt.size)) == OK) {
		memcpy(dst.ptrw(), wrt.mem, wrt.size);
	} else {
		success = false;
	}
	WebPMemoryWriterClear(&wrt);
	if (!success) {
		ERR_FAIL_V_MSG(Vector<uint8_t>(), "WebP packing failed.");
	}
	return dst;
}

Ref<Image> WebPCommon::_webp_unpack(const Vector<uint8_t> &p_buffer) {
	const int64_t size = p_buffer.size();
	ERR_FAIL_COND_V(size <= 0, Ref<Image>());
	// A buffer too short for the signature is checked as zero bytes, never read past its end.
	const uint8_t too_short[12] = {};
	const uint8_t *r = size >= 12 ? p_buffer.ptr() : too_short;
	ERR_FAIL_COND_V(r[0] != 'R' || r[1] != 'I' || r[2] != 'F' || r[3] != 'F' || r[8] != 'W' || r[9] != 'E' ||
							r[10] != 'B' || r[11] != 'P',
					Ref<Image>());
	WebPBitstreamFeatures features;
	if (size > INT32_MAX || WebPGetFeatures(r, size_t(size), &features) != VP8_STATUS_OK || !features_fit(features)) {
		ERR_FAIL_V_MSG(Ref<Image>(), "Error unpacking WebP image.");
	}
	Vector<uint8_t> dst_image;
	const bool errdec = !decode_pixels(r, int(size), features, dst_image);
	ERR_FAIL_COND_V_MSG(errdec, Ref<Image>(), "Failed decoding WebP image.");
	return Image::create_from_data(features.width, features.height, false,
								   features.has_alpha ? Image::FORMAT_RGBA8 : Image::FORMAT_RGB8, dst_image);
}

Error WebPCommon::webp_load_image_from_buffer(Image *p_image, const uint8_t *p_buffer, int p_buffer_len) {
	ERR_FAIL_NULL_V(p_image, ERR_INVALID_PARAMETER);
	WebPBitstreamFeatures features;
	if (!p_buffer || p_buffer_len <= 0 || WebPGetFeatures(p_buffer, size_t(p_buffer_len), &features) != VP8_STATUS_OK ||
		!features_fit(features)) {
		ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	Vector<uint8_t> dst_image;
	const bool errdec = !decode_pixels(p_buffer, p_buffer_len, features, dst_image);
	ERR_FAIL_COND_V_MSG(errdec, ERR_FILE_CORRUPT, "Failed decoding WebP image.");
	p_image->initialize_data(features.width, features.height, false,
							 features.has_alpha ? Image::FORMAT_RGBA8 : Image::FORMAT_RGB8, dst_image);
	return OK;
}
