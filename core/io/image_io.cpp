// Loading image files through the loader registry, saving through the writer
// hooks and block decompression through the decompressor hooks.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_loader.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

Error Image::load(const String &p_path) {
	return ImageLoader::load_image(p_path, Ref<Image>(this));
}

Ref<Image> Image::load_from_file(const String &p_path) {
	Ref<Image> image;
	image.instantiate();
	const Error err = ImageLoader::load_image(p_path, image);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Image>(), vformat("Failed to load image. Error %d", err));
	return image;
}

Error Image::save_png(const String &p_path) const {
	if (!save_png_func) {
		return ERR_UNAVAILABLE;
	}
	return save_png_func(p_path, Ref<Image>(const_cast<Image *>(this)));
}

Vector<uint8_t> Image::save_png_to_buffer() const {
	if (!save_png_buffer_func) {
		return Vector<uint8_t>();
	}
	return save_png_buffer_func(Ref<Image>(const_cast<Image *>(this)));
}

Error Image::save_jpg(const String &p_path, float p_quality) const {
	if (!save_jpg_func) {
		return ERR_UNAVAILABLE;
	}
	return save_jpg_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Vector<uint8_t> Image::save_jpg_to_buffer(float p_quality) const {
	if (!save_jpg_buffer_func) {
		return Vector<uint8_t>();
	}
	return save_jpg_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Error Image::save_exr(const String &p_path, bool p_grayscale, bool p_clamp_negative, float p_max_value) const {
	if (!save_exr_func) {
		return ERR_UNAVAILABLE;
	}
	return save_exr_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_grayscale, p_clamp_negative, p_max_value);
}

Vector<uint8_t> Image::save_exr_to_buffer(bool p_grayscale, bool p_clamp_negative, float p_max_value) const {
	if (!save_exr_buffer_func) {
		return Vector<uint8_t>();
	}
	return save_exr_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_grayscale, p_clamp_negative, p_max_value);
}

Error Image::save_dds(const String &p_path) const {
	if (!save_dds_func) {
		return ERR_UNAVAILABLE;
	}
	return save_dds_func(p_path, Ref<Image>(const_cast<Image *>(this)));
}

Vector<uint8_t> Image::save_dds_to_buffer() const {
	if (!save_dds_buffer_func) {
		return Vector<uint8_t>();
	}
	return save_dds_buffer_func(Ref<Image>(const_cast<Image *>(this)));
}

Error Image::save_webp(const String &p_path, bool p_lossy, float p_quality) const {
	if (!save_webp_func) {
		return ERR_UNAVAILABLE;
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), ERR_INVALID_PARAMETER,
						vformat("The WebP lossy quality was set to %f, which is not valid. WebP lossy quality must be "
								"between 0.0 and 1.0 (inclusive).",
								p_quality));
	return save_webp_func(p_path, Ref<Image>(const_cast<Image *>(this)), p_lossy, p_quality);
}

Vector<uint8_t> Image::save_webp_to_buffer(bool p_lossy, float p_quality) const {
	if (!save_webp_buffer_func) {
		return Vector<uint8_t>();
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), Vector<uint8_t>(),
						vformat("The WebP lossy quality was set to %f, which is not valid. WebP lossy quality must be "
								"between 0.0 and 1.0 (inclusive).",
								p_quality));
	return save_webp_buffer_func(Ref<Image>(const_cast<Image *>(this)), p_lossy, p_quality);
}

Error Image::decompress() {
	ImageDecompressFunc func = nullptr;
	if (format >= FORMAT_DXT1 && format <= FORMAT_RGTC_RG) {
		func = _image_decompress_bc_func;
	} else if (format == FORMAT_DXT5_RA_AS_RG) {
		func = _image_decompress_bc_func;
	} else if (format >= FORMAT_BPTC_RGBA && format <= FORMAT_BPTC_RGBFU) {
		func = _image_decompress_bptc_func;
	} else if (format == FORMAT_ETC) {
		func = _image_decompress_etc1_func;
	} else if (format >= FORMAT_ETC2_R11 && format <= FORMAT_ETC2_RA_AS_RG) {
		func = _image_decompress_etc2_func;
	} else if (format >= FORMAT_ASTC_4x4 && format <= FORMAT_ASTC_8x8_HDR) {
		func = _image_decompress_astc_func;
	}
	if (!func) {
		return ERR_UNAVAILABLE;
	}
	func(this);
	// A decompressor that could not decode leaves the image compressed.
	return is_compressed() ? ERR_UNAVAILABLE : OK;
}
