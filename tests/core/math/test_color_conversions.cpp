#include "core/math/color.h"
#include "core/math/color_ok.h"
#include "tests/support/math_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace test_color_conversions_local {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
// Hue in turns of sRGB red in the OK models.
constexpr float RED_HUE = 0.0812052f;

void expect_near(const Color &p_actual, const Color &p_expected, float p_tolerance) {
	EXPECT_NEAR(p_actual.r, p_expected.r, p_tolerance) << testing::PrintToString(p_actual);
	EXPECT_NEAR(p_actual.g, p_expected.g, p_tolerance) << testing::PrintToString(p_actual);
	EXPECT_NEAR(p_actual.b, p_expected.b, p_tolerance) << testing::PrintToString(p_actual);
	EXPECT_NEAR(p_actual.a, p_expected.a, p_tolerance) << testing::PrintToString(p_actual);
}

struct HsvCase {
	float h, s, v, alpha;
	Color expected;
};

TEST(ColorConversions, SetHsvPicksTheSector) {
	const HsvCase cases[] = {
			{0, 0, 0.5f, 1, Color(0.5f, 0.5f, 0.5f, 1)},
			{0.3f, 0, 2, 0.25f, Color(2, 2, 2, 0.25f)},
			{0, 1, 1, 1, Color(1, 0, 0, 1)},
			{1, 1, 1, 1, Color(1, 0, 0, 1)},
			{1.0f / 3.0f, 1, 1, 1, Color(0, 1, 0, 1)},
			{0.5f, 0.5f, 0.8f, 0.5f, Color(0.4f, 0.8f, 0.8f, 0.5f)},
			{0.75f, 1, 1, 1, Color(0.5f, 0, 1, 1)},
			// A negative hue keeps its sign through the remainder and falls into the last case.
			{-0.25f, 1, 1, 1, Color(1, 0, 0.5f, 1)},
			{2.5f, 1, 1, 1, Color(0, 1, 1, 1)},
	};
	for (const HsvCase &c : cases) {
		const Color color = Color::from_hsv(c.h, c.s, c.v, c.alpha);
		expect_near(color, c.expected, 1e-6f);
	}
}

struct HsvReadCase {
	Color color;
	float h, s, v;
};

TEST(ColorConversions, ReadsHueSaturationValue) {
	const HsvReadCase cases[] = {
			{Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
			{Color(0, 0, 0), 0, 0, 0},
			{Color(1, 0, 0), 0, 1, 1},
			{Color(0, 0.5f, 0), 1.0f / 3.0f, 1, 0.5f},
			{Color(0, 0, 1), 2.0f / 3.0f, 1, 1},
			{Color(1, 0, 0.5f), 11.0f / 12.0f, 1, 1},
			{Color(0.4f, 0.8f, 0.8f), 0.5f, 0.5f, 0.8f},
	};
	for (const HsvReadCase &c : cases) {
		EXPECT_NEAR(c.color.get_h(), c.h, 1e-6f) << testing::PrintToString(c.color);
		EXPECT_NEAR(c.color.get_s(), c.s, 1e-6f) << testing::PrintToString(c.color);
		EXPECT_EQ(c.color.get_v(), c.v) << testing::PrintToString(c.color);
	}
}

TEST(ColorConversions, OkLabOfPrimaries) {
	const ColorLab white = linear_srgb_to_oklab({1, 1, 1});
	EXPECT_NEAR(white.l, 1.0f, 1e-5f);
	EXPECT_NEAR(white.a, 0.0f, 1e-5f);
	EXPECT_NEAR(white.b, 0.0f, 1e-5f);
	const ColorLab red = linear_srgb_to_oklab({1, 0, 0});
	EXPECT_NEAR(red.l, 0.627955f, 1e-5f);
	EXPECT_NEAR(red.a, 0.224863f, 1e-5f);
	EXPECT_NEAR(red.b, 0.125846f, 1e-5f);
	const ColorRGB back = oklab_to_linear_srgb(red);
	EXPECT_NEAR(back.r, 1.0f, 1e-5f);
	EXPECT_NEAR(back.g, 0.0f, 1e-5f);
	EXPECT_NEAR(back.b, 0.0f, 1e-5f);
}

TEST(ColorConversions, OkHslRoundTrips) {
	const Color colors[] = {
			Color(1, 0, 0),			 Color(0, 1, 0),		  Color(0, 0, 1),
			Color(0.2f, 0.4f, 0.6f), Color(0.9f, 0.8f, 0.1f), Color(0.5f, 0.5f, 0.5f),
	};
	for (const Color &color : colors) {
		const ColorHSL hsl = srgb_to_okhsl({color.r, color.g, color.b});
		expect_near(Color::from_ok_hsl(hsl.h, hsl.s, hsl.l), color, 2e-5f);
	}
	// Primaries lie on the gamut edge: full saturation.
	const Color red(1, 0, 0);
	EXPECT_NEAR(red.get_ok_hsl_h(), RED_HUE, 1e-5f);
	EXPECT_NEAR(red.get_ok_hsl_s(), 1.0f, 1e-4f);
	EXPECT_NEAR(red.get_ok_hsl_l(), 0.568085f, 1e-5f);
}

TEST(ColorConversions, OkHslEdges) {
	const ColorHSL black = srgb_to_okhsl({0, 0, 0});
	EXPECT_EQ(black.h, 0.0f);
	EXPECT_EQ(black.s, 0.0f);
	EXPECT_EQ(black.l, 0.0f);
	// Lightness 1 and 0 decide alone; alpha is clamped.
	EXPECT_EQ(Color::from_ok_hsl(0.3f, 0.7f, 1, 1.5f), Color(1, 1, 1, 1));
	EXPECT_EQ(Color::from_ok_hsl(0.9f, 2, 0, -1), Color(0, 0, 0, 0));
	// White has no hue: its saturation comes out NaN and reads 0.
	const Color white(1, 1, 1);
	EXPECT_TRUE(std::isnan(srgb_to_okhsl({1, 1, 1}).s));
	EXPECT_EQ(white.get_ok_hsl_s(), 0.0f);
	EXPECT_NEAR(white.get_ok_hsl_l(), 1.0f, 1e-5f);
	// Out-of-gamut input reads clamped.
	EXPECT_EQ(Color(2, 2, 2).get_ok_hsl_l(), 1.0f);
	for (float h = 0; h < 1; h += 0.125f) {
		for (float s = 0; s <= 1; s += 0.25f) {
			for (float l = 0.1f; l < 1; l += 0.2f) {
				const Color color = Color::from_ok_hsl(h, s, l);
				EXPECT_EQ(color, color.clamp()) << h << " " << s << " " << l;
			}
		}
	}
}

TEST(ColorConversions, OkHsv) {
	// The most saturated, brightest colour of red's hue is red itself.
	const ColorRGB red = okhsv_to_srgb({srgb_to_okhsl({1, 0, 0}).h, 1, 1});
	expect_near(Color(red.r, red.g, red.b), Color(1, 0, 0), 2e-5f);
	const ColorRGB white = okhsv_to_srgb({0.3f, 0, 1});
	expect_near(Color(white.r, white.g, white.b), Color(1, 1, 1), 2e-5f);
	// Value 0 is black, not 0 / 0.
	const ColorRGB black = okhsv_to_srgb({0.3f, 0.5f, 0});
	EXPECT_EQ(Color(black.r, black.g, black.b), Color(0, 0, 0));
}

TEST(ColorConversions, SrgbCurves) {
	const Color linear = Color(0, 0.5f, 1, 0.3f).srgb_to_linear();
	expect_near(linear, Color(0, 0.214041f, 1, 0.3f), 1e-6f);
	EXPECT_EQ(linear.a, 0.3f);
	EXPECT_NEAR(Color(0.04f, 0, 0).srgb_to_linear().r, 0.04f / 12.92f, 1e-9f);
	EXPECT_TRUE(std::isnan(Color(NAN_F, 0, 0).srgb_to_linear().r));
	for (float x = 0; x <= 1; x += 0.0625f) {
		EXPECT_NEAR(Color(x, x, x).srgb_to_linear().linear_to_srgb().r, x, 1e-6f) << x;
	}
	EXPECT_NEAR(Color(0.001f, 0, 0).linear_to_srgb().r, 0.01292f, 1e-8f);
}

} // namespace test_color_conversions_local
