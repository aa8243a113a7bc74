#include "core/math/convex_hull.h"

#include "core/math/random_pcg.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test_convex_hull_local {

using MeshData = Geometry3D::MeshData;

Vector<Vector3> grid_points(int p_nx, int p_ny, int p_nz) {
	Vector<Vector3> points;
	for (int x = 0; x < p_nx; x++) {
		for (int y = 0; y < p_ny; y++) {
			for (int z = 0; z < p_nz; z++) {
				points.push_back(Vector3(real_t(x), real_t(y), real_t(z)));
			}
		}
	}
	return points;
}

// Closed and consistent: every edge has two different faces, each face's
// corners lie on its plane, Euler's formula holds and every input point lies
// behind every face (within the grid snapping).
void expect_closed_hull(const MeshData &p_mesh, const Vector<Vector3> &p_points, real_t p_tolerance,
						const std::string &p_label) {
	const int v = int(p_mesh.vertices.size());
	const int e = int(p_mesh.edges.size());
	const int f = int(p_mesh.faces.size());
	EXPECT_EQ(v - e + f, 2) << p_label;
	for (const MeshData::Edge &edge : p_mesh.edges) {
		EXPECT_LT(edge.vertex_first, edge.vertex_second) << p_label;
		EXPECT_GE(edge.face_first, 0) << p_label;
		EXPECT_GE(edge.face_second, 0) << p_label;
		EXPECT_NE(edge.face_first, edge.face_second) << p_label;
	}
	for (const MeshData::Face &face : p_mesh.faces) {
		EXPECT_NEAR(face.plane.normal.length(), 1, 1e-5) << p_label;
		for (int32_t index : face.indices) {
			EXPECT_NEAR(face.plane.distance_to(p_mesh.vertices[index]), 0, p_tolerance) << p_label;
		}
		for (const Vector3 &point : p_points) {
			EXPECT_LE(face.plane.distance_to(point), p_tolerance) << p_label;
		}
	}
}

TEST(ConvexHull, BoxesKeepFourCornerFaces) {
	const struct {
		const char *label;
		Vector<Vector3> points;
	} rows[] = {
			{"cube corners", grid_points(2, 2, 2)},
			{"3 x 3 x 3 grid", grid_points(3, 3, 3)},
			{"corners given twice",
			 [] {
				 Vector<Vector3> twice = grid_points(2, 2, 2);
				 twice.append_array(grid_points(2, 2, 2));
				 return twice;
			 }()},
	};
	for (const auto &row : rows) {
		MeshData mesh;
		ASSERT_EQ(ConvexHullComputer::convex_hull(row.points, mesh), OK) << row.label;
		EXPECT_EQ(mesh.vertices.size(), 8u) << row.label;
		EXPECT_EQ(mesh.edges.size(), 12u) << row.label;
		ASSERT_EQ(mesh.faces.size(), 6u) << row.label;
		Vector3 center;
		for (const Vector3 &vertex : mesh.vertices) {
			center += vertex / real_t(mesh.vertices.size());
		}
		for (const MeshData::Face &face : mesh.faces) {
			EXPECT_EQ(face.indices.size(), 4u) << row.label;
			// Axis-aligned and pointing out of the box.
			const Vector3 n = face.plane.normal;
			EXPECT_FLOAT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1) << row.label;
			EXPECT_LT(face.plane.distance_to(center), 0) << row.label;
		}
		expect_closed_hull(mesh, row.points, 1e-4f, row.label);
	}
}

TEST(ConvexHull, FlatAndDegenerateClouds) {
	const struct {
		const char *label;
		Vector<Vector3> points;
		uint32_t vertices;
		uint32_t edges;
		uint32_t faces;
		uint32_t corners_per_face;
		int warnings;
	} rows[] = {
			{"one point", {Vector3(3, 4, 5)}, 1, 0, 0, 0, 0},
			{"same point twice", {Vector3(3, 4, 5), Vector3(3, 4, 5)}, 1, 0, 0, 0, 0},
			{"two points", {Vector3(0, 0, 0), Vector3(1, 2, 3)}, 2, 1, 1, 2, 1},
			{"points on a line",
			 {Vector3(0, 0, 0), Vector3(2, 2, 2), Vector3(1, 1, 1), Vector3(3, 3, 3)},
			 2,
			 1,
			 1,
			 2,
			 1},
			{"triangle", {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, 3, 3, 2, 3, 0},
			{"flat 4 x 4 grid", grid_points(4, 4, 1), 4, 4, 2, 4, 0},
	};
	for (const auto &row : rows) {
		ErrorCapture capture;
		MeshData mesh;
		ASSERT_EQ(ConvexHullComputer::convex_hull(row.points, mesh), OK) << row.label;
		EXPECT_EQ(mesh.vertices.size(), row.vertices) << row.label;
		EXPECT_EQ(mesh.edges.size(), row.edges) << row.label;
		ASSERT_EQ(mesh.faces.size(), row.faces) << row.label;
		for (const MeshData::Face &face : mesh.faces) {
			EXPECT_EQ(face.indices.size(), row.corners_per_face) << row.label;
		}
		EXPECT_EQ(int(capture.get_errors().size()), row.warnings) << row.label;
		if (row.warnings) {
			EXPECT_EQ(capture.get_errors()[0].error, "Too few vertices per face.") << row.label;
			EXPECT_EQ(mesh.edges[0].face_first, 0) << row.label;
			EXPECT_EQ(mesh.edges[0].face_second, 0) << row.label;
		}
		if (row.faces == 2 && row.corners_per_face >= 3) {
			// One face for each side of the plane.
			EXPECT_TRUE(mesh.faces[0].plane.normal.is_equal_approx(-mesh.faces[1].plane.normal)) << row.label;
		}
	}
	MeshData mesh;
	mesh.vertices.push_back(Vector3());
	EXPECT_EQ(ConvexHullComputer::convex_hull(Vector<Vector3>(), mesh), FAILED);
	EXPECT_EQ(mesh.vertices.size(), 0u);
}

// Points off the grid would break the exact predicates (the merge never ended).
TEST(ConvexHull, NonFinitePointsAreRefused) {
	const struct {
		const char *label;
		Vector<Vector3> points;
	} rows[] = {
			{"NaN", {Vector3(0, 0, 0), Vector3(1, NAN, 0), Vector3(0, 1, 1), Vector3(1, 1, 0)}},
			{"infinity", {Vector3(0, 0, 0), Vector3(INFINITY, 0, 0), Vector3(0, 1, 1), Vector3(1, 1, 0)}},
			{"extent beyond float", {Vector3(-3e38f, 0, 0), Vector3(3e38f, 0, 1), Vector3(0, 1, 1), Vector3(1, 1, 0)}},
	};
	for (const auto &row : rows) {
		ErrorCapture capture;
		MeshData mesh;
		mesh.vertices.push_back(Vector3());
		EXPECT_EQ(ConvexHullComputer::convex_hull(row.points, mesh), ERR_INVALID_PARAMETER) << row.label;
		EXPECT_EQ(mesh.vertices.size(), 0u) << row.label;
		ASSERT_EQ(capture.get_errors().size(), 1u) << row.label;
		EXPECT_EQ(capture.get_errors()[0].message, "Convex hull points must be finite.") << row.label;
	}
}

TEST(ConvexHull, CornersAreSnappedToTheGrid) {
	// Extent 10216 on x: one grid step per unit. 2.7 truncates to 2; the zero
	// extent on z keeps the box position there.
	const Vector<Vector3> points{Vector3(0, 0, 7), Vector3(10216, 0, 7), Vector3(2.7f, 5000, 7)};
	MeshData mesh;
	ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
	ASSERT_EQ(mesh.vertices.size(), 3u);
	bool found = false;
	for (const Vector3 &vertex : mesh.vertices) {
		EXPECT_EQ(vertex.z, 7);
		found = found || vertex.is_equal_approx(Vector3(2, 5000, 7));
	}
	EXPECT_TRUE(found);
}

// Random clouds against the definition: a closed hull that contains every input
// point, with all the cloud's extreme points among its vertices.
TEST(ConvexHull, RandomCloudsGiveClosedHulls) {
	RandomPCG random(3);
	for (int round = 0; round < 6; round++) {
		const bool on_sphere = round % 2 == 0;
		Vector<Vector3> points;
		for (int i = 0; i < 200; i++) {
			Vector3 p(random.randf() * 2 - 1, random.randf() * 2 - 1, random.randf() * 2 - 1);
			points.push_back(on_sphere ? p.normalized() * 10 : p * 10);
		}
		MeshData mesh;
		ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
		const std::string label = "round " + std::to_string(round);
		expect_closed_hull(mesh, points, 0.01f, label);
		if (on_sphere) {
			for (const MeshData::Face &face : mesh.faces) {
				EXPECT_EQ(face.indices.size(), 3u) << label;
			}
		}
		// The extreme point along each axis direction is a hull vertex (up to snapping).
		for (int axis = 0; axis < 3; axis++) {
			real_t best = -1e30f;
			for (const Vector3 &p : points) {
				best = MAX(best, p[axis]);
			}
			real_t hull_best = -1e30f;
			for (const Vector3 &v : mesh.vertices) {
				hull_best = MAX(hull_best, v[axis]);
			}
			EXPECT_NEAR(hull_best, best, 0.01f) << label;
		}
	}
}

} // namespace test_convex_hull_local
