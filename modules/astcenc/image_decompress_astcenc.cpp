#include "modules/astcenc/image_decompress_astcenc.h"

#include "core/error/error_macros.h"
#include "core/io/image.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <astcenc.h>

namespace image_decompress_astcenc_local {

struct ASTCSettings {
	int block = 4;
	bool hdr = false;
};

bool settings_for(Image::Format p_format, ASTCSettings &r_settings) {
	switch (p_format) {
		case Image::FORMAT_ASTC_4x4:
			r_settings = {4, false};
			return true;
		case Image::FORMAT_ASTC_4x4_HDR:
			r_settings = {4, true};
			return true;
		case Image::FORMAT_ASTC_8x8:
			r_settings = {8, false};
			return true;
		case Image::FORMAT_ASTC_8x8_HDR:
			r_settings = {8, true};
			return true;
		default:
			return false;
	}
}

// Decodes every level into p_dst; false after reporting the first failure.
bool decode_levels(astcenc_context *p_context, const Image *p_image, bool p_hdr, Vector<uint8_t> &p_dst) {
	const Image::Format target = p_hdr ? Image::FORMAT_RGBAH : Image::FORMAT_RGBA8;
	const int levels = p_image->get_mipmap_count();
	const Vector<uint8_t> src = p_image->get_data();
	const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
	for (int i = 0; i <= levels; i++) {
		int w = 0, h = 0;
		const int64_t src_ofs = p_image->get_mipmap_offset(i);
		const int64_t src_end = i < levels ? p_image->get_mipmap_offset(i + 1) : src.size();
		const int64_t dst_ofs = Image::get_image_mipmap_offset_and_dimensions(p_image->get_width(),
																			  p_image->get_height(), target, i, w, h);
		ERR_FAIL_COND_V(dst_ofs % 8 != 0, false);
		void *slice = p_dst.ptrw() + dst_ofs;
		astcenc_image image = {uint32_t(w), uint32_t(h), 1, p_hdr ? ASTCENC_TYPE_F16 : ASTCENC_TYPE_U8, &slice};
		const astcenc_error status = astcenc_decompress_image(p_context, src.ptr() + src_ofs, size_t(src_end - src_ofs),
															  &image, &swizzle, 0);
		ERR_FAIL_COND_V_MSG(status != ASTCENC_SUCCESS, false,
							vformat("astcenc: ASTC decompression failed: %s.", astcenc_get_error_string(status)));
		astcenc_decompress_reset(p_context);
	}
	return true;
}

} // namespace image_decompress_astcenc_local

using namespace image_decompress_astcenc_local;

void _decompress_astc(Image *p_image) {
	// The clock is read only for the verbose timing line.
	const bool verbose = is_print_verbose_enabled();
	const uint64_t start = verbose ? OS::get_singleton()->get_ticks_msec() : 0;
	ASTCSettings settings;
	ERR_FAIL_COND_MSG(!settings_for(p_image->get_format(), settings),
					  vformat("astcenc: Cannot decompress Image with a non-ASTC format: %s.",
							  Image::get_format_name(p_image->get_format())));
	const astcenc_profile profile = settings.hdr ? ASTCENC_PRF_HDR : ASTCENC_PRF_LDR;
	astcenc_config config;
	astcenc_error status = astcenc_config_init(profile, settings.block, settings.block, 1, ASTCENC_PRE_MEDIUM,
											   ASTCENC_FLG_DECOMPRESS_ONLY, &config);
	ERR_FAIL_COND_MSG(status != ASTCENC_SUCCESS,
					  vformat("astcenc: Configuration initialization failed: %s.", astcenc_get_error_string(status)));
	astcenc_context *context = nullptr;
	status = astcenc_context_alloc(&config, 1, &context);
	ERR_FAIL_COND_MSG(status != ASTCENC_SUCCESS,
					  vformat("astcenc: Context allocation failed: %s.", astcenc_get_error_string(status)));
	const Image::Format target = settings.hdr ? Image::FORMAT_RGBAH : Image::FORMAT_RGBA8;
	const int width = p_image->get_width(), height = p_image->get_height();
	const bool mipmaps = p_image->has_mipmaps();
	Vector<uint8_t> dst;
	// A level that fails leaves the image compressed: never half-decoded data.
	const bool decoded = dst.resize(Image::get_image_data_size(width, height, target, mipmaps)) == OK &&
						 decode_levels(context, p_image, settings.hdr, dst);
	astcenc_context_free(context);
	if (decoded) {
		p_image->initialize_data(width, height, mipmaps, target, dst);
	}
	if (verbose) {
		print_line(
				vformat("astcenc: Decompression took %d ms.", int64_t(OS::get_singleton()->get_ticks_msec() - start)));
	}
}
