#include "core/math/projection.h"

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/templates/vector.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_projection_setup_local {

Projection perspective(real_t p_fovy, real_t p_aspect, real_t p_near, real_t p_far) {
	Projection p;
	p.set_perspective(p_fovy, p_aspect, p_near, p_far);
	return p;
}

TEST(ProjectionSetup, PerspectiveReadsBack) {
	const Projection p = perspective(90, 1, 1, 3);
	EXPECT_NEAR(p.columns[0].x, 1, 1e-6f);
	EXPECT_NEAR(p.columns[1].y, 1, 1e-6f);
	EXPECT_EQ(p.columns[2].z, -2);
	EXPECT_EQ(p.columns[2].w, -1);
	EXPECT_EQ(p.columns[3].z, -3);
	EXPECT_EQ(p.columns[3].w, 0);
	EXPECT_FLOAT_EQ(p.get_z_near(), 1);
	EXPECT_FLOAT_EQ(p.get_z_far(), 3);
	EXPECT_NEAR(p.get_fov(), 90, 1e-4f);
	EXPECT_FALSE(p.is_orthogonal());
	EXPECT_EQ(perspective(90, 1, 2, 2), Projection());
}

TEST(ProjectionSetup, FrustumErrorsLeaveTheMatrix) {
	ErrorCapture capture;
	Projection p;
	p.set_frustum(1, 1, -1, 1, 1, 2);
	p.set_frustum(-1, 1, 1, 0, 1, 2);
	p.set_frustum(-1, 1, -1, 1, 2, 1);
	EXPECT_EQ(p, Projection());
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Condition \"p_right <= p_left\" is true.",
																	"Condition \"p_top <= p_bottom\" is true.",
																	"Condition \"p_far <= p_near\" is true."}));
}

TEST(ProjectionSetup, InverseAndSingular) {
	Projection ortho;
	ortho.set_orthogonal(-2, 4, -1, 3, 0.5f, 10);
	EXPECT_TRUE(ortho.is_orthogonal());
	const Projection product = ortho * ortho.inverse();
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			EXPECT_NEAR(product.columns[c][r], c == r ? 1 : 0, 1e-5f);
		}
	}
	const Projection persp = perspective(70, 1.5f, 0.1f, 100);
	EXPECT_NEAR((persp * persp.inverse()).columns[2].z, 1, 1e-4f);
	EXPECT_NEAR(Projection().determinant(), 1, 0);
	EXPECT_NEAR(ortho.determinant(), (2.0f / 6) * (2.0f / 4) * (-2.0f / 9.5f), 1e-6f);

	ErrorCapture capture;
	Projection singular;
	singular.columns[1] = Vector4();
	EXPECT_EQ(singular.inverse(), singular);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"0.0 == r1[1]\" is true."});
}

TEST(ProjectionSetup, PlanesAndEndpoints) {
	const Projection p = perspective(90, 1, 1, 3);
	EXPECT_EQ(p.get_projection_plane(6), Plane());
	EXPECT_EQ(p.get_projection_plane(-1), Plane());
	const Plane near = p.get_projection_plane(Projection::PLANE_NEAR);
	EXPECT_TRUE(near.is_equal_approx(Plane(Vector3(0, 0, 1), -1)));
	Vector3 points[8];
	ASSERT_TRUE(p.get_endpoints(Transform3D(), points));
	EXPECT_TRUE(points[0].is_equal_approx(Vector3(-3, 3, -3)));
	EXPECT_TRUE(points[3].is_equal_approx(Vector3(3, -3, -3)));
	EXPECT_TRUE(points[4].is_equal_approx(Vector3(-1, 1, -1)));
	const Vector<Plane> moved = p.get_projection_planes(Transform3D(Basis(), Vector3(0, 0, 5)));
	EXPECT_TRUE(moved[Projection::PLANE_NEAR].is_equal_approx(Plane(Vector3(0, 0, 1), 4)));
	EXPECT_NEAR(p.get_viewport_half_extents().x, 1, 1e-5f);
	EXPECT_NEAR(p.get_far_plane_half_extents().y, 3, 1e-5f);
}

TEST(ProjectionSetup, OrthogonalStereoAndFits) {
	Projection sized;
	sized.set_orthogonal(2, 2, 0, 1, false);
	Projection explicit_ortho;
	explicit_ortho.set_orthogonal(-2, 2, -1, 1, 0, 1);
	EXPECT_EQ(sized, explicit_ortho);
	Projection mono;
	mono.set_perspective(60, 1.5f, 0.5f, 50, false, 0, 0.065f, 2);
	const real_t ymax = real_t(0.5 * Math::tan((MATH_PI / 180.0) * 30.0));
	Projection framed;
	framed.set_frustum(-ymax * 1.5f, ymax * 1.5f, -ymax, ymax, 0.5f, 50);
	EXPECT_EQ(mono, framed);
	Projection left_eye;
	left_eye.set_perspective(60, 1.5f, 0.5f, 50, false, 1, 0.065f, 2);
	EXPECT_NE(left_eye, mono);
	Projection fit;
	fit.scale_translate_to_fit(AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)));
	EXPECT_EQ(fit, Projection());
	Projection depth;
	depth.set_depth_correction(true);
	EXPECT_EQ(depth.columns[1].y, -1);
	EXPECT_EQ(depth.columns[2].z, -0.5f);
	EXPECT_NEAR(Projection::get_fovy(90, 1), 90, 1e-4f);
}

} // namespace test_projection_setup_local
