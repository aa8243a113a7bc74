// Loading images from encoded buffers through the codec hook slots. Image
// names no codec: each module fills its slots at start-up, and an empty slot
// fails cleanly here.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

Error Image::_load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader) {
	const int buffer_size = int(p_array.size());
	ERR_FAIL_COND_V(buffer_size == 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_NULL_V(p_loader, ERR_INVALID_PARAMETER);
	const Ref<Image> image = p_loader(p_array.ptr(), buffer_size);
	ERR_FAIL_COND_V(image.is_null(), ERR_PARSE_ERROR);
	copy_internals_from(image);
	return OK;
}

Error Image::load_png_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _png_mem_loader_func);
}

Error Image::load_jpg_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _jpg_mem_loader_func);
}

Error Image::load_webp_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _webp_mem_loader_func);
}

Error Image::load_tga_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_tga_mem_loader_func, ERR_UNAVAILABLE,
						"The TGA module isn't enabled. Recompile the Zorva editor or export template binary with the "
						"`module_tga_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _tga_mem_loader_func);
}

Error Image::load_bmp_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_bmp_mem_loader_func, ERR_UNAVAILABLE,
						"The BMP module isn't enabled. Recompile the Zorva editor or export template binary with the "
						"`module_bmp_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _bmp_mem_loader_func);
}

Error Image::load_dds_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_dds_mem_loader_func, ERR_UNAVAILABLE,
						"The DDS module isn't enabled. Recompile the Zorva editor or export template binary with the "
						"`module_dds_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _dds_mem_loader_func);
}

Error Image::load_ktx_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_ktx_mem_loader_func, ERR_UNAVAILABLE,
						"The KTX module isn't enabled. Recompile the Zorva editor or export template binary with the "
						"`module_ktx_enabled=yes` SCons option.");
	return _load_from_buffer(p_array, _ktx_mem_loader_func);
}

Error Image::load_exr_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_exr_mem_loader_func, ERR_UNAVAILABLE,
						"The TinyEXR module isn't enabled. Recompile the Zorva editor or export template binary with "
						"the `tinyexr_export_templates=yes` SCons option.");
	return _load_from_buffer(p_array, _exr_mem_loader_func);
}

Error Image::load_svg_from_buffer(const Vector<uint8_t> &p_array, float p_scale) {
	ERR_FAIL_NULL_V_MSG(_svg_scalable_mem_loader_func, ERR_UNAVAILABLE,
						"The SVG module isn't enabled. Recompile the Zorva editor or export template binary with the "
						"`module_svg_enabled=yes` SCons option.");
	const int buffer_size = int(p_array.size());
	ERR_FAIL_COND_V(buffer_size == 0, ERR_INVALID_PARAMETER);
	const Ref<Image> image = _svg_scalable_mem_loader_func(p_array.ptr(), buffer_size, p_scale);
	ERR_FAIL_COND_V(image.is_null(), ERR_PARSE_ERROR);
	copy_internals_from(image);
	return OK;
}

Error Image::load_svg_from_string(const String &p_svg_str, float p_scale) {
	const CharString utf8 = p_svg_str.utf8();
	Vector<uint8_t> bytes;
	bytes.resize(utf8.length());
	for (int i = 0; i < utf8.length(); i++) {
		bytes.set(i, uint8_t(utf8[i]));
	}
	return load_svg_from_buffer(bytes, p_scale);
}

bool Image::has_decompressor_for_tag(const String &p_format_tag) {
	if (p_format_tag == "s3tc") {
		return _image_decompress_bc_func != nullptr;
	}
	if (p_format_tag == "bptc") {
		return _image_decompress_bptc_func != nullptr;
	}
	if (p_format_tag == "etc2") {
		return _image_decompress_etc2_func != nullptr;
	}
	if (p_format_tag == "astc") {
		return _image_decompress_astc_func != nullptr;
	}
	return false;
}

Image::Image(const uint8_t *p_mem, int p_len) {
	const ImageMemLoadFunc loaders[3] = {_png_mem_loader_func, _jpg_mem_loader_func, _webp_mem_loader_func};
	for (const ImageMemLoadFunc loader : loaders) {
		if (loader && data.is_empty()) {
			copy_internals_from(loader(p_mem, p_len));
		}
	}
}
