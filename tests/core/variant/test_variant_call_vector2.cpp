// Vector2 and Vector2i methods called by name: the rules' edge cases, one table per family.

#include "tests/core/variant/test_variant_call_cases.h"

#include <cmath>

namespace test_variant_call_vector2_local {

const double V2_SQRT2 = double(std::sqrt(2.0f));

TEST(VariantCallVector2, LengthsNormalizationAndLimits) {
	run_method_cases({
			{Vector2(1, 1), "length", {}, V2_SQRT2},
			{Vector2(3, 4), "length_squared", {}, 25.0},
			{Vector2(1e-30f, 0), "normalized", {}, Vector2()},
			{Vector2(INFINITY, 1), "normalized", {}, Vector2()},
			{Vector2(0, 0), "direction_to", {Vector2(NAN, 1)}, Vector2()},
			{Vector2(3, 4), "limit_length", {}, Vector2(0.6f, 0.8f)},
			{Vector2(3, 4), "limit_length", {10.0}, Vector2(3, 4)},
			{Vector2(3, 4), "limit_length", {-1.0}, Vector2(-0.6f, -0.8f)},
			{Vector2(), "limit_length", {}, Vector2()},
			{Vector2(0.9995f, 0), "is_normalized", {}, true},
			{Vector2(1.0005f, 0), "is_normalized", {}, false},
			{Vector2(1, 1), "max_axis_index", {}, 0},
			{Vector2(1, 1), "min_axis_index", {}, 1},
			{Vector2(0, 0), "move_toward", {Vector2(10, 0), 3.0}, Vector2(3, 0)},
			{Vector2(0, 0), "move_toward", {Vector2(10, 0), 30.0}, Vector2(10, 0)},
			{Vector2(0, 0), "move_toward", {Vector2(0.000001f, 0), -5.0}, Vector2(0.000001f, 0)},
	});
}

TEST(VariantCallVector2, RoundingRemaindersAndSnapping) {
	run_method_cases({
			{Vector2(2.5f, -2.5f), "round", {}, Vector2(3, -3)},
			{Vector2(0.5f, -0.4f), "round", {}, Vector2(1, -0.0f)},
			{Vector2(-1, 4), "posmod", {3.0}, Vector2(2, 1)},
			{Vector2(1, -4), "posmod", {-3.0}, Vector2(-2, -1)},
			{Vector2(-3, 0), "posmod", {3.0}, Vector2(0, 0)},
			{Vector2(-0.75f, 0.25f), "snappedf", {0.5}, Vector2(-0.5f, 0.5f)},
			{Vector2(1.3f, 1.3f), "snapped", {Vector2(0, 0.5f)}, Vector2(1.3f, 1.5f)},
			{Vector2(1.5f, -1.5f), "floor", {}, Vector2(1, -2)},
			{Vector2(1.5f, -1.5f), "ceil", {}, Vector2(2, -1)},
			{Vector2(-2, 0), "sign", {}, Vector2(-1, 0)},
			{Vector2(5, -5), "clamp", {Vector2(2, 2), Vector2(1, 1)}, Vector2(1, 2)},
			{Vector2(5, -5), "clampf", {0.0, 1.0}, Vector2(1, 0)},
			{Vector2(1, 5), "minf", {2.0}, Vector2(1, 2)},
			{Vector2(1, 5), "max", {Vector2(2, 2)}, Vector2(2, 5)},
	});
}

TEST(VariantCallVector2, DirectionsAndInterpolation) {
	run_method_cases({
			{Vector2(1, 0), "orthogonal", {}, Vector2(0, -1)},
			{Vector2(0, 1), "orthogonal", {}, Vector2(1, -0.0f)},
			{Vector2(1, -1), "reflect", {Vector2(0, 1)}, Vector2(-1, -1)},
			{Vector2(1, -1), "bounce", {Vector2(0, 1)}, Vector2(1, 1)},
			{Vector2(1, -1), "slide", {Vector2(0, 1)}, Vector2(1, 0)},
			{Vector2(2, 0), "cross", {Vector2(0, 3)}, 6.0},
			{Vector2(0, 0), "slerp", {Vector2(2, 0), 0.5}, Vector2(1, 0)},
			{Vector2(0, 0), "lerp", {Vector2(2, 4), 0.5}, Vector2(1, 2)},
			{Vector2(0, 0),
			 "cubic_interpolate_in_time",
			 {Vector2(4, 4), Vector2(2, 2), Vector2(6, 6), 0.5, 0.0, 0.0, 0.0},
			 Vector2(4, 4)},
			{Vector2(0, 0), "bezier_interpolate", {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.0}, Vector2(0, 0)},
			{Vector2(0, 0), "bezier_interpolate", {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 1.0}, Vector2(1, 0)},
			{Vector2(0, 0), "bezier_derivative", {Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.0}, Vector2(0, 3)},
			{Vector2(1, 0), "angle_to", {Vector2(0, 1)}, double(std::atan2(1.0f, 0.0f))},
			{Vector2(2, 4), "aspect", {}, 0.5},
			{Vector2(), "from_angle", {0.0}, Vector2(1, 0)},
	});
}

TEST(VariantCallVector2i, IntegerRules) {
	run_method_cases({
			{Vector2i(1, 1), "max_axis_index", {}, 0},
			{Vector2i(1, 1), "min_axis_index", {}, 1},
			{Vector2i(7, -7), "snappedi", {2}, Vector2i(8, -6)},
			{Vector2i(7, -7), "snappedi", {0}, Vector2i(7, -7)},
			{Vector2i(INT32_MIN, 5), "abs", {}, Vector2i(INT32_MIN, 5)},
			{Vector2i(INT32_MAX, 0), "distance_to", {Vector2i(INT32_MIN, 0)}, 1.0},
			{Vector2i(3, 4), "length", {}, 5.0},
			{Vector2i(3, 4), "length_squared", {}, 25},
			{Vector2i(1, 2), "mini", {int64_t(1) << 32}, Vector2i(0, 0)},
			{Vector2i(5, -5), "clampi", {2, 1}, Vector2i(1, 2)},
			{Vector2i(-3, 3), "sign", {}, Vector2i(-1, 1)},
			{Vector2i(1, 2), "aspect", {}, 0.5},
			{Vector2i(1, 9), "maxi", {4}, Vector2i(4, 9)},
	});
}

} // namespace test_variant_call_vector2_local
