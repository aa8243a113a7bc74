#include "core/math/color_ok.h"

#include "core/typedefs.h"

#include <cfloat>
#include <cmath>

// The published OKLab matrices and the OKHSL/OKHSV construction over them: the
// sRGB gamut cusp of a hue from a polynomial estimate of the largest saturation
// refined by one Halley step, the toe curve that maps OKLab lightness to a
// perceptual lightness, and the chroma bounds of a lightness and hue.

namespace {

constexpr float PI = 3.1415927f;
constexpr float TOE_K1 = 0.206f;
constexpr float TOE_K2 = 0.03f;
constexpr float TOE_K3 = (1.0f + TOE_K1) / (1.0f + TOE_K2);
// OKHSL places the chroma of its mid saturation at 0.8; OKHSV's reference saturation.
constexpr float HSL_MID = 0.8f;
constexpr float HSL_MID_INVERSE = 1.25f;
constexpr float HSV_S0 = 0.5f;

// Rows of the matrix from cubed LMS cone responses to linear sRGB red, green, blue.
constexpr float LMS_TO_SRGB[3][3] = {
		{4.0767416621f, -3.3077115913f, 0.2309699292f},
		{-1.2684380046f, 2.6097574011f, -0.3413193965f},
		{-0.0041960863f, -0.7034186147f, 1.7076147010f},
};

// Lightness L with its chroma C, and a pair of slopes S = C / L, T = C / (1 - L).
struct LC {
	float l;
	float c;
};
struct ST {
	float s;
	float t;
};

// The LMS cone weights of a unit hue direction: how each cone's cube root moves with chroma.
struct HueWeights {
	float l;
	float m;
	float s;
};

HueWeights hue_weights(float p_a, float p_b) {
	return {0.3963377774f * p_a + 0.2158037573f * p_b, -0.1055613458f * p_a - 0.0638541728f * p_b,
			-0.0894841775f * p_a - 1.2914855480f * p_b};
}

float toe(float p_x) {
	const float k = TOE_K3 * p_x - TOE_K1;
	return 0.5f * (k + std::sqrt(k * k + 4.0f * TOE_K2 * TOE_K3 * p_x));
}

float toe_inverse(float p_x) {
	return (p_x * p_x + TOE_K1 * p_x) / (TOE_K3 * (p_x + TOE_K2));
}

// The largest saturation S = C / L that stays inside sRGB for a unit hue (a, b).
float compute_max_saturation(float p_a, float p_b) {
	// The channel that leaves the gamut first, and its polynomial.
	int channel;
	float k0, k1, k2, k3, k4;
	if (-1.88170328f * p_a - 0.80936493f * p_b > 1.0f) {
		channel = 0;
		k0 = 1.19086277f, k1 = 1.76576728f, k2 = 0.59662641f, k3 = 0.75515197f, k4 = 0.56771245f;
	} else if (1.81444104f * p_a - 1.19445276f * p_b > 1.0f) {
		channel = 1;
		k0 = 0.73956515f, k1 = -0.45954404f, k2 = 0.08285427f, k3 = 0.12541070f, k4 = 0.14503204f;
	} else {
		channel = 2;
		k0 = 1.35733652f, k1 = -0.00915799f, k2 = -1.15130210f, k3 = -0.50559606f, k4 = 0.00692167f;
	}
	const float wl = LMS_TO_SRGB[channel][0];
	const float wm = LMS_TO_SRGB[channel][1];
	const float ws = LMS_TO_SRGB[channel][2];
	const float saturation = k0 + k1 * p_a + k2 * p_b + k3 * p_a * p_a + k4 * p_a * p_b;

	const HueWeights k = hue_weights(p_a, p_b);
	const float l_ = 1.0f + saturation * k.l;
	const float m_ = 1.0f + saturation * k.m;
	const float s_ = 1.0f + saturation * k.s;
	const float l = l_ * l_ * l_;
	const float m = m_ * m_ * m_;
	const float s = s_ * s_ * s_;
	const float l_ds = 3.0f * k.l * l_ * l_;
	const float m_ds = 3.0f * k.m * m_ * m_;
	const float s_ds = 3.0f * k.s * s_ * s_;
	const float l_ds2 = 6.0f * k.l * k.l * l_;
	const float m_ds2 = 6.0f * k.m * k.m * m_;
	const float s_ds2 = 6.0f * k.s * k.s * s_;
	const float f = wl * l + wm * m + ws * s;
	const float f1 = wl * l_ds + wm * m_ds + ws * s_ds;
	const float f2 = wl * l_ds2 + wm * m_ds2 + ws * s_ds2;
	return saturation - f * f1 / (f1 * f1 - 0.5f * f * f2);
}

// The cusp of the gamut triangle of a unit hue: the lightness and chroma of the
// most saturated colour inside sRGB.
LC find_cusp(float p_a, float p_b) {
	const float s_cusp = compute_max_saturation(p_a, p_b);
	const ColorRGB rgb = oklab_to_linear_srgb({1.0f, s_cusp * p_a, s_cusp * p_b});
	const float l_cusp = std::cbrt(1.0f / MAX(MAX(rgb.r, rgb.g), rgb.b));
	return {l_cusp, l_cusp * s_cusp};
}

// The Halley correction of one channel's crossing of 1, or FLT_MAX when the step
// points away from the gamut.
float channel_step(const float (&p_weights)[3], const float (&p_value)[3], const float (&p_d1)[3],
				   const float (&p_d2)[3]) {
	const float value = p_weights[0] * p_value[0] + p_weights[1] * p_value[1] + p_weights[2] * p_value[2] - 1.0f;
	const float d1 = p_weights[0] * p_d1[0] + p_weights[1] * p_d1[1] + p_weights[2] * p_d1[2];
	const float d2 = p_weights[0] * p_d2[0] + p_weights[1] * p_d2[1] + p_weights[2] * p_d2[2];
	const float u = d1 / (d1 * d1 - 0.5f * value * d2);
	return u >= 0.0f ? -value * u : FLT_MAX;
}

// Where the line L = L0 (1 - t) + t L1, C = t C1 of a unit hue leaves the gamut.
float find_gamut_intersection(float p_a, float p_b, float p_l1, float p_c1, float p_l0, LC p_cusp) {
	if ((p_l1 - p_l0) * p_cusp.c - (p_cusp.l - p_l0) * p_c1 <= 0.0f) { // Lower half: exact.
		return p_cusp.c * p_l0 / (p_c1 * p_cusp.l + p_cusp.c * (p_l0 - p_l1));
	}
	// Upper half: the triangle's edge, then one Halley step on the curved boundary.
	float t = p_cusp.c * (p_l0 - 1.0f) / (p_c1 * (p_cusp.l - 1.0f) + p_cusp.c * (p_l0 - p_l1));
	const HueWeights k = hue_weights(p_a, p_b);
	const float dl = p_l1 - p_l0;
	const float l_dt = dl + p_c1 * k.l;
	const float m_dt = dl + p_c1 * k.m;
	const float s_dt = dl + p_c1 * k.s;
	const float lightness = p_l0 * (1.0f - t) + t * p_l1;
	const float chroma = t * p_c1;
	const float l_ = lightness + chroma * k.l;
	const float m_ = lightness + chroma * k.m;
	const float s_ = lightness + chroma * k.s;
	const float value[3] = {l_ * l_ * l_, m_ * m_ * m_, s_ * s_ * s_};
	const float d1[3] = {3.0f * l_dt * l_ * l_, 3.0f * m_dt * m_ * m_, 3.0f * s_dt * s_ * s_};
	const float d2[3] = {6.0f * l_dt * l_dt * l_, 6.0f * m_dt * m_dt * m_, 6.0f * s_dt * s_dt * s_};
	const float t_r = channel_step(LMS_TO_SRGB[0], value, d1, d2);
	const float t_g = channel_step(LMS_TO_SRGB[1], value, d1, d2);
	const float t_b = channel_step(LMS_TO_SRGB[2], value, d1, d2);
	t += MIN(t_r, MIN(t_g, t_b));
	return t;
}

ST to_st(LC p_cusp) {
	return {p_cusp.c / p_cusp.l, p_cusp.c / (1.0f - p_cusp.l)};
}

// A smooth estimate of the cusp's slopes, kept below the true ones.
ST get_st_mid(float p_a, float p_b) {
	const float s = 0.11516993f + 1.0f / (7.44778970f + 4.15901240f * p_b +
										  p_a * (-2.19557347f + 1.75198401f * p_b +
												 p_a * (-2.13704948f - 10.02301043f * p_b +
														p_a * (-4.24894561f + 5.38770819f * p_b + 4.69891013f * p_a))));
	const float t = 0.11239642f + 1.0f / (1.61320320f - 0.68124379f * p_b +
										  p_a * (0.40370612f + 0.90148123f * p_b +
												 p_a * (-0.27087943f + 0.61223990f * p_b +
														p_a * (0.00299215f - 0.45399568f * p_b - 0.14661872f * p_a))));
	return {s, t};
}

// The chroma of OKHSL saturation 0 (slope at the grey axis), 0.8 and 1 (the gamut edge).
struct ChromaBounds {
	float c0;
	float c_mid;
	float c_max;
};

ChromaBounds get_chroma_bounds(float p_l, float p_a, float p_b) {
	const LC cusp = find_cusp(p_a, p_b);
	const float c_max = find_gamut_intersection(p_a, p_b, p_l, 1.0f, p_l, cusp);
	const ST st_max = to_st(cusp);
	const float k = c_max / MIN(p_l * st_max.s, (1.0f - p_l) * st_max.t);

	const ST st_mid = get_st_mid(p_a, p_b);
	const float mid_a = p_l * st_mid.s;
	const float mid_b = (1.0f - p_l) * st_mid.t;
	const float c_mid = 0.9f * k *
						std::sqrt(std::sqrt(1.0f / (1.0f / (mid_a * mid_a * mid_a * mid_a) +
													1.0f / (mid_b * mid_b * mid_b * mid_b))));

	const float zero_a = p_l * 0.4f;
	const float zero_b = (1.0f - p_l) * 0.8f;
	const float c0 = std::sqrt(1.0f / (1.0f / (zero_a * zero_a) + 1.0f / (zero_b * zero_b)));
	return {c0, c_mid, c_max};
}

ColorRGB encode(const ColorRGB &p_linear) {
	return {srgb_transfer_from_linear(p_linear.r), srgb_transfer_from_linear(p_linear.g),
			srgb_transfer_from_linear(p_linear.b)};
}

ColorLab decode_to_oklab(const ColorRGB &p_rgb) {
	return linear_srgb_to_oklab(
			{srgb_transfer_to_linear(p_rgb.r), srgb_transfer_to_linear(p_rgb.g), srgb_transfer_to_linear(p_rgb.b)});
}

} // namespace

float srgb_transfer_to_linear(float p_value) {
	return p_value > 0.04045f ? std::pow((p_value + 0.055f) / 1.055f, 2.4f) : p_value / 12.92f;
}

float srgb_transfer_from_linear(float p_value) {
	return p_value <= 0.0031308f ? 12.92f * p_value : 1.055f * std::pow(p_value, 0.41666666f) - 0.055f;
}

ColorLab linear_srgb_to_oklab(const ColorRGB &p_rgb) {
	const float l = 0.4122214708f * p_rgb.r + 0.5363325363f * p_rgb.g + 0.0514459929f * p_rgb.b;
	const float m = 0.2119034982f * p_rgb.r + 0.6806995451f * p_rgb.g + 0.1073969566f * p_rgb.b;
	const float s = 0.0883024619f * p_rgb.r + 0.2817188376f * p_rgb.g + 0.6299787005f * p_rgb.b;
	const float l_ = std::cbrt(l);
	const float m_ = std::cbrt(m);
	const float s_ = std::cbrt(s);
	return {0.2104542553f * l_ + 0.7936177850f * m_ - 0.0040720468f * s_,
			1.9779984951f * l_ - 2.4285922050f * m_ + 0.4505937099f * s_,
			0.0259040371f * l_ + 0.7827717662f * m_ - 0.8086757660f * s_};
}

ColorRGB oklab_to_linear_srgb(const ColorLab &p_lab) {
	const float l_ = p_lab.l + 0.3963377774f * p_lab.a + 0.2158037573f * p_lab.b;
	const float m_ = p_lab.l - 0.1055613458f * p_lab.a - 0.0638541728f * p_lab.b;
	const float s_ = p_lab.l - 0.0894841775f * p_lab.a - 1.2914855480f * p_lab.b;
	const float l = l_ * l_ * l_;
	const float m = m_ * m_ * m_;
	const float s = s_ * s_ * s_;
	const auto row = [l, m, s](const float(&p_row)[3]) { return p_row[0] * l + p_row[1] * m + p_row[2] * s; };
	return {row(LMS_TO_SRGB[0]), row(LMS_TO_SRGB[1]), row(LMS_TO_SRGB[2])};
}

// Chroma over the grey axis maps to saturation in two pieces that meet at 0.8:
// from 0 to the mid chroma, then from there to the gamut edge at 1.
ColorHSL srgb_to_okhsl(const ColorRGB &p_rgb) {
	if (p_rgb.r == 0.0f && p_rgb.g == 0.0f && p_rgb.b == 0.0f) {
		return {};
	}
	const ColorLab lab = decode_to_oklab(p_rgb);
	const float chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
	const float a_ = lab.a / chroma;
	const float b_ = lab.b / chroma;
	const float hue = 0.5f + 0.5f * std::atan2(-lab.b, -lab.a) / PI;

	const ChromaBounds bounds = get_chroma_bounds(lab.l, a_, b_);
	float saturation;
	if (chroma < bounds.c_mid) {
		const float k1 = HSL_MID * bounds.c0;
		const float k2 = 1.0f - k1 / bounds.c_mid;
		saturation = chroma / (k1 + k2 * chroma) * HSL_MID;
	} else {
		const float k1 = (1.0f - HSL_MID) * bounds.c_mid * bounds.c_mid * HSL_MID_INVERSE * HSL_MID_INVERSE / bounds.c0;
		const float k2 = 1.0f - k1 / (bounds.c_max - bounds.c_mid);
		const float t = (chroma - bounds.c_mid) / (k1 + k2 * (chroma - bounds.c_mid));
		saturation = HSL_MID + (1.0f - HSL_MID) * t;
	}
	return {hue, saturation, toe(lab.l)};
}

ColorRGB okhsl_to_srgb(const ColorHSL &p_hsl) {
	if (p_hsl.l == 1.0f) {
		return {1.0f, 1.0f, 1.0f};
	}
	if (p_hsl.l == 0.0f) {
		return {};
	}
	const float a_ = std::cos(2.0f * PI * p_hsl.h);
	const float b_ = std::sin(2.0f * PI * p_hsl.h);
	const float lightness = toe_inverse(p_hsl.l);

	const ChromaBounds bounds = get_chroma_bounds(lightness, a_, b_);
	float chroma;
	if (p_hsl.s < HSL_MID) {
		const float t = HSL_MID_INVERSE * p_hsl.s;
		const float k1 = HSL_MID * bounds.c0;
		const float k2 = 1.0f - k1 / bounds.c_mid;
		chroma = t * k1 / (1.0f - k2 * t);
	} else {
		const float t = (p_hsl.s - HSL_MID) / (1.0f - HSL_MID);
		const float k1 = (1.0f - HSL_MID) * bounds.c_mid * bounds.c_mid * HSL_MID_INVERSE * HSL_MID_INVERSE / bounds.c0;
		const float k2 = 1.0f - k1 / (bounds.c_max - bounds.c_mid);
		chroma = bounds.c_mid + t * k1 / (1.0f - k2 * t);
	}
	return encode(oklab_to_linear_srgb({lightness, chroma * a_, chroma * b_}));
}

// First the colour as if the gamut were the straight triangle of the cusp, then
// the toe and the curved top of the gamut are compensated for.
ColorRGB okhsv_to_srgb(const ColorHSV &p_hsv) {
	const float a_ = std::cos(2.0f * PI * p_hsv.h);
	const float b_ = std::sin(2.0f * PI * p_hsv.h);
	const ST st_max = to_st(find_cusp(a_, b_));
	const float k = 1.0f - HSV_S0 / st_max.s;

	const float denominator = HSV_S0 + st_max.t - st_max.t * k * p_hsv.s;
	const float l_v = 1.0f - p_hsv.s * HSV_S0 / denominator;
	const float c_v = p_hsv.s * st_max.t * HSV_S0 / denominator;
	float lightness = p_hsv.v * l_v;
	float chroma = p_hsv.v * c_v;

	const float l_vt = toe_inverse(l_v);
	const float c_vt = c_v * l_vt / l_v;
	const float l_new = toe_inverse(lightness);
	// A zero value is black; the ratio below would be 0 / 0.
	chroma = lightness == 0.0f ? 0.0f : chroma * l_new / lightness;
	lightness = l_new;

	const ColorRGB scale_rgb = oklab_to_linear_srgb({l_vt, a_ * c_vt, b_ * c_vt});
	const float scale_l = std::cbrt(1.0f / MAX(MAX(scale_rgb.r, scale_rgb.g), MAX(scale_rgb.b, 0.0f)));
	lightness *= scale_l;
	chroma *= scale_l;
	return encode(oklab_to_linear_srgb({lightness, chroma * a_, chroma * b_}));
}
