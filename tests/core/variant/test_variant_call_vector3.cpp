// Vector3, Vector3i, Vector4 and Vector4i methods called by name: the rules' edge cases.

#include "core/math/basis.h"
#include "tests/core/variant/test_variant_call_cases.h"

#include <cmath>

namespace test_variant_call_vector3_local {

const double V3_HALF_PI = double(std::atan2(1.0f, 0.0f));

TEST(VariantCallVector3, LengthsAnglesAndAxes) {
	run_method_cases({
			{Vector3(), "normalized", {}, Vector3()},
			{Vector3(), "is_normalized", {}, false},
			{Vector3(3, 4, 0), "limit_length", {}, Vector3(0.6f, 0.8f, 0)},
			{Vector3(3, 4, 0), "limit_length", {10.0}, Vector3(3, 4, 0)},
			{Vector3(), "move_toward", {Vector3(10, 0, 0), 3.0}, Vector3(3, 0, 0)},
			{Vector3(), "move_toward", {Vector3(10, 0, 0), 20.0}, Vector3(10, 0, 0)},
			{Vector3(1000, 0, 0), "is_equal_approx", {Vector3(1000.009f, 0, 0)}, true},
			{Vector3(0, 0, 0), "is_equal_approx", {Vector3(0.00001f, 0, 0)}, false},
			{Vector3(1, 1, 1), "min_axis_index", {}, 2},
			{Vector3(1, 1, 1), "max_axis_index", {}, 0},
			{Vector3(1, 0, 0), "signed_angle_to", {Vector3(0, 1, 0), Vector3(0, 0, 1)}, V3_HALF_PI},
			{Vector3(1, 0, 0), "signed_angle_to", {Vector3(0, 1, 0), Vector3(0, 0, -1)}, -V3_HALF_PI},
			{Vector3(1, 0, 0), "signed_angle_to", {Vector3(0, 1, 0), Vector3(1, 0, 0)}, V3_HALF_PI},
			{Vector3(0, 1, 2), "inverse", {}, Vector3(INFINITY, 1, 0.5f)},
			{Vector3(1, 2, 3), "outer", {Vector3(1, 0, 2)}, Basis(1, 0, 2, 2, 0, 4, 3, 0, 6)},
	});
}

TEST(VariantCallVector3, ReflectionRoundingAndInterpolation) {
	run_method_cases({
			{Vector3(1, -1, 0), "slide", {Vector3(0, 1, 0)}, Vector3(1, 0, 0)},
			{Vector3(1, -1, 0), "reflect", {Vector3(0, 1, 0)}, Vector3(-1, -1, 0)},
			{Vector3(1, -1, 0), "bounce", {Vector3(0, 1, 0)}, Vector3(1, 1, 0)},
			{Vector3(1, -1, 0), "reflect", {Vector3(0, 2, 0)}, Vector3(-1, -7, 0)},
			{Vector3(0.5f, -0.5f, 1.5f), "round", {}, Vector3(1, -1, 2)},
			{Vector3(-1, 1, 0), "posmod", {3.0}, Vector3(2, 1, 0)},
			{Vector3(0.25f, -0.25f, 7), "snappedf", {0.5}, Vector3(0.5f, 0, 7)},
			{Vector3(0.25f, -0.25f, 7), "snapped", {Vector3(0.5f, 0.5f, 0)}, Vector3(0.5f, 0, 7)},
			{Vector3(2, 0, 0), "slerp", {Vector3(4, 0, 0), 0.5}, Vector3(3, 0, 0)},
			{Vector3(), "slerp", {Vector3(4, 0, 0), 0.5}, Vector3(2, 0, 0)},
			{Vector3(0, 0, 1), "octahedron_encode", {}, Vector2(0.5f, 0.5f)},
			{Vector3(0, 0, -1), "octahedron_encode", {}, Vector2(1, 1)},
			{Vector3(), "octahedron_decode", {Vector2(0.5f, 0.5f)}, Vector3(0, 0, 1)},
			{Vector3(5, -5, 0), "clamp", {Vector3(0, 0, 0), Vector3(1, 1, 1)}, Vector3(1, 0, 0)},
			{Vector3(-2, 0, 3), "sign", {}, Vector3(-1, 0, 1)},
	});
}

TEST(VariantCallVector3i, IntegerRules) {
	run_method_cases({
			{Vector3i(INT32_MIN, 0, 0), "abs", {}, Vector3i(INT32_MIN, 0, 0)},
			{Vector3i(INT32_MIN, 0, 0), "distance_squared_to", {Vector3i(INT32_MAX, 0, 0)}, 1},
			{Vector3i(INT32_MAX, 0, 0), "distance_squared_to", {Vector3i(INT32_MIN, 0, 0)}, 1},
			{Vector3i(3, -3, 0), "snappedi", {2}, Vector3i(4, -2, 0)},
			{Vector3i(1, 1, 1), "length", {}, std::sqrt(3.0)},
			{Vector3i(1, 2, 3), "length_squared", {}, 14},
			{Vector3i(1, 9, 3), "clampi", {(int64_t(1) << 32) + 2, 5}, Vector3i(2, 5, 3)},
			{Vector3i(1, 9, 3), "mini", {(int64_t(1) << 32) + 5}, Vector3i(1, 5, 3)},
			{Vector3i(1, 1, 1), "min_axis_index", {}, 2},
	});
}

TEST(VariantCallVector4, FloatAndIntegerRules) {
	run_method_cases({
			{Vector4(1, 1, 1, 1), "min_axis_index", {}, 3},
			{Vector4(1, 1, 1, 1), "max_axis_index", {}, 0},
			{Vector4(0, 5, 0, 5), "min_axis_index", {}, 2},
			{Vector4i(1, 1, 1, 1), "min_axis_index", {}, 3},
			{Vector4i(5, 0, 5, 0), "max_axis_index", {}, 0},
			{Vector4(INFINITY, 1, 0, 0), "normalized", {}, Vector4()},
			{Vector4(2, 2, 2, 2), "direction_to", {Vector4(2, 2, 2, 2)}, Vector4()},
			{Vector4(0, 1, 2, 4), "inverse", {}, Vector4(INFINITY, 1, 0.5f, 0.25f)},
			{Vector4(1, 0, 0, 0), "is_normalized", {}, true},
			{Vector4(0, 0, 0, 0), "distance_to", {Vector4(1, 1, 1, 1)}, 2.0},
			{Vector4(1.5f, -1.5f, 0, 0), "floor", {}, Vector4(1, -2, 0, 0)},
			{Vector4(1, 5, NAN, 0), "minf", {2.0}, Vector4(1, 2, 2, 0)},
			{Vector4i(3, 4, 0, 0), "length", {}, 5.0},
			{Vector4i(3, 4, 0, 0), "length_squared", {}, 25},
			{Vector4i(0, 0, 0, 0), "distance_squared_to", {Vector4i(1, 2, 3, 4)}, 30},
			{Vector4i(7, -7, 3, INT32_MIN), "snappedi", {2}, Vector4i(8, -6, 4, INT32_MIN)},
			{Vector4i(INT32_MIN, -1, 0, 1), "abs", {}, Vector4i(INT32_MIN, 1, 0, 1)},
			{Vector4i(9, -9, 0, 1), "clampi", {0, 5}, Vector4i(5, 0, 0, 1)},
	});
}

} // namespace test_variant_call_vector3_local
