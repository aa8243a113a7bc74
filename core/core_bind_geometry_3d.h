#pragma once

// 3D geometry as scripts see it: planes of boxes, cylinders and capsules, the
// corners of a convex volume, closest points, barycentric coordinates, hits on
// triangles, spheres, cylinders and convex volumes, polygon clipping and
// Delaunay tetrahedra. Keeps no state; degenerate input gives neutral results.

#include "core/math/plane.h"
#include "core/object/object.h"

template <typename T>
class TypedArray;

namespace CoreBind {

class Geometry3D : public Object {
	ZVCLASS(Geometry3D, Object);

	static Geometry3D *singleton;

protected:
	static void _bind_methods();

public:
	static Geometry3D *get_singleton() { return singleton; }

	Vector<Vector3> compute_convex_mesh_points(const TypedArray<Plane> &p_planes);
	TypedArray<Plane> build_box_planes(const Vector3 &p_extents);
	TypedArray<Plane> build_cylinder_planes(float p_radius, float p_height, int p_sides, int p_axis = 2);
	TypedArray<Plane> build_capsule_planes(float p_radius, float p_height, int p_sides, int p_lats, int p_axis = 2);
	Vector<Vector3> get_closest_points_between_segments(const Vector3 &p_from_a, const Vector3 &p_to_a,
														const Vector3 &p_from_b, const Vector3 &p_to_b);
	Vector3 get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b);
	Vector3 get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b);
	Vector3 get_triangle_barycentric_coords(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b,
											const Vector3 &p_c);
	Variant ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_a, const Vector3 &p_b,
									const Vector3 &p_c);
	Variant segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_a,
										const Vector3 &p_b, const Vector3 &p_c);
	Vector<Vector3> segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_center,
											  float p_radius);
	Vector<Vector3> segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, float p_height,
												float p_radius);
	Vector<Vector3> segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to,
											  const TypedArray<Plane> &p_planes);
	Vector<Vector3> clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane);
	Vector<int32_t> tetrahedralize_delaunay(const Vector<Vector3> &p_points);

	Geometry3D() { singleton = this; }
	~Geometry3D() override;
};

} // namespace CoreBind
