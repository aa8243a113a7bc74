#pragma once

// 3D geometric queries on 32-bit floats: closest points on segments, ray and
// segment hits on triangles, spheres and axis-aligned cylinders, and the corner
// points of a convex volume given by its planes. Stateless.

#include "core/math/plane.h"
#include "core/math/vector3.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class Geometry3D {
public:
	// A convex polyhedron: faces with their planes (outward normals) and corner
	// indices in order, edges with the faces on either side (-1 until known), and
	// the vertices.
	struct MeshData {
		struct Face {
			Plane plane;
			LocalVector<int32_t> indices;
		};
		struct Edge {
			int32_t vertex_first = -1;
			int32_t vertex_second = -1;
			int32_t face_first = -1;
			int32_t face_second = -1;
		};
		LocalVector<Face> faces;
		LocalVector<Edge> edges;
		LocalVector<Vector3> vertices;
	};

	// The polyhedron the planes bound, built by clipping a 2048-wide square in
	// each plane by all the others. A region open on some side gives faces of
	// that width there.
	static MeshData convex_mesh_from_planes(const Vector<Plane> &p_planes);
	// The point of segment A and the point of segment B closest to each other.
	static void get_closest_points_between_segments(const Vector3 &p_from_a, const Vector3 &p_to_a,
													const Vector3 &p_from_b, const Vector3 &p_to_b, Vector3 &r_point_a,
													Vector3 &r_point_b);
	static Vector3 get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b);
	static Vector3 get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a,
														 const Vector3 &p_b);
	// Hits at or behind the origin are not reported.
	static bool ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_a,
										const Vector3 &p_b, const Vector3 &p_c, Vector3 *r_point = nullptr);
	static bool segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_a,
											const Vector3 &p_b, const Vector3 &p_c, Vector3 *r_point = nullptr);
	// False when the segment starts inside the sphere.
	static bool segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_center,
										  real_t p_radius, Vector3 *r_point = nullptr, Vector3 *r_normal = nullptr);
	// The cylinder is centred at the origin along axis p_axis (0 to 2), p_height long in all.
	static bool segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height,
											real_t p_radius, Vector3 *r_point = nullptr, Vector3 *r_normal = nullptr,
											int p_axis = 2);
	// Every point where three planes meet and no plane lies behind, once per triple.
	static Vector<Vector3> compute_convex_mesh_points(const Plane *p_planes, int p_plane_count);
	// The unit vector, or the zero vector for a zero-length or non-finite one.
	static Vector3 safe_normalized(const Vector3 &p_vector);
};
