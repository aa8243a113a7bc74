#include "core/typedefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_typedefs_local {

TEST(Typedefs, FloatToIntegerConversionsHaveDefinedResults) {
	struct Case {
		double value;
		int64_t as_int64;
		int32_t as_int32;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	const Case cases[] = {
			{2.9, 2, 2},
			{-2.9, -2, -2},
			{-0.5, 0, 0},
			{2147483647.9, 2147483647, 2147483647},
			{2147483648.0, 2147483648, INT32_MIN},
			{-2147483648.9, -2147483648, INT32_MIN},
			{-2147483649.0, -2147483649, INT32_MIN},
			{9223372036854775808.0, INT64_MIN, INT32_MIN},
			{-9223372036854775808.0, INT64_MIN, INT32_MIN},
			{9223372036854774784.0, 9223372036854774784, INT32_MIN},
			{nan, INT64_MIN, INT32_MIN},
			{inf, INT64_MIN, INT32_MIN},
			{-inf, INT64_MIN, INT32_MIN},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.value);
		EXPECT_EQ(double_to_int64(c.value), c.as_int64);
		EXPECT_EQ(double_to_int32(c.value), c.as_int32);
	}
}

TEST(Typedefs, WrappingArithmeticIsTwosComplement) {
	EXPECT_EQ(wrapping_add<int64_t>(INT64_MAX, 1), INT64_MIN);
	EXPECT_EQ(wrapping_sub<int64_t>(INT64_MIN, 1), INT64_MAX);
	EXPECT_EQ(wrapping_neg<int64_t>(INT64_MIN), INT64_MIN);
	EXPECT_EQ(wrapping_mul<int32_t>(0x10000, 0x10000), 0);
	EXPECT_EQ(wrapping_mul<int16_t>(-32768, -1), -32768);
	EXPECT_EQ(wrapping_add<uint8_t>(255, 2), 1);
}

TEST(Typedefs, NextPowerOfTwo) {
	const uint32_t cases[][2] = {{0, 0}, {1, 1}, {3, 4}, {4, 4}, {5, 8}, {0x80000000, 0x80000000}, {0x80000001, 0}};
	for (const auto &c : cases) {
		EXPECT_EQ(next_power_of_2(c[0]), c[1]) << c[0];
	}
	EXPECT_EQ(MIN(3, 2), 2);
	EXPECT_EQ(MAX(3, 2), 3);
	EXPECT_EQ(CLAMP(5, 0, 4), 4);
	EXPECT_EQ(CLAMP(-1, 0, 4), 0);
}

} // namespace test_typedefs_local
