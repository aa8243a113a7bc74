// Rectangle copy, blend and fill on level 0, the region cut-out and the used
// rectangle. Copies move raw bytes; blends go through the per-format colour
// rules; fills convert the colour once and replicate it by doubling copies.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/rect2i.h"

#include <cstring>

bool Image::clip_blit_rects(const Rect2i &p_src_rect, const Vector2i &p_dest, int p_src_w, int p_src_h, int p_dst_w,
							int p_dst_h, Rect2i &r_src, Vector2i &r_dest) {
	int64_t sx = p_src_rect.position.x, sy = p_src_rect.position.y;
	int64_t sw = p_src_rect.size.x, sh = p_src_rect.size.y;
	int64_t dx = p_dest.x, dy = p_dest.y;
	if (sx < 0) {
		dx -= sx, sw += sx, sx = 0;
	}
	if (sy < 0) {
		dy -= sy, sh += sy, sy = 0;
	}
	if (dx < 0) {
		sx -= dx, sw += dx, dx = 0;
	}
	if (dy < 0) {
		sy -= dy, sh += dy, dy = 0;
	}
	const int64_t w = MAX(int64_t(0), MIN(sw, MIN(p_src_w - sx, p_dst_w - dx)));
	const int64_t h = MAX(int64_t(0), MIN(sh, MIN(p_src_h - sy, p_dst_h - dy)));
	if (w < 1 || h < 1) {
		return false;
	}
	r_src = Rect2i(int32_t(sx), int32_t(sy), int32_t(w), int32_t(h));
	r_dest = Vector2i(int32_t(dx), int32_t(dy));
	return true;
}

void Image::blit_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Vector2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blit_rect an image: invalid source Image object.");
	_blit_rect(p_src.ptr(), p_src_rect, p_dest);
}

void Image::_blit_rect(const Image *p_src, const Rect2i &p_src_rect, const Vector2i &p_dest) {
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot blit_rect in compressed image formats.");
	Rect2i src;
	Vector2i dest;
	if (!clip_blit_rects(p_src_rect, p_dest, p_src->width, p_src->height, width, height, src, dest)) {
		return;
	}
	// Held before writing: the source may be this image, sharing the bytes.
	const Vector<uint8_t> src_data = p_src->data;
	const int src_width = p_src->width;
	uint8_t *dst = data.ptrw();
	const uint8_t *from = src_data.ptr();
	const int64_t ps = get_format_pixel_size(format);
	if (src.size.x == src_width && src_width == width && src.position.x == 0 && dest.x == 0) {
		memmove(dst + int64_t(dest.y) * width * ps, from + int64_t(src.position.y) * src_width * ps,
				size_t(int64_t(src.size.x) * src.size.y * ps));
		return;
	}
	for (int r = 0; r < src.size.y; r++) {
		memmove(dst + (int64_t(dest.y + r) * width + dest.x) * ps,
				from + (int64_t(src.position.y + r) * src_width + src.position.x) * ps, size_t(src.size.x * ps));
	}
}

void Image::_check_mask_args(const Ref<Image> &p_src, const Ref<Image> &p_mask, bool &r_valid) const {
	r_valid = false;
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	const int64_t maskdsize = p_mask->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(maskdsize == 0);
	ERR_FAIL_COND_MSG(p_src->width != p_mask->width, "Source image width is different from mask width.");
	ERR_FAIL_COND_MSG(p_src->height != p_mask->height, "Source image height is different from mask height.");
	ERR_FAIL_COND(format != p_src->format);
	// Block data has no per-pixel bytes to select or blend.
	ERR_FAIL_COND_MSG(is_compressed() || p_mask->is_compressed(),
					  "Cannot blit or blend with a mask in compressed image formats.");
	r_valid = true;
}

void Image::blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect,
						   const Vector2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blit_rect_mask an image: invalid source Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "Cannot blit_rect_mask an image: invalid mask Image object.");
	bool valid;
	_check_mask_args(p_src, p_mask, valid);
	if (!valid) {
		return;
	}
	Rect2i src;
	Vector2i dest;
	if (!clip_blit_rects(p_src_rect, p_dest, p_src->width, p_src->height, width, height, src, dest)) {
		return;
	}
	const Ref<Image> source = p_src;
	const Vector<uint8_t> src_data = p_src->data;
	const int64_t ps = get_format_pixel_size(format);
	uint8_t *dst = data.ptrw();
	for (int j = 0; j < src.size.y; j++) {
		for (int i = 0; i < src.size.x; i++) {
			const int sx = src.position.x + i;
			const int sy = src.position.y + j;
			if (p_mask->get_pixel(sx, sy).a == 0.0f) {
				continue;
			}
			memcpy(dst + (int64_t(dest.y + j) * width + dest.x + i) * ps,
				   src_data.ptr() + (int64_t(sy) * source->width + sx) * ps, size_t(ps));
		}
	}
}

void Image::_blend_pixel(int p_x, int p_y, const Color &p_src) {
	const Color d = get_pixel(p_x, p_y);
	Color out;
	out.a = d.a * (1.0f - p_src.a) + p_src.a;
	if (out.a != 0.0f) {
		out.r = (d.r * d.a * (1.0f - p_src.a) + p_src.r * p_src.a) / out.a;
		out.g = (d.g * d.a * (1.0f - p_src.a) + p_src.g * p_src.a) / out.a;
		out.b = (d.b * d.a * (1.0f - p_src.a) + p_src.b * p_src.a) / out.a;
	} else {
		out = Color(0, 0, 0, 0);
	}
	set_pixel(p_x, p_y, out);
}

void Image::blend_rect(const Ref<Image> &p_src, const Rect2i &p_src_rect, const Vector2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blend_rect an image: invalid source Image object.");
	const int64_t dsize = data.size();
	const int64_t srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);
	Rect2i src;
	Vector2i dest;
	if (!clip_blit_rects(p_src_rect, p_dest, p_src->width, p_src->height, width, height, src, dest)) {
		return;
	}
	const Ref<Image> source = p_src;
	for (int i = 0; i < src.size.y; i++) {
		for (int j = 0; j < src.size.x; j++) {
			const Color s = source->get_pixel(src.position.x + j, src.position.y + i);
			if (s.a != 0.0f) {
				_blend_pixel(dest.x + j, dest.y + i, s);
			}
		}
	}
}

void Image::blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2i &p_src_rect,
							const Vector2i &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "Cannot blend_rect_mask an image: invalid source Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "Cannot blend_rect_mask an image: invalid mask Image object.");
	bool valid;
	_check_mask_args(p_src, p_mask, valid);
	if (!valid) {
		return;
	}
	Rect2i src;
	Vector2i dest;
	if (!clip_blit_rects(p_src_rect, p_dest, p_src->width, p_src->height, width, height, src, dest)) {
		return;
	}
	const Ref<Image> source = p_src;
	for (int j = 0; j < src.size.y; j++) {
		for (int i = 0; i < src.size.x; i++) {
			const int sx = src.position.x + i;
			const int sy = src.position.y + j;
			if (p_mask->get_pixel(sx, sy).a == 0.0f) {
				continue;
			}
			const Color s = source->get_pixel(sx, sy);
			if (s.a != 0.0f) {
				_blend_pixel(dest.x + i, dest.y + j, s);
			}
		}
	}
}

void Image::_fill_pixels(int64_t p_first, int64_t p_count, const Color &p_color) {
	const int64_t ps = get_format_pixel_size(format);
	uint8_t *start = data.ptrw() + p_first * ps;
	_set_color_at_ofs(start, 0, p_color);
	int64_t k = 1;
	while (2 * k <= p_count) {
		memcpy(start + k * ps, start, size_t(k * ps));
		k *= 2;
	}
	if (k < p_count) {
		memcpy(start + k * ps, start, size_t((p_count - k) * ps));
	}
}

void Image::fill(const Color &p_color) {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot fill in compressed image formats.");
	_fill_pixels(0, data.size() / get_format_pixel_size(format), p_color);
}

void Image::fill_rect(const Rect2i &p_rect, const Color &p_color) {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot fill rect in compressed image formats.");
	const Rect2i r = p_rect.abs().intersection(Rect2i(0, 0, width, height));
	if (!r.has_area()) {
		return;
	}
	const int64_t ps = get_format_pixel_size(format);
	const int64_t first = int64_t(r.position.y) * width + r.position.x;
	if (r.size.x == width) {
		_fill_pixels(first, int64_t(width) * r.size.y, p_color);
		return;
	}
	_fill_pixels(first, r.size.x, p_color);
	uint8_t *bytes = data.ptrw();
	for (int y = 1; y < r.size.y; y++) {
		memcpy(bytes + (first + int64_t(y) * width) * ps, bytes + first * ps, size_t(r.size.x * ps));
	}
}

Ref<Image> Image::get_region(const Rect2i &p_region) const {
	Ref<Image> region = create_empty(p_region.size.x, p_region.size.y, mipmaps, format);
	region->_blit_rect(this, p_region, Vector2i(0, 0));
	return region;
}

Rect2i Image::get_used_rect() const {
	if (format != FORMAT_LA8 && format != FORMAT_RGBA8 && format != FORMAT_RGBA4444 && format != FORMAT_RGB565 &&
		format != FORMAT_RGBAF && format != FORMAT_RGBAH) {
		return Rect2i(0, 0, width, height);
	}
	if (data.is_empty()) {
		return Rect2i();
	}
	int minx = 0xFFFFFF, miny = 0xFFFFFFF;
	int maxx = -1, maxy = -1;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			if (!(_get_color_at_ofs(data.ptr(), uint32_t(int64_t(y) * width + x)).a > 0.0f)) {
				continue;
			}
			minx = MIN(minx, x);
			miny = MIN(miny, y);
			maxx = MAX(maxx, x);
			maxy = MAX(maxy, y);
		}
	}
	if (maxx == -1) {
		return Rect2i();
	}
	return Rect2i(minx, miny, maxx - minx + 1, maxy - miny + 1);
}
