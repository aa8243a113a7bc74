#include "scene/main/window.h"

void Window::set_content_scale_size(const Vector2i &p_size) {
	ERR_FAIL_COND(p_size.x < 0);
	ERR_FAIL_COND(p_size.y < 0);
	content_scale_size = p_size;
}

void Window::set_content_scale_factor(float p_factor) {
	ERR_FAIL_COND(p_factor <= 0);
	content_scale_factor = p_factor;
}
