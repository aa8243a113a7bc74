#pragma once

// An RGBA colour of four single-precision floats, components nominally from 0 to 1
// but never limited: every operation states how it treats values outside that range.
// All arithmetic is in 32-bit floats unless a function says otherwise. The default
// colour, also the result of every failed parse, is opaque black.
//
// The operations are spread over files by job: packing and channel arithmetic
// (color.cpp), HTML codes and text (color_html.cpp), named colours (color_names.cpp),
// HSV, OKHSL and sRGB curves (color_conversions.cpp, over color_ok.h).

#include <cstdint>

class String;

struct Color {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	// Integer packing. Each channel is scaled by 255 (32-bit forms) or 65535 (64-bit
	// forms), rounded half away from zero and cut to its low 8 or 16 bits, so values
	// outside 0 to 1 wrap rather than saturate. Fields are listed from the top bits down.
	uint32_t to_argb32() const;
	uint32_t to_abgr32() const;
	uint32_t to_rgba32() const;
	uint64_t to_argb64() const;
	uint64_t to_abgr64() const;
	uint64_t to_rgba64() const;
	// Shared-exponent 9-9-9-5 packing with exponent bias 15; alpha is dropped.
	uint32_t to_rgbe9995() const;
	// Unpacking: RRGGBBAA bytes over 255, RRRRGGGGBBBBAAAA fields over 65535.
	static Color hex(uint32_t p_rgba);
	static Color hex64(uint64_t p_rgba);
	static Color from_rgbe9995(uint32_t p_packed);
	// Each integer over 255 without clamping (510 gives 2.0).
	static Color from_rgba8(int64_t p_r8, int64_t p_g8, int64_t p_b8, int64_t p_a8 = 255);

	// Six lowercase hexadecimal digits for r, g, b (eight with alpha), each channel
	// saturated to 0 to 255. No "#".
	String to_html(bool p_alpha = true) const;
	// True for an optional "#" followed by exactly 3, 4, 6 or 8 hexadecimal digits.
	static bool html_is_valid(const String &p_color);
	// RGB, RGBA (each digit / 15), RRGGBB or RRGGBBAA (each pair / 255); alpha 1 when
	// absent. The empty text gives opaque black silently; any other invalid code is
	// reported and gives opaque black.
	static Color html(const String &p_color);
	// An HTML code, else a colour name, else p_default. Reports nothing.
	static Color from_string(const String &p_string, const Color &p_default);
	// An HTML code, else the named colour (an unknown name is reported by named()).
	static Color from_code(const String &p_code);

	// Named colours: a fixed table of 146 entries in alphabetical order. Names are
	// upper case with "_" between words; a lookup ignores case and the characters
	// " -_'." so "Alice Blue", "alice-blue" and "ALICE_BLUE" all find entry 0.
	// The table is constant data: lookups are safe from any thread.
	static int find_named_color(const String &p_name);
	// The colour of a name; an unknown name is reported and gives opaque black.
	static Color named(const String &p_name);
	static int get_named_color_count();
	// Index checked; out of range gives the empty text or opaque black after a report.
	static const char *get_named_color_name(int p_index);
	static Color get_named_color(int p_index);

	// HSV: hue in turns (0 to 1), the value is the largest of r, g, b.
	float get_h() const;
	float get_s() const;
	float get_v() const;
	void set_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	static Color from_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);

	// OKHSL, the perceptual model built on OKLab. The setter clamps r, g, b and alpha
	// to 0 to 1; the getters read NaN as 0 and clamp to 0 to 1.
	void set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	static Color from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	float get_ok_hsl_h() const;
	float get_ok_hsl_s() const;
	float get_ok_hsl_l() const;

	// The sRGB transfer curves on r, g, b; alpha unchanged.
	Color srgb_to_linear() const;
	Color linear_to_srgb() const;

	// Per channel: equal, or closer than the larger of 0.00001 and |this channel| x
	// 0.00001 (the tolerance comes from this colour, so the test is not symmetric).
	bool is_equal_approx(const Color &p_color) const;
	// Per channel IEEE equality, with NaN matching NaN: the identity hashing relies on.
	bool is_same(const Color &p_color) const;
	// Per channel: p_min when it is greater, else p_max when it is smaller, else the
	// channel (a NaN channel stays NaN).
	Color clamp(const Color &p_min = Color(0, 0, 0, 0), const Color &p_max = Color(1, 1, 1, 1)) const;

	Color inverted() const;
	Color lerp(const Color &p_to, float p_weight) const;
	Color lightened(float p_amount) const;
	Color darkened(float p_amount) const;
	// p_over composited on this colour by p_over's alpha.
	Color blend(const Color &p_over) const;
	float get_luminance() const;

	constexpr Color() = default;
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) : r(p_r), g(p_g), b(p_b), a(p_a) {}
	bool operator==(const Color &p_color) const {
		return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a;
	}
};
