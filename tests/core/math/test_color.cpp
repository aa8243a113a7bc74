#include "core/math/color.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace test_color_local {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

struct Pack32Case {
	Color color;
	uint32_t argb;
	uint32_t abgr;
	uint32_t rgba;
};

TEST(Color, PacksInto32BitsWrappingOutOfRangeChannels) {
	const Pack32Case cases[] = {
			{Color(1, 0, 0, 1), 0xFFFF0000, 0xFF0000FF, 0xFF0000FF},
			// 0.5 x 255 = 127.5 rounds away from zero.
			{Color(1, 0.5f, 0, 1), 0xFFFF8000, 0xFF0080FF, 0xFF8000FF},
			// 2.0 packs 510, 1.2 packs 306 and -1/255 packs -1: each cut to its low byte.
			{Color(2, 1.2f, -1.0f / 255.0f, 0), 0x00FE32FF, 0x00FF32FE, 0xFE32FF00},
			{Color(NAN_F, 0, 0, 1), 0xFF000000, 0xFF000000, 0x000000FF},
			{Color(1e20f, 0, 0, 1), 0xFF000000, 0xFF000000, 0x000000FF},
	};
	for (const Pack32Case &c : cases) {
		EXPECT_EQ(c.color.to_argb32(), c.argb) << testing::PrintToString(c.color);
		EXPECT_EQ(c.color.to_abgr32(), c.abgr) << testing::PrintToString(c.color);
		EXPECT_EQ(c.color.to_rgba32(), c.rgba) << testing::PrintToString(c.color);
	}
}

TEST(Color, PacksInto64Bits) {
	const Color color(1, 0.5f, 0, 1);
	EXPECT_EQ(color.to_argb64(), 0xFFFFFFFF80000000u);
	EXPECT_EQ(color.to_abgr64(), 0xFFFF00008000FFFFu);
	EXPECT_EQ(color.to_rgba64(), 0xFFFF80000000FFFFu);
	EXPECT_EQ(Color(2, 0, 0, 0).to_rgba64(), 0xFFFE000000000000u);
	// 49152 x 65535 = 0xBFFF4000 is past 2^31 yet still wraps to its low 16 bits.
	EXPECT_EQ(Color(49152, -49152, 0, 0).to_rgba64(), 0x4000C00000000000u);
}

TEST(Color, UnpacksIntegers) {
	EXPECT_EQ(Color::hex(0xFF8000FF), Color(1, 128 / 255.0f, 0, 1));
	EXPECT_EQ(Color::hex64(0xFFFF8000000000FFu), Color(1, 32768 / 65535.0f, 0, 255 / 65535.0f));
	EXPECT_EQ(Color::from_rgba8(255, 510, -255, 0), Color(1, 2, -1, 0));
	// Multiples of 1/65535 survive the 64-bit packing exactly.
	const Color exact(1 / 65535.0f, 12345 / 65535.0f, 65534 / 65535.0f, 0);
	EXPECT_EQ(Color::hex64(exact.to_rgba64()), exact);
	const Color bytes(1 / 255.0f, 0, 254 / 255.0f, 1);
	EXPECT_EQ(Color::hex(bytes.to_rgba32()), bytes);
}

TEST(Color, SharedExponentPacking) {
	EXPECT_EQ(Color::from_rgbe9995(0), Color(0, 0, 0, 1));
	EXPECT_EQ(Color::from_rgbe9995(0x78000100), Color(0.5f, 0, 0, 1));
	EXPECT_EQ(Color::from_rgbe9995((16u << 27) | 256u), Color(1, 0, 0, 1));
	EXPECT_EQ(Color(0.5f, 0, 0).to_rgbe9995(), 0x78000100u);
	EXPECT_EQ(Color(0, 0, 0).to_rgbe9995(), 0u);
	// Negative channels clamp to 0; a NaN channel reads 0 instead of spilling into other fields.
	EXPECT_EQ(Color(0.5f, NAN_F, -3).to_rgbe9995(), 0x78000100u);
	// Values whose mantissas fit in 9 bits under the shared exponent come back exactly.
	const Color color(0.5f, 0.25f, 3, 1);
	EXPECT_EQ(Color::from_rgbe9995(color.to_rgbe9995()), color);
	EXPECT_EQ(Color::from_rgbe9995(Color(1e9f, 0, 0).to_rgbe9995()).r, 65408.0f);
}

struct ApproxCase {
	Color a;
	Color b;
	bool expected;
};

TEST(Color, ApproximateEqualityTakesItsToleranceFromTheLeft) {
	const ApproxCase cases[] = {
			{Color(1, 1, 1, 1), Color(1.000005f, 1, 1, 1), true},
			{Color(0, 0, 0, 0), Color(0.00002f, 0, 0, 0), false},
			{Color(0, 0, 0, 0), Color(0, 0, 0, 0.000009f), true},
			// Scaled tolerance: 0.001 at 100.
			{Color(100, 0, 0, 0), Color(100.0009f, 0, 0, 0), true},
			{Color(100, 0, 0, 0), Color(100.002f, 0, 0, 0), false},
			{Color(NAN_F, 0, 0, 0), Color(NAN_F, 0, 0, 0), false},
			{Color(INFINITY, 0, 0, 0), Color(INFINITY, 0, 0, 0), true},
	};
	for (const ApproxCase &c : cases) {
		EXPECT_EQ(c.a.is_equal_approx(c.b), c.expected) << testing::PrintToString(c.a);
	}
}

TEST(Color, SameTreatsNaNAsEqual) {
	const Color with_nan(1, NAN_F, 0, 1);
	EXPECT_TRUE(with_nan.is_same(Color(1, NAN_F, 0, 1)));
	EXPECT_FALSE(with_nan == Color(1, NAN_F, 0, 1));
	EXPECT_FALSE(with_nan.is_same(Color(1, NAN_F, 0, 0)));
	EXPECT_TRUE(Color(0.0f, 0, 0, 1).is_same(Color(-0.0f, 0, 0, 1)));
}

TEST(Color, ClampTestsTheLowerBoundFirst) {
	const Color clamped = Color(-1, 0.5f, 2, NAN_F).clamp();
	EXPECT_EQ(clamped.r, 0.0f);
	EXPECT_EQ(clamped.g, 0.5f);
	EXPECT_EQ(clamped.b, 1.0f);
	EXPECT_TRUE(std::isnan(clamped.a));
	// Crossed bounds: a channel below the lower bound takes it, else one above the upper.
	EXPECT_EQ(Color(0.5f, 2, -1, 0).clamp(Color(1, 1, 1, 1), Color(0, 0, 0, 0)), Color(1, 0, 1, 1));
}

struct BlendCase {
	Color under;
	Color over;
	Color expected;
};

TEST(Color, BlendComposesByTheTopAlpha) {
	const BlendCase cases[] = {
			{Color(0.2f, 0.4f, 0.6f, 1), Color(1, 1, 1, 0), Color(0.2f, 0.4f, 0.6f, 1)},
			{Color(0.2f, 0.4f, 0.6f, 1), Color(1, 0, 1, 1), Color(1, 0, 1, 1)},
			{Color(0, 0, 0, 1), Color(1, 1, 1, 0.5f), Color(0.5f, 0.5f, 0.5f, 1)},
			{Color(1, 0, 0, 0.5f), Color(0, 0, 1, 0.5f), Color(1.0f / 3.0f, 0, 2.0f / 3.0f, 0.75f)},
			{Color(1, 1, 1, 0), Color(1, 1, 1, 0), Color(0, 0, 0, 0)},
	};
	for (const BlendCase &c : cases) {
		const Color result = c.under.blend(c.over);
		EXPECT_TRUE(result.is_equal_approx(c.expected)) << testing::PrintToString(result);
	}
}

TEST(Color, ChannelArithmeticKeepsAlphaWhereStated) {
	const Color color(0.2f, 0.5f, 1, 0.4f);
	EXPECT_TRUE(color.inverted().is_equal_approx(Color(0.8f, 0.5f, 0, 0.4f)));
	EXPECT_TRUE(color.lightened(0.5f).is_equal_approx(Color(0.6f, 0.75f, 1, 0.4f)));
	EXPECT_TRUE(color.darkened(0.5f).is_equal_approx(Color(0.1f, 0.25f, 0.5f, 0.4f)));
	EXPECT_TRUE(color.lerp(Color(1, 1, 1, 1), 0.5f).is_equal_approx(Color(0.6f, 0.75f, 1, 0.7f)));
	EXPECT_FLOAT_EQ(Color(1, 1, 1, 0).get_luminance(), 1.0f);
	EXPECT_FLOAT_EQ(Color(0, 1, 0, 1).get_luminance(), 0.7152f);
}

} // namespace test_color_local
