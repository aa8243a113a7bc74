// The built-in methods of Plane and Quaternion, in their registration order. The
// intersection methods answer nil when there is no single point.

#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_plane_local {

Variant plane_intersect_3(const Plane &p_self, const Plane &p_plane_2, const Plane &p_plane_3) {
	Vector3 point;
	return p_self.intersect_3(p_plane_2, p_plane_3, &point) ? Variant(point) : Variant();
}

Variant plane_intersects_ray(const Plane &p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	Vector3 point;
	return p_self.intersects_ray(p_from, p_dir, &point) ? Variant(point) : Variant();
}

Variant plane_intersects_segment(const Plane &p_self, const Vector3 &p_begin, const Vector3 &p_end) {
	Vector3 point;
	return p_self.intersects_segment(p_begin, p_end, &point) ? Variant(point) : Variant();
}

// The order is the script's int; orders outside the enumeration are reported by the basis.
Vector3 quaternion_get_euler(const Quaternion &p_self, int64_t p_order) {
	return p_self.get_euler(EulerOrder(p_order));
}

} // namespace variant_call_plane_local

void register_plane_builtin_methods() {
	const BuiltinMethodRow plane_rows[] = {
			{"normalized", bind_method<&Plane::normalized>},
			{"get_center", bind_method<&Plane::get_center>},
			{"is_equal_approx", bind_method<&Plane::is_equal_approx>},
			{"is_finite", bind_method<&Plane::is_finite>},
			{"is_point_over", bind_method<&Plane::is_point_over>},
			{"distance_to", bind_method<&Plane::distance_to>},
			{"has_point", bind_method<&Plane::has_point>, {0.00001}},
			{"project", bind_method<&Plane::project>},
			{"intersect_3", bind_method<&variant_call_plane_local::plane_intersect_3>},
			{"intersects_ray", bind_method<&variant_call_plane_local::plane_intersects_ray>},
			{"intersects_segment", bind_method<&variant_call_plane_local::plane_intersects_segment>},
	};
	register_builtin_method_rows(plane_rows);
	const BuiltinMethodRow quaternion_rows[] = {
			{"length", bind_method<&Quaternion::length>},
			{"length_squared", bind_method<&Quaternion::length_squared>},
			{"normalized", bind_method<&Quaternion::normalized>},
			{"is_normalized", bind_method<&Quaternion::is_normalized>},
			{"is_equal_approx", bind_method<&Quaternion::is_equal_approx>},
			{"is_finite", bind_method<&Quaternion::is_finite>},
			{"inverse", bind_method<&Quaternion::inverse>},
			{"log", bind_method<&Quaternion::log>},
			{"exp", bind_method<&Quaternion::exp>},
			{"angle_to", bind_method<&Quaternion::angle_to>},
			{"dot", bind_method<&Quaternion::dot>},
			{"slerp", bind_method<&Quaternion::slerp>},
			{"slerpni", bind_method<&Quaternion::slerpni>},
			{"spherical_cubic_interpolate", bind_method<&Quaternion::spherical_cubic_interpolate>},
			{"spherical_cubic_interpolate_in_time", bind_method<&Quaternion::spherical_cubic_interpolate_in_time>},
			{"get_euler", bind_method<&variant_call_plane_local::quaternion_get_euler>, {2}},
			{"from_euler", bind_static<Variant::QUATERNION, &Quaternion::from_euler>},
			{"get_axis", bind_method<&Quaternion::get_axis>},
			{"get_angle", bind_method<&Quaternion::get_angle>},
	};
	register_builtin_method_rows(quaternion_rows);
}
