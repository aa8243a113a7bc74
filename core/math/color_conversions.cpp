#include "core/math/color.h"

#include "core/math/color_ok.h"
#include "core/math/math_funcs.h"
#include "core/typedefs.h"

#include <cmath>

namespace {

// What the OKHSL getters report: NaN and negative components read 0, large ones 1.
float ok_component(float p_value) {
	if (Math::is_nan(p_value) || p_value < 0.0f) {
		return 0.0f;
	}
	return MIN(p_value, 1.0f);
}

float clamp_unit(float p_value) {
	return CLAMP(p_value, 0.0f, 1.0f);
}

// The exact curves of the script-visible methods: part of each step is widened to
// 64 bits, as the results are pinned.
float srgb_decode(float p_value) {
	if (p_value < 0.04045f) {
		return (1.0f / 12.92f) * p_value;
	}
	const float base = float((1.0 / (1.0 + 0.055)) * (double(p_value) + 0.055));
	return std::pow(base, 2.4f);
}

float srgb_encode(float p_value) {
	if (p_value < 0.0031308f) {
		return p_value * 12.92f;
	}
	const float power = std::pow(p_value, 1.0f / 2.4f);
	return float((1.0 + 0.055) * double(power) - 0.055);
}

} // namespace

float Color::get_h() const {
	const float max = MAX(r, MAX(g, b));
	const float min = MIN(r, MIN(g, b));
	const float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}
	float h;
	if (r == max) {
		h = (g - b) / delta;
	} else if (g == max) {
		h = 2.0f + (b - r) / delta;
	} else {
		h = 4.0f + (r - g) / delta;
	}
	h /= 6.0f;
	if (h < 0.0f) {
		h += 1.0f;
	}
	return h;
}

float Color::get_s() const {
	const float max = MAX(r, MAX(g, b));
	const float min = MIN(r, MIN(g, b));
	return max == 0.0f ? 0.0f : (max - min) / max;
}

float Color::get_v() const {
	return MAX(r, MAX(g, b));
}

// The hue picks one of six sectors; a negative hue keeps its sign through the
// remainder and lands in the last case.
void Color::set_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	a = p_alpha;
	if (p_s == 0.0f) {
		r = g = b = p_v;
		return;
	}
	const float h6 = Math::fmod(p_h * 6.0f, 6.0f);
	const float sector = Math::floor(h6);
	const float f = h6 - sector;
	const float p = p_v * (1.0f - p_s);
	const float q = p_v * (1.0f - p_s * f);
	const float t = p_v * (1.0f - p_s * (1.0f - f));
	switch (double_to_int32(sector)) {
		case 0:
			r = p_v, g = t, b = p;
			break;
		case 1:
			r = q, g = p_v, b = p;
			break;
		case 2:
			r = p, g = p_v, b = t;
			break;
		case 3:
			r = p, g = q, b = p_v;
			break;
		case 4:
			r = t, g = p, b = p_v;
			break;
		default:
			r = p_v, g = p, b = q;
			break;
	}
}

Color Color::from_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	Color color;
	color.set_hsv(p_h, p_s, p_v, p_alpha);
	return color;
}

void Color::set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	const ColorRGB rgb = okhsl_to_srgb({p_h, p_s, p_l});
	r = clamp_unit(rgb.r);
	g = clamp_unit(rgb.g);
	b = clamp_unit(rgb.b);
	a = clamp_unit(p_alpha);
}

Color Color::from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	Color color;
	color.set_ok_hsl(p_h, p_s, p_l, p_alpha);
	return color;
}

float Color::get_ok_hsl_h() const {
	return ok_component(srgb_to_okhsl({r, g, b}).h);
}

float Color::get_ok_hsl_s() const {
	return ok_component(srgb_to_okhsl({r, g, b}).s);
}

float Color::get_ok_hsl_l() const {
	return ok_component(srgb_to_okhsl({r, g, b}).l);
}

Color Color::srgb_to_linear() const {
	return Color(srgb_decode(r), srgb_decode(g), srgb_decode(b), a);
}

Color Color::linear_to_srgb() const {
	return Color(srgb_encode(r), srgb_encode(g), srgb_encode(b), a);
}
