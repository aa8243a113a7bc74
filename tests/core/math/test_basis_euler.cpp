#include "core/math/basis.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_basis_euler_local {

void expect_vector_near(const Vector3 &p_actual, const Vector3 &p_expected, float p_tolerance = 1e-5f) {
	EXPECT_NEAR(p_actual.x, p_expected.x, p_tolerance) << String(p_actual).utf8().get_data();
	EXPECT_NEAR(p_actual.y, p_expected.y, p_tolerance) << String(p_actual).utf8().get_data();
	EXPECT_NEAR(p_actual.z, p_expected.z, p_tolerance) << String(p_actual).utf8().get_data();
}

TEST(BasisEuler, EveryOrderRoundTrips) {
	const Vector3 angles(0.3f, -0.7f, 1.1f);
	for (int order = EULER_ORDER_XYZ; order <= EULER_ORDER_ZYX; order++) {
		SCOPED_TRACE(order);
		const Basis b = Basis::from_euler(angles, EulerOrder(order));
		EXPECT_TRUE(b.is_orthonormal());
		expect_vector_near(b.get_euler(EulerOrder(order)), angles);
	}
}

TEST(BasisEuler, SingularAndSimplestForms) {
	Basis b;
	b.rows[1][2] = 0.9999999f;
	b.rows[0][1] = 0.5f;
	b.rows[0][0] = 0.5f;
	expect_vector_near(b.get_euler(EULER_ORDER_YXZ), Vector3(-1.5707964f, -Math::atan2(0.5f, 0.5f), 0));
	// A pure Y rotation read in XYZ order keeps x and z at zero.
	const Basis y_turn(Vector3(0, 1, 0), 2.0f);
	expect_vector_near(y_turn.get_euler(EULER_ORDER_XYZ), Vector3(0, 2.0f, 0));
}

TEST(BasisEuler, InvalidOrderIsReported) {
	ErrorCapture capture;
	const Basis b(Vector3(1, 0, 0), 0.5f);
	EXPECT_EQ(b.get_euler(EulerOrder(7)), Vector3());
	EXPECT_EQ(b.get_euler(EulerOrder(-1)), Vector3());
	Basis unchanged = b;
	unchanged.set_euler(Vector3(1, 1, 1), EulerOrder(6));
	EXPECT_EQ(unchanged, b);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Invalid parameter for get_euler(order)",
										"Invalid parameter for get_euler(order)", "Invalid Euler order parameter."}));
}

TEST(BasisDecompose, ScaleQuaternionAndAxisAngle) {
	EXPECT_EQ(Basis(0, 0, 0, 0, 1, 0, 0, 0, 1).get_scale(), Vector3(0, 0, 0));
	EXPECT_EQ(Basis(-1, 0, 0, 0, 1, 0, 0, 0, 1).get_scale(), Vector3(-1, -1, -1));
	EXPECT_EQ(Basis().get_quaternion(), Quaternion(0, 0, 0, 1));
	EXPECT_EQ(Basis(1, 0, 0, 0, -1, 0, 0, 0, -1).get_quaternion(), Quaternion(1, 0, 0, 0));
	Vector3 axis;
	real_t angle = -1;
	Basis().get_axis_angle(axis, angle);
	EXPECT_EQ(axis, Vector3(0, 1, 0));
	EXPECT_EQ(angle, 0);
	Basis(1, 0, 0, 0, -1, 0, 0, 0, -1).get_axis_angle(axis, angle);
	EXPECT_EQ(axis, Vector3(1, 0, 0));
	EXPECT_FLOAT_EQ(angle, float(MATH_PI));
	Basis(Vector3(0, 0, 1), 0.5f).get_axis_angle(axis, angle);
	expect_vector_near(axis, Vector3(0, 0, 1));
	EXPECT_NEAR(angle, 0.5f, 1e-6f);
}

TEST(BasisDecompose, LookingAtColinearWarns) {
	ErrorCapture capture;
	const Basis b = Basis::looking_at(Vector3(0, 1, 0), Vector3(0, 1, 0), false);
	EXPECT_EQ(b.get_column(0), Vector3(0, 0, -1));
	EXPECT_EQ(b.get_column(1), Vector3(1, 0, 0));
	EXPECT_EQ(b.get_column(2), Vector3(0, -1, 0));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Target and up vectors are colinear. This is not advised as it may cause "
									   "unwanted rotation around local Z axis."});
}

TEST(BasisDecompose, OrthonormalizeAndPredicates) {
	Basis with_zero_column(1, 0, 0, 2, 0, 0, 3, 0, 1);
	with_zero_column.orthonormalize();
	EXPECT_EQ(with_zero_column.get_column(1), Vector3());
	Basis noisy(Vector3(0, 1, 0), 0.3f);
	noisy.rows[0].x += 1e-7f;
	EXPECT_TRUE(noisy.is_orthonormal());
	const Basis doubled(2, 0, 0, 0, 2, 0, 0, 0, 2);
	EXPECT_FALSE(doubled.is_orthonormal());
	EXPECT_TRUE(doubled.is_conformal());
	EXPECT_TRUE(doubled.is_orthogonal());
	Basis sheared(1, 1, 0, 0, 1, 0, 0, 0, 1);
	sheared.orthogonalize();
	EXPECT_TRUE(sheared.is_orthogonal());
	Basis aligned;
	aligned.rotate_to_align(Vector3(1, 0, 0), Vector3(1, 0, 0));
	EXPECT_EQ(aligned, Basis());
	aligned.rotate_to_align(Vector3(1, 0, 0), Vector3(0, 1, 0));
	expect_vector_near(aligned.xform(Vector3(1, 0, 0)), Vector3(0, 1, 0));
}

TEST(BasisDecompose, DiagonalizeSymmetric) {
	Basis diagonal(3, 0, 0, 0, 2, 0, 0, 0, 1);
	EXPECT_EQ(diagonal.diagonalize(), Basis());
	EXPECT_EQ(diagonal, Basis(3, 0, 0, 0, 2, 0, 0, 0, 1));
	const Basis symmetric(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 5);
	Basis work = symmetric;
	const Basis rotation = work.diagonalize();
	EXPECT_NEAR(work.rows[0][1], 0, 1e-4f);
	EXPECT_NEAR(work.rows[0][2], 0, 1e-4f);
	EXPECT_NEAR(work.rows[1][2], 0, 1e-4f);
	// rotation . symmetric . rotation^T is the diagonal form.
	const Basis back = rotation * symmetric * rotation.transposed();
	EXPECT_TRUE(back.is_equal_approx(work) || (back.rows[0] - work.rows[0]).length() < 1e-4f);
}

TEST(BasisDecompose, SlerpKeepsScaleAndRotates) {
	const Basis mid = Basis().slerp(Basis(Vector3(0, 0, 1), 1.0f), 0.5f);
	EXPECT_NEAR(mid.get_euler(EULER_ORDER_XYZ).z, 0.5f, 1e-5f);
	// Row lengths interpolate; the (non-unit) quaternions of the scaled matrices still give the identity rotation.
	const Basis scaled = Basis().scaled(Vector3(2, 2, 2)).slerp(Basis().scaled(Vector3(4, 4, 4)), 0.5f);
	EXPECT_TRUE(scaled.is_equal_approx(Basis(3, 0, 0, 0, 3, 0, 0, 0, 3)));
	const Basis lerped = Basis().lerp(Basis(3, 3, 3, 3, 3, 3, 3, 3, 3), 0.5f);
	EXPECT_EQ(lerped, Basis(2, 1.5f, 1.5f, 1.5f, 2, 1.5f, 1.5f, 1.5f, 2));
}

TEST(BasisDecompose, SphericalHarmonicsIdentityKeepsValues) {
	float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
	Basis().rotate_spherical_harmonics(values);
	for (int i = 0; i < 9; i++) {
		EXPECT_NEAR(values[i], float(i + 1), 1e-4f) << i;
	}
}

} // namespace test_basis_euler_local
