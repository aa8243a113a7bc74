#include "core/core_bind_geometry_3d.h"

#include "core/math/delaunay_3d.h"
#include "core/math/geometry_3d.h"
#include "core/object/method_bind_templates.h"

#include <cmath>

namespace core_bind_geometry_3d_local {

// Elements that hold no plane read as the zero plane.
Vector<Plane> to_planes(const TypedArray<Plane> &p_array) {
	Vector<Plane> planes;
	for (int64_t i = 0; i < p_array.size(); i++) {
		const Variant &element = p_array[i];
		planes.push_back(element.get_type() == Variant::PLANE ? Plane(element) : Plane());
	}
	return planes;
}

TypedArray<Plane> to_array(const Vector<Plane> &p_planes) {
	TypedArray<Plane> array;
	for (const Plane &plane : p_planes) {
		array.push_back(plane);
	}
	return array;
}

// The unit normal of side i of n around the axis.
Vector3 side_normal(int p_axis, int p_side, int p_sides) {
	const double step = MATH_TAU / p_sides;
	Vector3 normal;
	normal[(p_axis + 1) % 3] = float(std::cos(p_side * step));
	normal[(p_axis + 2) % 3] = float(std::sin(p_side * step));
	return normal;
}

Vector3 axis_vector(int p_axis) {
	Vector3 axis;
	axis[p_axis] = 1;
	return axis;
}

Vector<Vector3> hit_pair(bool p_hit, const Vector3 &p_point, const Vector3 &p_normal) {
	Vector<Vector3> result;
	if (p_hit) {
		result.push_back(p_point);
		result.push_back(p_normal);
	}
	return result;
}

} // namespace core_bind_geometry_3d_local

namespace CoreBind {

Geometry3D *Geometry3D::singleton = nullptr;

void Geometry3D::_bind_methods() {
	ClassDB::bind_method("compute_convex_mesh_points", &Geometry3D::compute_convex_mesh_points);
	ClassDB::bind_method("build_box_planes", &Geometry3D::build_box_planes);
	ClassDB::bind_method("build_cylinder_planes", &Geometry3D::build_cylinder_planes, 2);
	ClassDB::bind_method("build_capsule_planes", &Geometry3D::build_capsule_planes, 2);
	ClassDB::bind_method("get_closest_points_between_segments", &Geometry3D::get_closest_points_between_segments);
	ClassDB::bind_method("get_closest_point_to_segment", &Geometry3D::get_closest_point_to_segment);
	ClassDB::bind_method("get_closest_point_to_segment_uncapped", &Geometry3D::get_closest_point_to_segment_uncapped);
	ClassDB::bind_method("get_triangle_barycentric_coords", &Geometry3D::get_triangle_barycentric_coords);
	ClassDB::bind_method("ray_intersects_triangle", &Geometry3D::ray_intersects_triangle);
	ClassDB::bind_method("segment_intersects_triangle", &Geometry3D::segment_intersects_triangle);
	ClassDB::bind_method("segment_intersects_sphere", &Geometry3D::segment_intersects_sphere);
	ClassDB::bind_method("segment_intersects_cylinder", &Geometry3D::segment_intersects_cylinder);
	ClassDB::bind_method("segment_intersects_convex", &Geometry3D::segment_intersects_convex);
	ClassDB::bind_method("clip_polygon", &Geometry3D::clip_polygon);
	ClassDB::bind_method("tetrahedralize_delaunay", &Geometry3D::tetrahedralize_delaunay);
}

Vector<Vector3> Geometry3D::compute_convex_mesh_points(const TypedArray<Plane> &p_planes) {
	const Vector<Plane> planes = core_bind_geometry_3d_local::to_planes(p_planes);
	return ::Geometry3D::compute_convex_mesh_points(planes.ptr(), int(planes.size()));
}

TypedArray<Plane> Geometry3D::build_box_planes(const Vector3 &p_extents) {
	Vector<Plane> planes;
	for (int axis = 0; axis < 3; axis++) {
		const Vector3 normal = core_bind_geometry_3d_local::axis_vector(axis);
		planes.push_back(Plane(normal, p_extents[axis]));
		planes.push_back(Plane(-normal, p_extents[axis]));
	}
	return core_bind_geometry_3d_local::to_array(planes);
}

TypedArray<Plane> Geometry3D::build_cylinder_planes(float p_radius, float p_height, int p_sides, int p_axis) {
	using namespace core_bind_geometry_3d_local;
	ERR_FAIL_INDEX_V(p_axis, 3, TypedArray<Plane>());
	Vector<Plane> planes;
	for (int i = 0; i < p_sides; i++) {
		planes.push_back(Plane(side_normal(p_axis, i, p_sides), p_radius));
	}
	const Vector3 axis = axis_vector(p_axis);
	planes.push_back(Plane(axis, p_height * 0.5f));
	planes.push_back(Plane(-axis, p_height * 0.5f));
	return core_bind_geometry_3d_local::to_array(planes);
}

TypedArray<Plane> Geometry3D::build_capsule_planes(float p_radius, float p_height, int p_sides, int p_lats,
												   int p_axis) {
	using namespace core_bind_geometry_3d_local;
	ERR_FAIL_INDEX_V(p_axis, 3, TypedArray<Plane>());
	const Vector3 axis = axis_vector(p_axis);
	Vector3 mirror(1, 1, 1);
	mirror[p_axis] = -1;
	Vector<Plane> planes;
	for (int i = 0; i < p_sides; i++) {
		const Vector3 side = side_normal(p_axis, i, p_sides);
		planes.push_back(Plane(side, p_radius));
		for (int j = 1; j <= p_lats; j++) {
			const float f = float(j) / float(p_lats);
			const Vector3 normal = ::Geometry3D::safe_normalized(side + (axis - side) * f);
			const Vector3 position = normal * p_radius + axis * (p_height * 0.5f);
			planes.push_back(Plane(normal, normal.dot(position)));
			const Vector3 mirrored_normal = normal * mirror;
			const Vector3 mirrored_position = position * mirror;
			planes.push_back(Plane(mirrored_normal, mirrored_normal.dot(mirrored_position)));
		}
	}
	return core_bind_geometry_3d_local::to_array(planes);
}

Vector<Vector3> Geometry3D::get_closest_points_between_segments(const Vector3 &p_from_a, const Vector3 &p_to_a,
																const Vector3 &p_from_b, const Vector3 &p_to_b) {
	Vector3 point_a;
	Vector3 point_b;
	::Geometry3D::get_closest_points_between_segments(p_from_a, p_to_a, p_from_b, p_to_b, point_a, point_b);
	return Vector<Vector3>{point_a, point_b};
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a,
														  const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_triangle_barycentric_coords(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b,
													const Vector3 &p_c) {
	const Vector3 p = p_b - p_a, q = p_c - p_a, r = p_point - p_a;
	const float pp = p.dot(p), pq = p.dot(q), qq = q.dot(q), rp = r.dot(p), rq = r.dot(q);
	const float den = pp * qq - pq * pq;
	if (den == 0.0f) {
		return Vector3();
	}
	const float wb = (qq * rp - pq * rq) / den;
	const float wc = (pp * rq - pq * rp) / den;
	return Vector3(1.0f - wb - wc, wb, wc);
}

Variant Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_a,
											const Vector3 &p_b, const Vector3 &p_c) {
	Vector3 point;
	return ::Geometry3D::ray_intersects_triangle(p_from, p_dir, p_a, p_b, p_c, &point) ? Variant(point) : Variant();
}

Variant Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_a,
												const Vector3 &p_b, const Vector3 &p_c) {
	Vector3 point;
	return ::Geometry3D::segment_intersects_triangle(p_from, p_to, p_a, p_b, p_c, &point) ? Variant(point) : Variant();
}

Vector<Vector3> Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to,
													  const Vector3 &p_center, float p_radius) {
	Vector3 point;
	Vector3 normal;
	const bool hit = ::Geometry3D::segment_intersects_sphere(p_from, p_to, p_center, p_radius, &point, &normal);
	return core_bind_geometry_3d_local::hit_pair(hit, point, normal);
}

Vector<Vector3> Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, float p_height,
														float p_radius) {
	Vector3 point;
	Vector3 normal;
	const bool hit = ::Geometry3D::segment_intersects_cylinder(p_from, p_to, p_height, p_radius, &point, &normal, 2);
	return core_bind_geometry_3d_local::hit_pair(hit, point, normal);
}

Vector<Vector3> Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to,
													  const TypedArray<Plane> &p_planes) {
	const Vector<Plane> planes = core_bind_geometry_3d_local::to_planes(p_planes);
	const Vector3 rel = p_to - p_from;
	const float length = rel.length();
	if (length < 1e-5f || planes.is_empty()) {
		return Vector<Vector3>();
	}
	const Vector3 dir = rel / length;
	float tmin = -1e20f;
	float tmax = 1e20f;
	const Plane *hit = nullptr;
	for (const Plane &plane : planes) {
		const float den = plane.normal.dot(dir);
		if (Math::abs(den) <= 1e-5f) {
			if (plane.normal.dot(p_from) > plane.d) {
				return Vector<Vector3>();
			}
			continue;
		}
		const float t = -(plane.normal.dot(p_from) - plane.d) / den;
		if (den > 0) {
			tmax = MIN(tmax, t);
		} else if (t > tmin) {
			tmin = t;
			hit = &plane;
		}
	}
	if (tmin >= tmax || tmin < 0 || tmin > length || hit == nullptr) {
		return Vector<Vector3>();
	}
	return Vector<Vector3>{p_from + dir * tmin, hit->normal};
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane) {
	enum Side {
		BACK,
		ON,
		FRONT
	};
	const int64_t count = p_points.size();
	if (count == 0) {
		return p_points;
	}
	Vector<Side> sides;
	bool any_front = false;
	bool any_back = false;
	for (const Vector3 &point : p_points) {
		const float distance = p_plane.distance_to(point);
		const Side side = distance < -1e-5f ? BACK : (distance > 1e-5f ? FRONT : ON);
		any_front = any_front || side == FRONT;
		any_back = any_back || side == BACK;
		sides.push_back(side);
	}
	if (!any_front) {
		return p_points;
	}
	if (!any_back) {
		return Vector<Vector3>();
	}
	Vector<Vector3> result;
	int64_t previous = count - 1;
	for (int64_t current = 0; current < count; previous = current, current++) {
		const Vector3 &prev_point = p_points[previous];
		const Vector3 &cur_point = p_points[current];
		if (sides[current] == FRONT) {
			if (sides[previous] == BACK) {
				const Vector3 s = prev_point - cur_point;
				const float t = -p_plane.distance_to(prev_point) / p_plane.normal.dot(s);
				result.push_back(prev_point + s * t);
			}
			continue;
		}
		if (sides[current] == BACK && sides[previous] == FRONT) {
			const Vector3 s = cur_point - prev_point;
			const float t = -p_plane.distance_to(cur_point) / p_plane.normal.dot(s);
			result.push_back(cur_point + s * t);
		}
		result.push_back(cur_point);
	}
	return result;
}

Vector<int32_t> Geometry3D::tetrahedralize_delaunay(const Vector<Vector3> &p_points) {
	Vector<int32_t> result;
	for (const Delaunay3D::OutputSimplex &simplex : Delaunay3D::tetrahedralize(p_points)) {
		for (int index : simplex.points) {
			result.push_back(index);
		}
	}
	return result;
}

Geometry3D::~Geometry3D() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

} // namespace CoreBind
