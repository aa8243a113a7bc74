// Questions about an image's content.

#include "core/io/image.h"

#include "core/string/ustring.h"

#include <cstring>

Image::AlphaMode Image::detect_alpha() const {
	if (data.size() == 0) {
		return ALPHA_NONE;
	}
	if (format == FORMAT_DXT3 || format == FORMAT_DXT5) {
		return ALPHA_BLEND;
	}
	if (format != FORMAT_LA8 && format != FORMAT_RGBA8) {
		return ALPHA_NONE;
	}
	// Alphas of 254 and 255 count as opaque, 0 and 1 as cut out.
	const int px = get_format_pixel_size(format);
	const int64_t count = int64_t(width) * height;
	const uint8_t *alpha = data.ptr() + px - 1;
	bool bit = false;
	for (int64_t i = 0; i < count; i++) {
		const uint8_t a = alpha[i * px];
		if (a >= 2 && a <= 253) {
			return ALPHA_BLEND;
		}
		bit = bit || a <= 1;
	}
	return bit ? ALPHA_BIT : ALPHA_NONE;
}

bool Image::is_invisible() const {
	if (data.is_empty()) {
		return true;
	}
	int alpha_ofs;
	int alpha_size;
	switch (format) {
		case FORMAT_LA8:
			alpha_ofs = 1, alpha_size = 1;
			break;
		case FORMAT_RGBA8:
			alpha_ofs = 3, alpha_size = 1;
			break;
		case FORMAT_RGBA4444:
			alpha_ofs = 0, alpha_size = 0; // low 4 bits of the first byte
			break;
		case FORMAT_RGBAF:
			alpha_ofs = 12, alpha_size = 4;
			break;
		case FORMAT_RGBAH:
		case FORMAT_RGBA16:
		case FORMAT_RGBA16I:
			alpha_ofs = 6, alpha_size = 2;
			break;
		default:
			return false;
	}
	const int px = get_format_pixel_size(format);
	const int64_t count = int64_t(width) * height;
	const uint8_t *bytes = data.ptr();
	for (int64_t i = 0; i < count; i++) {
		const uint8_t *a = bytes + i * px + alpha_ofs;
		if (alpha_size == 0) {
			if (a[0] & 0x0F) {
				return false;
			}
			continue;
		}
		uint32_t bits = 0;
		memcpy(&bits, a, size_t(alpha_size));
		// A negative zero counts as zero for the float and half formats.
		if (format == FORMAT_RGBAF) {
			bits &= 0x7FFFFFFF;
		} else if (format == FORMAT_RGBAH) {
			bits &= 0x7FFF;
		}
		if (bits != 0) {
			return false;
		}
	}
	return true;
}

Image::Image3DValidateError Image::validate_3d_image(Format p_format, int p_width, int p_height, int p_depth,
													 bool p_mipmaps, const Vector<Ref<Image>> &p_images) {
	int index = 0;
	int w = p_width, h = p_height, d = p_depth;
	while (true) {
		for (int i = 0; i < d; i++) {
			if (index >= p_images.size()) {
				return VALIDATE_3D_ERR_MISSING_IMAGES;
			}
			const Ref<Image> &image = p_images[index];
			if (image.is_null() || image->is_empty()) {
				return VALIDATE_3D_ERR_IMAGE_EMPTY;
			}
			if (image->get_format() != p_format) {
				return VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH;
			}
			if (image->get_width() != w || image->get_height() != h) {
				return VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH;
			}
			if (image->has_mipmaps()) {
				return VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS;
			}
			index++;
		}
		if (!p_mipmaps || (w == 1 && h == 1 && d == 1)) {
			break;
		}
		w = MAX(w / 2, 1);
		h = MAX(h / 2, 1);
		d = MAX(d / 2, 1);
	}
	return index == p_images.size() ? VALIDATE_3D_OK : VALIDATE_3D_ERR_EXTRA_IMAGES;
}

String Image::get_3d_image_validation_error_text(Image3DValidateError p_error) {
	static const char *const TEXTS[] = {"Ok",
										"Empty Image found",
										"Missing Images",
										"Too many Images",
										"Image size mismatch",
										"Image format mismatch",
										"Image has included mipmaps"};
	if (int(p_error) < 0 || int(p_error) > VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS) {
		return String();
	}
	return TEXTS[p_error];
}
