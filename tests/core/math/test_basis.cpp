#include "core/math/basis.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_basis_local {

// Determinant 1, so its cofactor inverse is exact in single precision.
const Basis UNIMODULAR(1, 2, 3, 0, 1, 4, 5, 6, 0);
const Basis UNIMODULAR_INVERSE(-24, 18, 5, 20, -15, -4, -5, 4, 1);

void expect_near(const Quaternion &p_actual, const Quaternion &p_expected) {
	for (int i = 0; i < 4; i++) {
		EXPECT_NEAR(p_actual[i], p_expected[i], 1e-6f) << String(p_actual).utf8().get_data();
	}
}

TEST(Basis, DefaultTextFormAndEquality) {
	EXPECT_EQ(Basis(), Basis(1, 0, 0, 0, 1, 0, 0, 0, 1));
	EXPECT_EQ(String(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9.5f)),
			  String("[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.5)]"));
	Basis with_nan;
	with_nan.rows[2].z = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(with_nan, with_nan);
	Basis negative_zero;
	negative_zero.rows[0].y = -0.0f;
	EXPECT_EQ(negative_zero, Basis());
}

TEST(Basis, InverseByCofactors) {
	EXPECT_EQ(UNIMODULAR.inverse(), UNIMODULAR_INVERSE);
	EXPECT_EQ(UNIMODULAR * UNIMODULAR_INVERSE, Basis());
	EXPECT_EQ(Basis(2, 0, 0, 0, 4, 0, 0, 0, 8).inverse(), Basis(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f));
	EXPECT_EQ(UNIMODULAR.determinant(), 1.0f);
}

TEST(Basis, SingularInverseGivesNonFiniteValuesSilently) {
	ErrorCapture capture;
	const Basis inverse = Basis(1, 2, 3, 2, 4, 6, 0, 0, 1).inverse();
	EXPECT_FALSE(std::isfinite(inverse.rows[0].x));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(Basis, ProductAndScalarDivision) {
	EXPECT_EQ(UNIMODULAR * Basis(1, 0, 0, 0, 0, 1, 0, 1, 0), Basis(1, 3, 2, 0, 4, 1, 5, 0, 6));
	EXPECT_EQ(UNIMODULAR / 2, Basis(0.5f, 1, 1.5f, 0, 0.5f, 2, 2.5f, 3, 0));
	EXPECT_EQ(UNIMODULAR.transposed(), Basis(1, 0, 5, 2, 1, 6, 3, 4, 0));
}

TEST(Basis, QuaternionOfRotationMatrices) {
	const struct {
		Basis basis;
		Quaternion quaternion;
	} cases[] = {
			{Basis(), Quaternion(0, 0, 0, 1)},
			{Basis(1, 0, 0, 0, -1, 0, 0, 0, -1), Quaternion(1, 0, 0, 0)},
			{Basis(-1, 0, 0, 0, 1, 0, 0, 0, -1), Quaternion(0, 1, 0, 0)},
			{Basis(-1, 0, 0, 0, -1, 0, 0, 0, 1), Quaternion(0, 0, 1, 0)},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.basis.get_quaternion(), c.quaternion) << String(c.basis).utf8().get_data();
		EXPECT_EQ(Basis(c.quaternion), c.basis);
	}
	const float h = float(MATH_SQRT12);
	expect_near(Basis(Vector3(0, 0, 1), float(MATH_PI / 2)).get_quaternion(), Quaternion(0, 0, h, h));
	const Quaternion q = Quaternion(1, -2, 3, 4) / std::sqrt(30.0f);
	expect_near(Basis(q).get_quaternion(), q);
}

TEST(Basis, MatrixOfQuaternionDividesByItsSquaredLength) {
	EXPECT_EQ(Basis(Quaternion(0, 0, 1, 1)), Basis(0, -1, 0, 1, 0, 0, 0, 0, 1));
	EXPECT_EQ(Basis(Quaternion(0, 0, 0, 2)), Basis());
	EXPECT_TRUE(std::isnan(Basis(Quaternion(0, 0, 0, 0)).rows[0].x));
}

} // namespace test_basis_local
