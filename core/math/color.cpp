#include "core/math/color.h"

#include "core/math/math_funcs.h"
#include "core/typedefs.h"

#include <bit>
#include <cmath>

namespace {

// The channel scaled, rounded half away from zero and cut to the bits of p_mask.
// Scaled values up to 2^63 keep their exact low bits (a float past 2^31 still has
// some below bit 16); NaN and larger values become INT64_MIN, whose low bits are 0,
// as are those of every float that large.
uint32_t pack_channel(float p_value, float p_scale, uint32_t p_mask) {
	return uint32_t(uint64_t(double_to_int64(Math::round(p_value * p_scale))) & p_mask);
}

uint32_t pack8(float p_high, float p_mid_high, float p_mid_low, float p_low) {
	return (pack_channel(p_high, 255.0f, 0xFF) << 24) | (pack_channel(p_mid_high, 255.0f, 0xFF) << 16) |
		   (pack_channel(p_mid_low, 255.0f, 0xFF) << 8) | pack_channel(p_low, 255.0f, 0xFF);
}

uint64_t pack16(float p_high, float p_mid_high, float p_mid_low, float p_low) {
	return (uint64_t(pack_channel(p_high, 65535.0f, 0xFFFF)) << 48) |
		   (uint64_t(pack_channel(p_mid_high, 65535.0f, 0xFFFF)) << 32) |
		   (uint64_t(pack_channel(p_mid_low, 65535.0f, 0xFFFF)) << 16) | pack_channel(p_low, 65535.0f, 0xFFFF);
}

// A channel for the shared-exponent form: NaN reads 0, so that it cannot spill
// bits into the other fields.
float rgbe_channel(float p_value) {
	return p_value > 0.0f ? MIN(p_value, 65408.0f) : 0.0f;
}

} // namespace

uint32_t Color::to_argb32() const {
	return pack8(a, r, g, b);
}

uint32_t Color::to_abgr32() const {
	return pack8(a, b, g, r);
}

uint32_t Color::to_rgba32() const {
	return pack8(r, g, b, a);
}

uint64_t Color::to_argb64() const {
	return pack16(a, r, g, b);
}

uint64_t Color::to_abgr64() const {
	return pack16(a, b, g, r);
}

uint64_t Color::to_rgba64() const {
	return pack16(r, g, b, a);
}

// Adding the shared power of two E to each channel leaves the channel's 9-bit
// mantissa in the low bits of the sum, so the fields are taken from the bit patterns.
uint32_t Color::to_rgbe9995() const {
	const float red = rgbe_channel(r);
	const float green = rgbe_channel(g);
	const float blue = rgbe_channel(b);
	const float largest = MAX(MAX(red, green), MAX(blue, 1.0f / 65536.0f));
	const uint32_t exponent_bits = (std::bit_cast<uint32_t>(largest) + 0x07804000u) & 0x7F800000u;
	const float exponent = std::bit_cast<float>(exponent_bits);
	const uint32_t red_bits = std::bit_cast<uint32_t>(red + exponent);
	const uint32_t green_bits = std::bit_cast<uint32_t>(green + exponent);
	const uint32_t blue_bits = std::bit_cast<uint32_t>(blue + exponent);
	return ((exponent_bits << 4) + 0x10000000u) | (blue_bits << 18) | (green_bits << 9) | (red_bits & 0x1FFu);
}

Color Color::hex(uint32_t p_rgba) {
	const auto channel = [p_rgba](int p_shift) { return float((p_rgba >> p_shift) & 0xFF) / 255.0f; };
	return Color(channel(24), channel(16), channel(8), channel(0));
}

Color Color::hex64(uint64_t p_rgba) {
	const auto channel = [p_rgba](int p_shift) { return float((p_rgba >> p_shift) & 0xFFFF) / 65535.0f; };
	return Color(channel(48), channel(32), channel(16), channel(0));
}

Color Color::from_rgbe9995(uint32_t p_packed) {
	const float exponent = float(p_packed >> 27);
	const float scale = std::pow(2.0f, exponent - 15.0f - 9.0f);
	return Color(float(p_packed & 511) * scale, float((p_packed >> 9) & 511) * scale,
				 float((p_packed >> 18) & 511) * scale, 1.0f);
}

Color Color::from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8) {
	return Color(float(p_r8) / 255.0f, float(p_g8) / 255.0f, float(p_b8) / 255.0f, float(p_a8) / 255.0f);
}

bool Color::is_equal_approx(const Color &p_color) const {
	return Math::is_equal_approx(r, p_color.r) && Math::is_equal_approx(g, p_color.g) &&
		   Math::is_equal_approx(b, p_color.b) && Math::is_equal_approx(a, p_color.a);
}

bool Color::is_same(const Color &p_color) const {
	return Math::is_same(r, p_color.r) && Math::is_same(g, p_color.g) && Math::is_same(b, p_color.b) &&
		   Math::is_same(a, p_color.a);
}

Color Color::clamp(const Color &p_min, const Color &p_max) const {
	const auto channel = [](float p_value, float p_low, float p_high) {
		return p_low > p_value ? p_low : (p_high < p_value ? p_high : p_value);
	};
	return Color(channel(r, p_min.r, p_max.r), channel(g, p_min.g, p_max.g), channel(b, p_min.b, p_max.b),
				 channel(a, p_min.a, p_max.a));
}

Color Color::inverted() const {
	return Color(1.0f - r, 1.0f - g, 1.0f - b, a);
}

Color Color::lerp(const Color &p_to, float p_weight) const {
	return Color(r + (p_to.r - r) * p_weight, g + (p_to.g - g) * p_weight, b + (p_to.b - b) * p_weight,
				 a + (p_to.a - a) * p_weight);
}

Color Color::lightened(float p_amount) const {
	return Color(r + (1.0f - r) * p_amount, g + (1.0f - g) * p_amount, b + (1.0f - b) * p_amount, a);
}

Color Color::darkened(float p_amount) const {
	return Color(r * (1.0f - p_amount), g * (1.0f - p_amount), b * (1.0f - p_amount), a);
}

Color Color::blend(const Color &p_over) const {
	const float remaining = 1.0f - p_over.a;
	const float alpha = a * remaining + p_over.a;
	if (alpha == 0.0f) {
		return Color(0, 0, 0, 0);
	}
	const auto channel = [&](float p_under, float p_top) {
		return ((a * p_under) * remaining + p_over.a * p_top) / alpha;
	};
	return Color(channel(r, p_over.r), channel(g, p_over.g), channel(b, p_over.b), alpha);
}

float Color::get_luminance() const {
	return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}
