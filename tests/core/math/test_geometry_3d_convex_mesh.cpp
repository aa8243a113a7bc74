#include "core/math/geometry_3d.h"

#include <gtest/gtest.h>

#include <string>

namespace test_geometry_3d_convex_mesh_local {

Vector<Plane> box_planes(const Vector3 &p_half) {
	return Vector<Plane>{Plane(Vector3(1, 0, 0), p_half.x), Plane(Vector3(-1, 0, 0), p_half.x),
						 Plane(Vector3(0, 1, 0), p_half.y), Plane(Vector3(0, -1, 0), p_half.y),
						 Plane(Vector3(0, 0, 1), p_half.z), Plane(Vector3(0, 0, -1), p_half.z)};
}

// Every face edge appears in the edge list, which names that face on one side.
void expect_consistent(const Geometry3D::MeshData &p_mesh, const std::string &p_label) {
	for (uint32_t f = 0; f < p_mesh.faces.size(); f++) {
		const LocalVector<int32_t> &indices = p_mesh.faces[f].indices;
		for (uint32_t i = 0; i < indices.size(); i++) {
			const int32_t a = indices[i];
			const int32_t b = indices[(i + 1) % indices.size()];
			int matches = 0;
			for (const Geometry3D::MeshData::Edge &edge : p_mesh.edges) {
				const bool same = (edge.vertex_first == a && edge.vertex_second == b) ||
								  (edge.vertex_first == b && edge.vertex_second == a);
				if (same && (edge.face_first == int32_t(f) || edge.face_second == int32_t(f))) {
					matches++;
				}
			}
			EXPECT_EQ(matches, 1) << p_label << " face " << f << " edge " << i;
		}
		for (int32_t index : indices) {
			EXPECT_NEAR(p_mesh.faces[f].plane.distance_to(p_mesh.vertices[index]), 0, 1e-4) << p_label;
		}
	}
}

TEST(Geometry3DConvexMesh, ClosedBoxes) {
	const struct {
		const char *label;
		Vector<Plane> planes;
	} rows[] = {
			{"unit cube", box_planes(Vector3(0.5f, 0.5f, 0.5f))},
			{"flat slab", box_planes(Vector3(3, 0.25f, 1))},
	};
	for (const auto &row : rows) {
		const Geometry3D::MeshData mesh = Geometry3D::convex_mesh_from_planes(row.planes);
		EXPECT_EQ(mesh.vertices.size(), 8u) << row.label;
		EXPECT_EQ(mesh.edges.size(), 12u) << row.label;
		ASSERT_EQ(mesh.faces.size(), 6u) << row.label;
		for (uint32_t f = 0; f < 6; f++) {
			EXPECT_EQ(mesh.faces[f].indices.size(), 4u) << row.label;
			EXPECT_EQ(mesh.faces[f].plane, row.planes[f]) << row.label;
		}
		for (const Geometry3D::MeshData::Edge &edge : mesh.edges) {
			EXPECT_NE(edge.face_first, -1) << row.label;
			EXPECT_NE(edge.face_second, -1) << row.label;
			EXPECT_NE(edge.face_first, edge.face_second) << row.label;
		}
		expect_consistent(mesh, row.label);
	}
}

TEST(Geometry3DConvexMesh, OpenAndDegenerateRegions) {
	// Two nearly parallel planes do not clip each other: each stays a full square.
	const Vector<Plane> near_parallel{Plane(Vector3(0, 1, 0), 0), Plane(Vector3(0.1f, 0.995f, 0).normalized(), 1)};
	const Geometry3D::MeshData open = Geometry3D::convex_mesh_from_planes(near_parallel);
	ASSERT_EQ(open.faces.size(), 2u);
	EXPECT_EQ(open.faces[0].indices.size(), 4u);
	EXPECT_EQ(open.faces[1].indices.size(), 4u);
	EXPECT_NEAR(open.vertices[0].distance_to(open.vertices[1]), 2048, 1e-2);
	for (const Geometry3D::MeshData::Edge &edge : open.edges) {
		EXPECT_EQ(edge.face_second, -1);
	}

	// Opposite planes that leave no room: each face is clipped away entirely.
	const Vector<Plane> empty{Plane(Vector3(1, 0, 0), -1), Plane(Vector3(-1, 0, 0), -1)};
	const Geometry3D::MeshData none = Geometry3D::convex_mesh_from_planes(empty);
	EXPECT_EQ(none.faces.size(), 0u);
	EXPECT_EQ(none.vertices.size(), 0u);
	EXPECT_EQ(Geometry3D::convex_mesh_from_planes(Vector<Plane>()).faces.size(), 0u);
}

} // namespace test_geometry_3d_convex_mesh_local
