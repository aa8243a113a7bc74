#include "core/math/geometry_3d.h"

#include <cmath>

// The convex polyhedron of a plane list: each plane contributes the polygon left
// of a large square in it after clipping by every other plane. Vertices closer
// than a small distance are shared between faces, and edges are matched by their
// two vertex indices.

namespace geometry_3d_convex_mesh_local {

constexpr real_t SQUARE_HALF_SIDE = 1024;
constexpr real_t SAME_ORIENTATION = 0.95f;
constexpr real_t WELD_DISTANCE = 0.001f;

LocalVector<Vector3> start_square(const Plane &p_plane) {
	const Vector3 &n = p_plane.normal;
	const Vector3 ref = Math::abs(n.dot(Vector3(0, 1, 0))) > SAME_ORIENTATION ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
	const Vector3 right = Geometry3D::safe_normalized(n.cross(ref));
	const Vector3 up = Geometry3D::safe_normalized(n.cross(right));
	const Vector3 center = n * p_plane.d;
	const Vector3 u = up * SQUARE_HALF_SIDE;
	const Vector3 r = right * SQUARE_HALF_SIDE;
	LocalVector<Vector3> square;
	square.push_back(center - u + r);
	square.push_back(center - u - r);
	square.push_back(center + u - r);
	square.push_back(center + u + r);
	return square;
}

// Keeps the part of the polygon behind the plane.
LocalVector<Vector3> clip(const LocalVector<Vector3> &p_polygon, const Plane &p_plane) {
	LocalVector<Vector3> result;
	const uint32_t count = p_polygon.size();
	for (uint32_t k = 0; k < count; k++) {
		const Vector3 &a = p_polygon[k];
		const Vector3 &b = p_polygon[(k + 1) % count];
		const real_t dist0 = p_plane.distance_to(a);
		const real_t dist1 = p_plane.distance_to(b);
		if (dist0 <= 0) {
			result.push_back(a);
		}
		if (dist0 * dist1 < 0) {
			const Vector3 edge = b - a;
			const real_t den = p_plane.normal.dot(edge);
			if (Math::abs(den) >= 0.00001f) {
				result.push_back(a + edge * (-(p_plane.normal.dot(a) - p_plane.d) / den));
			}
		}
	}
	return result;
}

int32_t vertex_index(Geometry3D::MeshData &r_mesh, const Vector3 &p_point) {
	for (uint32_t i = 0; i < r_mesh.vertices.size(); i++) {
		if (r_mesh.vertices[i].distance_to(p_point) < WELD_DISTANCE) {
			return int32_t(i);
		}
	}
	r_mesh.vertices.push_back(p_point);
	return int32_t(r_mesh.vertices.size() - 1);
}

void add_face_edges(Geometry3D::MeshData &r_mesh, const LocalVector<int32_t> &p_indices, int32_t p_face) {
	const uint32_t count = p_indices.size();
	for (uint32_t i = 0; i < count; i++) {
		const int32_t a = p_indices[i];
		const int32_t b = p_indices[(i + 1) % count];
		bool found = false;
		for (Geometry3D::MeshData::Edge &edge : r_mesh.edges) {
			if ((edge.vertex_first == a && edge.vertex_second == b) ||
				(edge.vertex_first == b && edge.vertex_second == a)) {
				edge.face_second = p_face;
				found = true;
				break;
			}
		}
		if (!found) {
			r_mesh.edges.push_back(Geometry3D::MeshData::Edge{a, b, p_face, -1});
		}
	}
}

} // namespace geometry_3d_convex_mesh_local

Geometry3D::MeshData Geometry3D::convex_mesh_from_planes(const Vector<Plane> &p_planes) {
	using namespace geometry_3d_convex_mesh_local;
	MeshData mesh;
	for (int i = 0; i < p_planes.size(); i++) {
		const Plane &plane = p_planes[i];
		LocalVector<Vector3> polygon = start_square(plane);
		for (int j = 0; j < p_planes.size(); j++) {
			if (j == i || p_planes[j].normal.dot(plane.normal) > SAME_ORIENTATION) {
				continue;
			}
			if (polygon.size() < 3) {
				break;
			}
			polygon = clip(polygon, p_planes[j]);
		}
		if (polygon.size() < 3) {
			continue;
		}
		MeshData::Face face;
		face.plane = plane;
		for (const Vector3 &corner : polygon) {
			face.indices.push_back(vertex_index(mesh, corner));
		}
		const int32_t face_index = int32_t(mesh.faces.size());
		mesh.faces.push_back(face);
		add_face_edges(mesh, mesh.faces[face_index].indices, face_index);
	}
	return mesh;
}
