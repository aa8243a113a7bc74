#include "core/math/triangle_mesh.h"

#include "core/math/geometry_3d.h"
#include "core/math/random_pcg.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_triangle_mesh_local {

Vector<Vector3> unit_cube_faces() {
	const Vector3 c[8] = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0),
						  Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(1, 1, 1), Vector3(0, 1, 1)};
	const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
	Vector<Vector3> faces;
	for (const auto &q : quads) {
		for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]}) {
			faces.push_back(c[k]);
		}
	}
	return faces;
}

TEST(TriangleMesh, WeldingAndTreeShape) {
	const struct {
		const char *label;
		Vector<Vector3> faces;
		int vertices;
		int nodes;
		int depth;
	} rows[] = {
			{"one face", {Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0)}, 3, 1, 1},
			{"two faces, a corner welds",
			 {Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.00004f, 0, 0), Vector3(0, 0, 1),
			  Vector3(0, 1, 0)},
			 4,
			 3,
			 2},
			{"two faces, just too far to weld",
			 {Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.00006f, 0, 0), Vector3(0, 0, 1),
			  Vector3(0, 1, 0)},
			 5,
			 3,
			 2},
			{"unit cube", unit_cube_faces(), 8, 23, 5},
	};
	for (const auto &row : rows) {
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(row.faces);
		ASSERT_TRUE(mesh->is_valid()) << row.label;
		EXPECT_EQ(mesh->get_vertices().size(), row.vertices) << row.label;
		EXPECT_EQ(mesh->get_node_count(), row.nodes) << row.label;
		EXPECT_EQ(mesh->get_max_depth(), row.depth) << row.label;
		EXPECT_EQ(mesh->get_faces().size() * 3, row.faces.size()) << row.label;
	}
	Ref<TriangleMesh> snapped;
	snapped.instantiate();
	snapped->create({Vector3(0.00004f, 0.00016f, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)});
	EXPECT_TRUE(snapped->get_faces()[0].vertex[0].is_equal_approx(Vector3(0, 0.0002f, 0)));
}

TEST(TriangleMesh, NearestHitFacesTheTraveller) {
	Ref<TriangleMesh> mesh;
	mesh.instantiate();
	// Two stacked triangles at z = 1 and z = 2, wound opposite ways.
	mesh->create({Vector3(-1, -1, 2), Vector3(1, -1, 2), Vector3(0, 1, 2), Vector3(-1, -1, 1), Vector3(0, 1, 1),
				  Vector3(1, -1, 1)});
	const struct {
		const char *label;
		bool ray;
		Vector3 from, to_or_dir;
		bool hit;
		Vector3 point, normal;
		int face;
	} rows[] = {
			{"segment upwards", false, Vector3(0, 0, 0), Vector3(0, 0, 3), true, Vector3(0, 0, 1), Vector3(0, 0, -1),
			 1},
			{"segment downwards", false, Vector3(0, 0, 3), Vector3(0, 0, 0), true, Vector3(0, 0, 2), Vector3(0, 0, 1),
			 0},
			{"segment stopping short", false, Vector3(0, 0, 0), Vector3(0, 0, 0.5f), false, Vector3(), Vector3(), -1},
			{"ray upwards, unnormalised", true, Vector3(0, 0, 0), Vector3(0, 0, 5), true, Vector3(0, 0, 1),
			 Vector3(0, 0, -1), 1},
			{"ray between the two", true, Vector3(0, 0, 1.5f), Vector3(0, 0, 1), true, Vector3(0, 0, 2),
			 Vector3(0, 0, -1), 0},
			{"ray missing sideways", true, Vector3(5, 0, 0), Vector3(0, 0, 1), false, Vector3(), Vector3(), -1},
			{"zero-length segment", false, Vector3(0, 0, 1), Vector3(0, 0, 1), false, Vector3(), Vector3(), -1},
			{"zero ray direction", true, Vector3(0, 0, 0), Vector3(), false, Vector3(), Vector3(), -1},
	};
	for (const auto &row : rows) {
		Vector3 point(9, 9, 9), normal(9, 9, 9);
		int32_t face = -7;
		const bool hit = row.ray ? mesh->intersect_ray(row.from, row.to_or_dir, point, normal, &face)
								 : mesh->intersect_segment(row.from, row.to_or_dir, point, normal, &face);
		EXPECT_EQ(hit, row.hit) << row.label;
		if (row.hit) {
			EXPECT_TRUE(point.is_equal_approx(row.point)) << row.label;
			EXPECT_TRUE(normal.is_equal_approx(row.normal)) << row.label;
			EXPECT_EQ(face, row.face) << row.label;
		} else {
			EXPECT_EQ(point, Vector3(9, 9, 9)) << row.label;
			EXPECT_EQ(face, -7) << row.label;
		}
	}
}

// Random triangle soups against a brute-force scan of every face.
TEST(TriangleMesh, TreeQueriesMatchBruteForce) {
	RandomPCG random(11);
	auto point = [&random]() { return Vector3(random.randf(), random.randf(), random.randf()) * 10; };
	for (int round = 0; round < 4; round++) {
		Vector<Vector3> faces;
		for (int i = 0; i < 60 * 3; i++) {
			faces.push_back(point());
		}
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(faces);
		const Vector<Face3> welded = mesh->get_faces();
		for (int q = 0; q < 50; q++) {
			const Vector3 from = point() - Vector3(5, 5, 5);
			const Vector3 to = point() + Vector3(5, 5, 5);
			const Vector3 dir = Geometry3D::safe_normalized(to - from);
			real_t best = 1e10f;
			int expected = -1;
			for (int f = 0; f < welded.size(); f++) {
				Vector3 hit;
				if (Geometry3D::segment_intersects_triangle(from, to, welded[f].vertex[0], welded[f].vertex[1],
															welded[f].vertex[2], &hit) &&
					dir.dot(hit) < best) {
					best = dir.dot(hit);
					expected = f;
				}
			}
			Vector3 hit_point, hit_normal;
			int32_t face = -1;
			const bool hit = mesh->intersect_segment(from, to, hit_point, hit_normal, &face);
			EXPECT_EQ(hit, expected >= 0) << "round " << round << " query " << q;
			if (hit && expected >= 0) {
				EXPECT_FLOAT_EQ(dir.dot(hit_point), best) << "round " << round << " query " << q;
			}
		}
	}
}

TEST(TriangleMesh, ScriptMethodsAndRefusedInput) {
	Ref<TriangleMesh> mesh;
	mesh.instantiate();
	Variant result;
	Callable::CallError error;
	const Variant faces = Vector<Vector3>{Vector3(-1, -1, 1), Vector3(0, 1, 1), Vector3(1, -1, 1)};
	const Variant *create_args[] = {&faces};
	result = mesh->callp("create_from_faces", create_args, 1, error);
	EXPECT_TRUE(same_value(result, true));

	const Variant from = Vector3(0, 0, 0);
	const Variant to = Vector3(0, 0, 2);
	const Variant *query_args[] = {&from, &to};
	const Dictionary hit = mesh->callp("intersect_segment", query_args, 2, error);
	ASSERT_EQ(hit.size(), 3);
	const Array keys = hit.keys();
	EXPECT_TRUE(same_value(keys[0], "position"));
	EXPECT_TRUE(same_value(keys[1], "normal"));
	EXPECT_TRUE(same_value(keys[2], "face_index"));
	EXPECT_TRUE(same_value(hit["face_index"], 0));
	const Dictionary ray_hit = mesh->callp("intersect_ray", query_args, 2, error);
	EXPECT_EQ(ray_hit.size(), 3);
	const Variant away = Vector3(0, 0, -1);
	const Variant *miss_args[] = {&from, &away};
	EXPECT_TRUE(Dictionary(mesh->callp("intersect_ray", miss_args, 2, error)).is_empty());

	ErrorCapture capture;
	const Variant four = Vector<Vector3>{Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
	const Variant *bad_args[] = {&four};
	EXPECT_TRUE(same_value(mesh->callp("create_from_faces", bad_args, 1, error), false));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"!fc || ((fc % 3) != 0)\" is true.");
	EXPECT_TRUE(same_value(mesh->callp("get_faces", nullptr, 0, error), Vector<Vector3>()));
	EXPECT_TRUE(Dictionary(mesh->callp("intersect_segment", query_args, 2, error)).is_empty());

	capture.clear();
	mesh->create(faces, Vector<int32_t>{0, 1});
	EXPECT_FALSE(mesh->is_valid());
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

} // namespace test_triangle_mesh_local
