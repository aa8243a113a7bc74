// Questions about an image's content.

#include "core/io/image.h"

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
