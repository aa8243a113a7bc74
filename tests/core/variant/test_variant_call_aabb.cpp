// AABB methods called by name: faces, axes with their tie rules, corners and
// the nil answers of the segment and ray tests.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <cmath>

namespace test_variant_call_aabb_local {

TEST(VariantCallAABB, FacesVolumesAndDerivedBoxes) {
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	const AABB touching(Vector3(1, 0, 0), Vector3(1, 1, 1));
	run_method_cases({
			{AABB(Vector3(1, 1, 1), Vector3(-2, 3, -4)), "abs", {}, AABB(Vector3(-1, 1, -3), Vector3(2, 3, 4))},
			{unit, "get_center", {}, Vector3(0.5f, 0.5f, 0.5f)},
			{AABB(Vector3(), Vector3(-1, 2, 3)), "get_volume", {}, -6.0},
			{AABB(Vector3(), Vector3(-1, 2, 3)), "has_volume", {}, false},
			{AABB(Vector3(), Vector3(0, 0, 1)), "has_surface", {}, true},
			{unit, "has_point", {Vector3(1, 1, 1)}, true},
			{unit, "has_point", {Vector3(1, 1, 1.01f)}, false},
			{unit, "intersects", {touching}, false},
			{unit, "intersects", {AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 1, 1))}, true},
			{unit, "intersection", {touching}, AABB(Vector3(1, 0, 0), Vector3(0, 1, 1))},
			{unit, "encloses", {unit}, true},
			{unit, "encloses", {touching}, false},
			{unit, "grow", {-1}, AABB(Vector3(1, 1, 1), Vector3(-1, -1, -1))},
			{unit, "get_support", {Vector3(1, 0, -1)}, Vector3(1, 0, 0)},
			{unit, "is_finite", {}, true},
			{AABB(Vector3(NAN, 0, 0), Vector3()), "is_finite", {}, false},
			{unit, "is_equal_approx", {AABB(Vector3(0, 0, 0.000001f), Vector3(1, 1, 1))}, true},
			{unit, "intersects_plane", {Plane(Vector3(0, 1, 0), 0.5f)}, true},
			{unit, "intersects_plane", {Plane()}, false},
	});
}

TEST(VariantCallAABB, AxesCornersSegmentsAndRays) {
	const AABB unit(Vector3(), Vector3(1, 1, 1));
	const AABB box(Vector3(1, 2, 3), Vector3(1, 2, 2));
	run_method_cases({
			{unit, "get_longest_axis", {}, Vector3(1, 0, 0)},
			{unit, "get_longest_axis_index", {}, 0},
			{box, "get_longest_axis", {}, Vector3(0, 1, 0)},
			{box, "get_longest_axis_size", {}, 2.0},
			{AABB(Vector3(), Vector3(2, 1, 1)), "get_shortest_axis", {}, Vector3(0, 1, 0)},
			{AABB(Vector3(), Vector3(2, 1, 1)), "get_shortest_axis_index", {}, 1},
			{box, "get_shortest_axis_size", {}, 1.0},
			{box, "get_endpoint", {0}, Vector3(1, 2, 3)},
			{box, "get_endpoint", {3}, Vector3(1, 4, 5)},
			{box, "get_endpoint", {4.9}, Vector3(2, 2, 3)},
			{box, "get_endpoint", {7}, Vector3(2, 4, 5)},
			{unit, "intersects_segment", {Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f)}, Vector3(0, 0.5f, 0.5f)},
			{unit, "intersects_segment", {Vector3(-2, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f)}, Variant()},
			{unit,
			 "intersects_segment",
			 {Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f)},
			 Vector3(0.5f, 0.5f, 0.5f)},
			{unit, "intersects_ray", {Vector3(0.5f, 0.5f, 0.5f), Vector3(-1, 0, 0)}, Vector3(0.5f, 0.5f, 0.5f)},
			{unit, "intersects_ray", {Vector3(-1, 0.5f, 0.5f), Vector3(1, 0, 0)}, Vector3(0, 0.5f, 0.5f)},
			{unit, "intersects_ray", {Vector3(-1, 2, 0.5f), Vector3(1, 0, 0)}, Variant()},
			{unit, "intersects_ray", {Vector3(-1, 0.5f, 0.5f), Vector3(-1, 0, 0)}, Variant()},
	});
	ErrorCapture capture;
	run_method_cases({{box, "get_endpoint", {8}, Vector3()}, {box, "get_endpoint", {-1}, Vector3()}});
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Method/function failed. Returning: Vector3()",
																	"Method/function failed. Returning: Vector3()"}));
}

} // namespace test_variant_call_aabb_local
