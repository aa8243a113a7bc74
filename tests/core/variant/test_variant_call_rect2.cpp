// Rect2 and Rect2i methods called by name: edges, borders, degenerate sizes.

#include "tests/core/variant/test_variant_call_cases.h"

namespace test_variant_call_rect2_local {

TEST(VariantCallRect2, PointsAndOverlaps) {
	run_method_cases({
			{Rect2(0, 0, 2, 2), "has_point", {Vector2(2, 1)}, false},
			{Rect2(0, 0, 2, 2), "has_point", {Vector2(0, 0)}, true},
			{Rect2(0, 0, -2, 2), "has_point", {Vector2(-1, 1)}, false},
			{Rect2(0, 0, 1, 1), "intersects", {Rect2(1, 0, 1, 1)}, false},
			{Rect2(0, 0, 1, 1), "intersects", {Rect2(1, 0, 1, 1), true}, true},
			{Rect2(0, 0, 1, 1), "intersection", {Rect2(1, 0, 1, 1)}, Rect2()},
			{Rect2(0, 0, 2, 2), "intersection", {Rect2(1, 1, 2, 2)}, Rect2(1, 1, 1, 1)},
			{Rect2(0, 0, 2, 2), "encloses", {Rect2(0, 0, 2, 2)}, true},
			{Rect2(0, 0, 2, 2), "merge", {Rect2(5, 5, 1, 1)}, Rect2(0, 0, 6, 6)},
			{Rect2(0, 0, 2, 2), "expand", {Vector2(-1, 3)}, Rect2(-1, 0, 3, 3)},
			{Rect2(0, 0, 1, 1), "get_support", {Vector2(0, 0)}, Vector2(0, 0)},
			{Rect2(0, 0, 1, 1), "get_support", {Vector2(1, -1)}, Vector2(1, 0)},
			{Rect2(0, 0, 1, 1), "is_equal_approx", {Rect2(0.000001f, 0, 1, 1)}, true},
			{Rect2(0, 0, 100000, 1), "is_equal_approx", {Rect2(0, 0, 100000.5f, 1)}, true},
			{Rect2(0, 0, 2, 4), "get_center", {}, Vector2(1, 2)},
			{Rect2(0, 0, 2, 4), "get_area", {}, 8.0},
			{Rect2(0, 0, 2, 0), "has_area", {}, false},
	});
}

TEST(VariantCallRect2, GrowingAndAbs) {
	run_method_cases({
			{Rect2(1, 1, 2, 2), "grow_side", {4, 5.0}, Rect2(1, 1, 2, 2)},
			{Rect2(1, 1, 2, 2), "grow_side", {-1, 5.0}, Rect2(1, 1, 2, 2)},
			{Rect2(1, 1, 2, 2), "grow_side", {0, 1.0}, Rect2(0, 1, 3, 2)},
			{Rect2(1, 1, 2, 2), "grow_side", {3, 1.0}, Rect2(1, 1, 2, 3)},
			{Rect2(1, 1, 2, 2), "grow", {1.0}, Rect2(0, 0, 4, 4)},
			{Rect2(1, 1, 2, 2), "grow_individual", {1.0, 2.0, 3.0, 4.0}, Rect2(0, -1, 6, 8)},
			{Rect2(0, 0, -2, -3), "abs", {}, Rect2(-2, -3, 2, 3)},
	});
}

TEST(VariantCallRect2i, IntegerRules) {
	run_method_cases({
			{Rect2i(0, 0, 2, 2), "has_point", {Vector2i(1, 2)}, false},
			{Rect2i(0, 0, 1, 1), "intersects", {Rect2i(1, 0, 1, 1)}, false},
			{Rect2i(0, 0, 3, -3), "get_center", {}, Vector2i(1, -1)},
			{Rect2i(0, 0, 65536, 65536), "get_area", {}, 0},
			{Rect2i(0, 0, 2, 2), "merge", {Rect2i(5, 5, 1, 1)}, Rect2i(0, 0, 6, 6)},
			{Rect2i(0, 0, 2, 2), "intersection", {Rect2i(1, 1, 2, 2)}, Rect2i(1, 1, 1, 1)},
			{Rect2i(0, 0, 2, 2), "expand", {Vector2i(-1, 3)}, Rect2i(-1, 0, 3, 3)},
			{Rect2i(0, 0, 4, 4), "encloses", {Rect2i(1, 1, 3, 3)}, true},
			{Rect2i(1, 1, 2, 2), "grow_side", {2, 3}, Rect2i(1, 1, 5, 2)},
			{Rect2i(0, 0, INT32_MIN, -2), "abs", {}, Rect2i(INT32_MIN, -2, INT32_MIN, 2)},
	});
}

} // namespace test_variant_call_rect2_local
