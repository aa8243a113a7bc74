#include "core/math/vector2.h"
#include "core/math/vector2i.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_vector2_local {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

TEST(Vector2, TextForm) {
	const struct {
		Vector2 value;
		const char *text;
	} cases[] = {
			{Vector2(1, 2), "(1.0, 2.0)"},
			{Vector2(0.25f, -1), "(0.25, -1.0)"},
			{Vector2(0.1f, 1e10f), "(0.1, 10000000000.0)"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(String(c.value), String(c.text));
	}
}

TEST(Vector2, EqualityIsExactPerComponent) {
	EXPECT_EQ(Vector2(0.0f, 1), Vector2(-0.0f, 1));
	EXPECT_NE(Vector2(NAN_F, 1), Vector2(NAN_F, 1));
	EXPECT_NE(Vector2(1, 2), Vector2(1, 2.0000002f));
}

TEST(Vector2, NormalizeGivesZeroForDegenerateVectors) {
	EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
	EXPECT_EQ(Vector2(0, 0).normalized(), Vector2());
	EXPECT_EQ(Vector2(INF_F, 1).normalized(), Vector2());
	EXPECT_EQ(Vector2(NAN_F, 1).normalized(), Vector2());
}

TEST(Vector2i, ArithmeticWrapsAndTruncates) {
	EXPECT_EQ(Vector2i(INT32_MAX, 1) + Vector2i(1, 1), Vector2i(INT32_MIN, 2));
	EXPECT_EQ(Vector2i(INT32_MIN, 0) - Vector2i(1, 0), Vector2i(INT32_MAX, 0));
	EXPECT_EQ(-Vector2i(INT32_MIN, 5), Vector2i(INT32_MIN, -5));
	EXPECT_EQ(Vector2i(-7, 7) / Vector2i(2, -3), Vector2i(-3, -2));
	EXPECT_EQ(Vector2i(-7, 7) % Vector2i(2, -3), Vector2i(-1, 1));
	EXPECT_EQ(Vector2i(-7, -7) % -3, Vector2i(-1, -1));
}

TEST(Vector2i, DivisionThatWouldTrapHasDefinedResults) {
	EXPECT_EQ(Vector2i(INT32_MIN, 6) / -1, Vector2i(INT32_MIN, -6));
	EXPECT_EQ(Vector2i(INT32_MIN, 6) % -1, Vector2i(0, 0));
	EXPECT_EQ(Vector2i(5, 6) / Vector2i(0, 2), Vector2i(0, 3));
	EXPECT_EQ(Vector2i(5, 6) % Vector2i(0, 4), Vector2i(0, 2));
}

TEST(Vector2i, ConversionsAndTextForm) {
	EXPECT_EQ(Vector2(Vector2i(16777217, -3)), Vector2(16777216.0f, -3));
	EXPECT_EQ(Vector2i(Vector2(1.9f, -1.9f)), Vector2i(1, -1));
	EXPECT_EQ(Vector2i(Vector2(NAN_F, 3e9f)), Vector2i(INT32_MIN, INT32_MIN));
	EXPECT_EQ(String(Vector2i(1, -20)), String("(1, -20)"));
}

} // namespace test_vector2_local
