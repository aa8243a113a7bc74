#pragma once

// An RGBA colour in single precision, components normally from 0 to 1.
// This holds the parsing the core needs so far: HTML hexadecimal codes. Named
// colours join it with the colour-name table.

class String;

struct Color {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	// True for an optional "#" followed by exactly 3, 4, 6 or 8 hexadecimal digits.
	static bool html_is_valid(const String &p_color);
	// RGB, RGBA (each digit / 15), RRGGBB or RRGGBBAA (each pair / 255); alpha 1 when
	// absent. The empty text gives opaque black silently; any other invalid code is
	// reported and gives opaque black.
	static Color html(const String &p_color);
	// The colour of an HTML code, or p_default when the text is not one. Reports nothing.
	static Color from_string(const String &p_string, const Color &p_default);

	constexpr Color() = default;
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f) : r(p_r), g(p_g), b(p_b), a(p_a) {}
	bool operator==(const Color &p_color) const {
		return r == p_color.r && g == p_color.g && b == p_color.b && a == p_color.a;
	}
};
