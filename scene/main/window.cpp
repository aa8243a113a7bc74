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

void Window::set_default_canvas_item_texture_filter(int p_filter) {
	ERR_FAIL_INDEX(p_filter, DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_MAX);
	texture_filter = DefaultCanvasItemTextureFilter(p_filter);
}

void Window::set_default_canvas_item_texture_repeat(int p_repeat) {
	ERR_FAIL_INDEX(p_repeat, DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_MAX);
	texture_repeat = DefaultCanvasItemTextureRepeat(p_repeat);
}
