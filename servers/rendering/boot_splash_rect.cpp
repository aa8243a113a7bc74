#include "servers/rendering/boot_splash_rect.h"

#include <cmath>

namespace boot_splash_rect_local {

// The image across the window's width, centred vertically (may overflow, never rounded).
void fit_width(Rect2 &r_rect, float p_iw, float p_ih, float p_sw, float p_sh) {
	r_rect.size.x = p_sw;
	r_rect.size.y = p_sw * p_ih / p_iw;
	r_rect.position.y = (p_sh - r_rect.size.y) / 2;
}

void fit_height(Rect2 &r_rect, float p_iw, float p_ih, float p_sw, float p_sh) {
	r_rect.size.y = p_sh;
	r_rect.size.x = p_sh * p_iw / p_ih;
	r_rect.position.x = (p_sw - r_rect.size.x) / 2;
}

} // namespace boot_splash_rect_local

using namespace boot_splash_rect_local;
using namespace RenderingServerEnums;

Rect2 get_boot_image_rect(const Vector2 &p_image_size, const Vector2 &p_window_size, SplashStretchMode p_stretch_mode) {
	const float iw = p_image_size.x, ih = p_image_size.y;
	const float sw = p_window_size.x, sh = p_window_size.y;
	Rect2 rect;
	switch (uint32_t(p_stretch_mode)) {
		case SPLASH_STRETCH_MODE_DISABLED:
			rect.size = p_image_size;
			rect.position = Vector2(std::floor((sw - iw) / 2), std::floor((sh - ih) / 2));
			break;
		case SPLASH_STRETCH_MODE_KEEP:
			if (sw > sh) {
				fit_height(rect, iw, ih, sw, sh);
			} else {
				fit_width(rect, iw, ih, sw, sh);
			}
			break;
		case SPLASH_STRETCH_MODE_KEEP_WIDTH:
			fit_width(rect, iw, ih, sw, sh);
			break;
		case SPLASH_STRETCH_MODE_KEEP_HEIGHT:
			fit_height(rect, iw, ih, sw, sh);
			break;
		case SPLASH_STRETCH_MODE_COVER:
			if (double(sw) / double(sh) > double(iw / ih)) {
				fit_width(rect, iw, ih, sw, sh);
			} else {
				fit_height(rect, iw, ih, sw, sh);
			}
			break;
		case SPLASH_STRETCH_MODE_IGNORE:
			rect.size = p_window_size;
			break;
		default:
			break;
	}
	return rect;
}
