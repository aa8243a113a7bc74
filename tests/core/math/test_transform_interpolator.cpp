#include "core/math/transform_interpolator.h"

#include "core/math/math_defs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_transform_interpolator_local {

using Method = TransformInterpolator::Method;

void expect_basis_near(const Basis &p_actual, const Basis &p_expected, const char *p_label) {
	for (int row = 0; row < 3; row++) {
		for (int column = 0; column < 3; column++) {
			EXPECT_NEAR(p_actual.rows[row][column], p_expected.rows[row][column], 1e-5f)
					<< p_label << " at " << row << "," << column;
		}
	}
}

Basis rotation_z(real_t p_angle) {
	return Basis(Vector3(0, 0, 1), p_angle);
}

Basis scaled_x(const Basis &p_basis, real_t p_scale) {
	Basis result = p_basis;
	result.set_column(0, result.get_column(0) * p_scale);
	return result;
}

TEST(TransformInterpolatorTest, BasisClassification) {
	const struct {
		const char *label;
		Basis basis;
		Method method;
	} cases[] = {
			{"identity", Basis(), TransformInterpolator::INTERP_SLERP},
			{"rotation", rotation_z(0.7f), TransformInterpolator::INTERP_SLERP},
			{"scaled rotation", scaled_x(rotation_z(0.7f), 2), TransformInterpolator::INTERP_SCALED_SLERP},
			{"reflection", Basis::from_scale(Vector3(-1, -1, -1)), TransformInterpolator::INTERP_LERP},
			{"short column", Basis::from_scale(Vector3(1, 0.003f, 1)), TransformInterpolator::INTERP_LERP},
			{"sheared", Basis(1, 0.5f, 0, 0, 1, 0, 0, 0, 1), TransformInterpolator::INTERP_LERP},
	};
	for (const auto &c : cases) {
		Quaternion rotation;
		EXPECT_EQ(TransformInterpolator::classify_basis_for_slerp(c.basis, rotation), c.method) << c.label;
	}
}

TEST(TransformInterpolatorTest, ThreeDimensionalBlends) {
	const real_t quarter = real_t(MATH_PI / 2);
	const struct {
		const char *label;
		Basis from;
		Basis to;
		Basis expected;
	} cases[] = {
			{"scaled slerp", Basis(), scaled_x(rotation_z(quarter), 2), scaled_x(rotation_z(quarter / 2), 1.5f)},
			{"same rotation blends", Basis(), Basis::from_scale(Vector3(2, 1, 1)),
			 Basis::from_scale(Vector3(1.5f, 1, 1))},
			{"reflection keeps rows", Basis(), Basis::from_scale(Vector3(-1, -1, -1)),
			 Basis::from_scale(Vector3(1e-4f, 1e-4f, 1e-4f))},
			{"plain slerp", rotation_z(0.2f), rotation_z(1.0f), rotation_z(0.6f)},
	};
	for (const auto &c : cases) {
		const Transform3D result = TransformInterpolator::interpolate_transform_3d(
				Transform3D(c.from, Vector3(0, 0, 0)), Transform3D(c.to, Vector3(2, 4, -6)), 0.5f);
		expect_basis_near(result.basis, c.expected, c.label);
		EXPECT_EQ(result.origin, Vector3(1, 2, -3)) << c.label;
	}
}

TEST(TransformInterpolatorTest, SlerpOfOppositeQuaternionsStays) {
	const Quaternion q(0, 0, std::sin(0.3f), std::cos(0.3f));
	const Quaternion minus_q(-q.x, -q.y, -q.z, -q.w);
	for (real_t weight : {0.0f, 0.25f, 1.0f}) {
		const Quaternion result = TransformInterpolator::slerp_for_interpolation(q, minus_q, weight);
		EXPECT_NEAR(result.z, q.z, 1e-6f);
		EXPECT_NEAR(result.w, q.w, 1e-6f);
	}
}

TEST(TransformInterpolatorTest, ShepperdCoversEveryBranch) {
	const real_t half_turn = real_t(MATH_PI);
	for (const Vector3 &axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}) {
		const Quaternion q = TransformInterpolator::quaternion_from_rotation_basis(Basis(axis, half_turn));
		EXPECT_NEAR(std::abs(q.x), axis.x, 1e-5f);
		EXPECT_NEAR(std::abs(q.y), axis.y, 1e-5f);
		EXPECT_NEAR(std::abs(q.z), axis.z, 1e-5f);
		EXPECT_NEAR(q.w, 0.0f, 1e-5f);
	}
}

TEST(TransformInterpolatorTest, MirroredTwoDimensionalTakesTheTargetAxes) {
	const Transform2D from(1, 0, 0, 1, 0, 0);
	const Transform2D mirror(-1, 0, 0, 1, 10, 20);
	for (real_t weight : {0.0f, 0.3f, 1.0f}) {
		const Transform2D result = TransformInterpolator::interpolate_transform_2d(from, mirror, weight);
		EXPECT_EQ(result.columns[0], Vector2(-1, 0));
		EXPECT_EQ(result.columns[1], Vector2(0, 1));
		EXPECT_EQ(result.columns[2], Vector2(10 * weight, 20 * weight));
	}
	const Transform2D turned = Transform2D().rotated(1.0f);
	const Transform2D half = TransformInterpolator::interpolate_transform_2d(Transform2D(), turned, 0.5f);
	EXPECT_NEAR(half.columns[0].x, std::cos(0.5f), 1e-5f);
	EXPECT_NEAR(half.columns[0].y, std::sin(0.5f), 1e-5f);
}

TEST(TransformInterpolatorTest, OrthonormalizeReportsColumnLengths) {
	Basis basis(3, 1, 0, 0, 2, 0, 0, 0, 0);
	const Vector3 lengths = TransformInterpolator::orthonormalize_with_scale(basis);
	EXPECT_NEAR(lengths.x, 3.0f, 1e-6f);
	EXPECT_NEAR(lengths.y, 2.0f, 1e-6f);
	EXPECT_EQ(lengths.z, 0.0f);
	EXPECT_EQ(basis.get_column(2), Vector3());
	EXPECT_NEAR(basis.get_column(1).y, 1.0f, 1e-6f);
}

} // namespace test_transform_interpolator_local
