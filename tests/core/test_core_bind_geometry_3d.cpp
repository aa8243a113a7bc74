#include "core/core_bind_geometry_3d.h"

#include "core/math/delaunay_3d.h"
#include "core/math/geometry_3d.h"
#include "core/variant/typed_array.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_core_bind_geometry_3d_local {

void expect_vectors_near(const Vector<Vector3> &p_actual, const std::vector<Vector3> &p_expected,
						 const std::string &p_label) {
	ASSERT_EQ(size_t(p_actual.size()), p_expected.size()) << p_label;
	for (size_t i = 0; i < p_expected.size(); i++) {
		for (int axis = 0; axis < 3; axis++) {
			EXPECT_NEAR(p_actual[int64_t(i)][axis], p_expected[i][axis], 1e-5f) << p_label << " point " << i;
		}
	}
}

std::vector<Plane> planes_of(const TypedArray<Plane> &p_array) {
	std::vector<Plane> planes;
	for (int64_t i = 0; i < p_array.size(); i++) {
		planes.push_back(p_array[i]);
	}
	return planes;
}

class CoreBindGeometry3DTest : public testing::Test {
protected:
	CoreBind::Geometry3D *geometry = memnew(CoreBind::Geometry3D);

	void TearDown() override { memdelete(geometry); }
};

TEST_F(CoreBindGeometry3DTest, PlaneBuilders) {
	const std::vector<Plane> box = planes_of(geometry->build_box_planes(Vector3(1, 2, 3)));
	const std::vector<Plane> expected_box = {Plane(1, 0, 0, 1),	 Plane(-1, 0, 0, 1), Plane(0, 1, 0, 2),
											 Plane(0, -1, 0, 2), Plane(0, 0, 1, 3),	 Plane(0, 0, -1, 3)};
	EXPECT_EQ(box, expected_box);

	const std::vector<Plane> cylinder = planes_of(geometry->build_cylinder_planes(1, 2, 4));
	ASSERT_EQ(cylinder.size(), 6u);
	const Vector3 side_normals[] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, -1, 0)};
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(cylinder[size_t(i)].normal.is_equal_approx(side_normals[i])) << i;
		EXPECT_EQ(cylinder[size_t(i)].d, 1.0f);
	}
	EXPECT_EQ(cylinder[4], Plane(0, 0, 1, 1));
	EXPECT_EQ(cylinder[5], Plane(0, 0, -1, 1));

	const std::vector<Plane> capsule = planes_of(geometry->build_capsule_planes(1, 2, 1, 1, 1));
	ASSERT_EQ(capsule.size(), 3u);
	EXPECT_TRUE(capsule[0].normal.is_equal_approx(Vector3(0, 0, 1)));
	EXPECT_EQ(capsule[1], Plane(0, 1, 0, 2));
	EXPECT_EQ(capsule[2], Plane(0, -1, 0, 2));

	const struct {
		int sides;
		int lats;
		size_t cylinder_count;
		size_t capsule_count;
	} counts[] = {{0, 2, 2, 0}, {3, 0, 5, 3}, {5, 2, 7, 25}};
	for (const auto &c : counts) {
		EXPECT_EQ(planes_of(geometry->build_cylinder_planes(1, 1, c.sides)).size(), c.cylinder_count);
		EXPECT_EQ(planes_of(geometry->build_capsule_planes(1, 1, c.sides, c.lats)).size(), c.capsule_count);
	}

	ErrorCapture capture;
	EXPECT_TRUE(geometry->build_cylinder_planes(1, 1, 4, 3).is_empty());
	EXPECT_TRUE(geometry->build_capsule_planes(1, 1, 4, 1, -1).is_empty());
	EXPECT_EQ(capture.get_errors().size(), 2u);
}

TEST_F(CoreBindGeometry3DTest, ConvexVolumes) {
	const TypedArray<Plane> box = geometry->build_box_planes(Vector3(1, 1, 1));
	Vector<Vector3> corners = geometry->compute_convex_mesh_points(box);
	EXPECT_EQ(corners.size(), 8);
	for (const Vector3 &corner : corners) {
		EXPECT_EQ(Math::abs(corner.x) + Math::abs(corner.y) + Math::abs(corner.z), 3.0f);
	}
	const struct {
		Vector3 from;
		Vector3 to;
		std::vector<Vector3> expected;
	} cases[] = {
			{Vector3(-5, 0, 0), Vector3(5, 0, 0), {Vector3(-1, 0, 0), Vector3(-1, 0, 0)}},
			{Vector3(0, 5, 0), Vector3(0, -5, 0), {Vector3(0, 1, 0), Vector3(0, 1, 0)}},
			{Vector3(0, 0, 0), Vector3(5, 0, 0), {}},
			{Vector3(-5, 0, 0), Vector3(-5, 0, 0), {}},
			{Vector3(-5, 3, 0), Vector3(5, 3, 0), {}},
			{Vector3(-5, 0, 0), Vector3(-3, 0, 0), {}},
	};
	for (const auto &c : cases) {
		expect_vectors_near(geometry->segment_intersects_convex(c.from, c.to, box), c.expected, "convex");
	}
	EXPECT_TRUE(
			geometry->segment_intersects_convex(Vector3(-5, 0, 0), Vector3(5, 0, 0), TypedArray<Plane>()).is_empty());
}

TEST_F(CoreBindGeometry3DTest, HitsAndClosestPoints) {
	expect_vectors_near(geometry->segment_intersects_cylinder(Vector3(0, 0, -5), Vector3(0, 0, 5), 2, 1),
						{Vector3(0, 0, -1), Vector3(0, 0, -1)}, "cylinder end");
	expect_vectors_near(geometry->segment_intersects_cylinder(Vector3(-5, 0, 0), Vector3(5, 0, 0), 2, 1),
						{Vector3(-1, 0, 0), Vector3(-1, 0, 0)}, "cylinder side");
	expect_vectors_near(geometry->segment_intersects_sphere(Vector3(-5, 0, 0), Vector3(5, 0, 0), Vector3(), 2),
						{Vector3(-2, 0, 0), Vector3(-1, 0, 0)}, "sphere");
	EXPECT_TRUE(geometry->segment_intersects_sphere(Vector3(), Vector3(5, 0, 0), Vector3(), 2).is_empty());

	const Vector3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
	EXPECT_EQ(Vector3(geometry->ray_intersects_triangle(Vector3(0.5f, 0.5f, 3), Vector3(0, 0, -1), a, b, c)),
			  Vector3(0.5f, 0.5f, 0));
	EXPECT_EQ(geometry->ray_intersects_triangle(Vector3(0.5f, 0.5f, 3), Vector3(0, 0, 1), a, b, c).get_type(),
			  Variant::NIL);
	EXPECT_EQ(geometry->segment_intersects_triangle(Vector3(0.5f, 0.5f, 3), Vector3(0.5f, 0.5f, 1), a, b, c).get_type(),
			  Variant::NIL);
	EXPECT_EQ(geometry->get_triangle_barycentric_coords(b, a, b, c), Vector3(0, 1, 0));
	EXPECT_EQ(geometry->get_triangle_barycentric_coords(b, a, b, Vector3(4, 0, 0)), Vector3());

	expect_vectors_near(geometry->get_closest_points_between_segments(Vector3(-1, 0, 0), Vector3(1, 0, 0),
																	  Vector3(0, -1, 1), Vector3(0, 1, 1)),
						{Vector3(0, 0, 0), Vector3(0, 0, 1)}, "crossing segments");
	expect_vectors_near(geometry->get_closest_points_between_segments(Vector3(0, 0, 0), Vector3(1, 0, 0),
																	  Vector3(3, 1, 0), Vector3(5, 1, 0)),
						{Vector3(1, 0, 0), Vector3(3, 1, 0)}, "parallel segments");
	EXPECT_EQ(geometry->get_closest_point_to_segment(Vector3(5, 1, 0), a, b), b);
	EXPECT_EQ(geometry->get_closest_point_to_segment_uncapped(Vector3(5, 1, 0), a, b), Vector3(5, 0, 0));
}

TEST_F(CoreBindGeometry3DTest, PolygonClipping) {
	const Vector<Vector3> square = {Vector3(1, 1, 0), Vector3(-1, 1, 0), Vector3(-1, -1, 0), Vector3(1, -1, 0)};
	expect_vectors_near(geometry->clip_polygon(square, Plane(1, 0, 0, 0)),
						{Vector3(0, 1, 0), Vector3(-1, 1, 0), Vector3(-1, -1, 0), Vector3(0, -1, 0)}, "half");
	EXPECT_EQ(geometry->clip_polygon(square, Plane(1, 0, 0, 5)), square);
	EXPECT_TRUE(geometry->clip_polygon(square, Plane(1, 0, 0, -5)).is_empty());
	EXPECT_EQ(geometry->clip_polygon(square, Plane(0, 0, 1, 0)), square);
	EXPECT_TRUE(geometry->clip_polygon(Vector<Vector3>(), Plane(1, 0, 0, 0)).is_empty());
}

TEST_F(CoreBindGeometry3DTest, DelaunayTetrahedra) {
	const Vector<Vector3> corners = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
	Vector<int32_t> indices = geometry->tetrahedralize_delaunay(corners);
	ASSERT_EQ(indices.size(), 4);
	indices.sort();
	EXPECT_EQ(indices, (Vector<int32_t>{0, 1, 2, 3}));
	EXPECT_TRUE(geometry->tetrahedralize_delaunay(Vector<Vector3>{Vector3(), Vector3(1, 0, 0)}).is_empty());

	// A cube with its centre: every tetrahedron is non-degenerate and the volumes add up.
	Vector<Vector3> cube;
	for (int i = 0; i < 8; i++) {
		cube.push_back(Vector3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
	}
	cube.push_back(Vector3(0.5f, 0.5f, 0.5f));
	double volume = 0;
	for (const Delaunay3D::OutputSimplex &simplex : Delaunay3D::tetrahedralize(cube)) {
		const Vector3 &o = cube[simplex.points[0]];
		const Vector3 u = cube[simplex.points[1]] - o, v = cube[simplex.points[2]] - o, w = cube[simplex.points[3]] - o;
		const double six_volume = Math::abs(u.dot(v.cross(w)));
		EXPECT_GT(six_volume, 0.0);
		volume += six_volume / 6.0;
	}
	EXPECT_NEAR(volume, 1.0, 1e-5);
}

} // namespace test_core_bind_geometry_3d_local
