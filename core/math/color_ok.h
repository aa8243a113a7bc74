#pragma once

// Conversions between sRGB and the perceptual models built on OKLab: OKHSL and
// OKHSV, in single precision. Hue is in turns (0 to 1); sRGB values are the
// encoded (non-linear) channels. Pure functions of their arguments: safe from any thread.

struct ColorRGB {
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
};

struct ColorLab {
	float l = 0.0f;
	float a = 0.0f;
	float b = 0.0f;
};

struct ColorHSL {
	float h = 0.0f;
	float s = 0.0f;
	float l = 0.0f;
};

struct ColorHSV {
	float h = 0.0f;
	float s = 0.0f;
	float v = 0.0f;
};

// The sRGB transfer curves on one channel, as the OK models use them.
float srgb_transfer_to_linear(float p_value);
float srgb_transfer_from_linear(float p_value);

ColorLab linear_srgb_to_oklab(const ColorRGB &p_rgb);
ColorRGB oklab_to_linear_srgb(const ColorLab &p_lab);

// Black gives (0, 0, 0); other zero-chroma greys give NaN hue and saturation.
ColorHSL srgb_to_okhsl(const ColorRGB &p_rgb);
// Lightness exactly 1 gives white and exactly 0 black. Not clamped.
ColorRGB okhsl_to_srgb(const ColorHSL &p_hsl);
// Not clamped. Value exactly 0 gives black.
ColorRGB okhsv_to_srgb(const ColorHSV &p_hsv);
