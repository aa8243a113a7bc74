// Plane, Quaternion and Color methods called by name: nil intersections, defaults, static constructors.

#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <cmath>

namespace test_variant_call_plane_local {

TEST(VariantCallPlane, PointsProjectionsAndIntersections) {
	const Plane ground(Vector3(0, 1, 0), 2);
	run_method_cases({
			{ground, "get_center", {}, Vector3(0, 2, 0)},
			{ground, "is_point_over", {Vector3(0, 2, 0)}, false},
			{ground, "is_point_over", {Vector3(0, 3, 0)}, true},
			{ground, "has_point", {Vector3(5, 2.000001f, 0)}, true},
			{ground, "has_point", {Vector3(5, 2.5f, 0)}, false},
			{ground, "has_point", {Vector3(5, 2.5f, 0), 1.0}, true},
			{ground, "project", {Vector3(1, 7, 1)}, Vector3(1, 2, 1)},
			{ground, "distance_to", {Vector3(0, 5, 0)}, 3.0},
			{Plane(0, 0, 0, 1), "normalized", {}, Plane()},
			{Plane(0, INFINITY, 0, 1), "is_finite", {}, false},
			{ground, "intersects_ray", {Vector3(0, 5, 0), Vector3(0, -1, 0)}, Vector3(0, 2, 0)},
			{ground, "intersects_ray", {Vector3(0, 5, 0), Vector3(1, 0, 0)}, Variant()},
			{ground, "intersects_segment", {Vector3(0, 5, 0), Vector3(0, 3, 0)}, Variant()},
			{ground, "intersects_segment", {Vector3(0, 5, 0), Vector3(0, -5, 0)}, Vector3(0, 2, 0)},
			{ground, "intersect_3", {Plane(Vector3(1, 0, 0), 1), Plane(Vector3(0, 0, 1), 3)}, Vector3(1, 2, 3)},
			{ground, "intersect_3", {ground, Plane(Vector3(0, 0, 1), 3)}, Variant()},
	});
}

TEST(VariantCallQuaternion, LengthsAndEuler) {
	run_method_cases({
			{Quaternion(0, 0, 0, 2), "length", {}, 2.0},
			{Quaternion(0, 0, 0, 1), "is_finite", {}, true},
			{Quaternion(0, 0, NAN, 1), "is_finite", {}, false},
			{Quaternion(), "get_euler", {}, Vector3()},
			{Quaternion(), "from_euler", {Vector3()}, Quaternion()},
			{Quaternion(1, 2, 3, 4), "inverse", {}, Quaternion(-1, -2, -3, 4)},
	});
	ErrorCapture capture;
	run_method_cases({{Quaternion(), "get_euler", {9}, Vector3()}});
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid parameter for get_euler(order)"});
}

TEST(VariantCallColor, DefaultsAndStaticConstructors) {
	run_method_cases({
			{Color(2, -1, 0.5f, 1), "clamp", {}, Color(1, 0, 0.5f, 1)},
			{Color(1, 0, 0, 1), "to_html", {}, "ff0000ff"},
			{Color(1, 0, 0, 1), "to_html", {false}, "ff0000"},
			{Color(), "from_rgba8", {255, 0, 0}, Color(1, 0, 0, 1)},
			{Color(), "from_hsv", {0.0, 0.0, 1.0}, Color(1, 1, 1, 1)},
			{Color(), "html", {"#00ff00"}, Color(0, 1, 0, 1)},
			{Color(), "html_is_valid", {"#zz"}, false},
			{Color(), "hex", {0xff0000ff}, Color(1, 0, 0, 1)},
			{Color(0, 0, 0, 1), "inverted", {}, Color(1, 1, 1, 1)},
	});
}

} // namespace test_variant_call_plane_local
