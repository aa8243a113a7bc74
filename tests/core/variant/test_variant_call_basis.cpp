// Basis methods called by name: column products, the static constructors with
// their defaults, Euler orders as script integers and their refusals.

#include "core/math/basis.h"
#include "core/math/math_defs.h"
#include "core/math/quaternion.h"
#include "core/math/transform_3d.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <cmath>

namespace test_variant_call_basis_local {

TEST(VariantCallBasis, ColumnsScalesAndStaticConstructors) {
	const Basis columns(1, 2, 3, 4, 5, 6, 7, 8, 9);
	const Basis turned(Vector3(0, 1, 0), float(MATH_PI / 2));
	run_method_cases({
			{columns, "tdotx", {Vector3(1, 1, 1)}, 12.0},
			{columns, "tdoty", {Vector3(1, 0, 0)}, 2.0},
			{columns, "tdotz", {Vector3(0, 0, 1)}, 9.0},
			{Basis(), "from_scale", {Vector3(2, 3, 4)}, Basis(2, 0, 0, 0, 3, 0, 0, 0, 4)},
			{Basis(2, 0, 0, 0, 3, 0, 0, 0, 4), "scaled", {Vector3(1, 2, 3)}, Basis(2, 0, 0, 0, 6, 0, 0, 0, 12)},
			{Basis(-1, 0, 0, 0, 1, 0, 0, 0, 1), "get_scale", {}, Vector3(-1, -1, -1)},
			{Basis(), "from_euler", {Vector3()}, Basis()},
			{Basis(), "get_euler", {}, Vector3()},
			{turned, "is_orthonormal", {}, true},
			{Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), "is_orthonormal", {}, false},
			{Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), "is_conformal", {}, true},
			{Basis(1, 0, 0, 0, NAN, 0, 0, 0, 1), "is_finite", {}, false},
			{Basis(), "is_equal_approx", {Transform3D()}, true},
			{turned, "is_equal_approx", {turned.get_rotation_quaternion()}, true},
	});
	// The default looks along -z: the z axis points away from the target.
	const Basis looking = call_method_case({Basis(), "looking_at", {Vector3(0, 0, -1)}, Variant()});
	EXPECT_TRUE(looking.is_equal_approx(Basis()));
	const Basis front =
			call_method_case({Basis(), "looking_at", {Vector3(0, 0, -1), Vector3(0, 1, 0), true}, Variant()});
	EXPECT_TRUE(front.get_column(2).is_equal_approx(Vector3(0, 0, -1)));
}

TEST(VariantCallBasis, EulerOrdersAreLow32BitIntegers) {
	const Vector3 angles(0.1f, 0.2f, 0.3f);
	const Basis built = call_method_case({Basis(), "from_euler", {angles}, Variant()});
	EXPECT_TRUE(built.is_equal_approx(Basis::from_euler(angles, EULER_ORDER_YXZ)));
	const Vector3 back = call_method_case({built, "get_euler", {(int64_t(1) << 32) + 2}, Variant()});
	EXPECT_TRUE(back.is_equal_approx(angles));
	ErrorCapture capture;
	run_method_cases({
			{built, "get_euler", {6}, Vector3()},
			{Basis(), "from_euler", {angles, -1}, Basis()},
	});
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Invalid parameter for get_euler(order)", "Invalid Euler order parameter."}));
}

} // namespace test_variant_call_basis_local
