// The built-in methods of AABB, in their registration order. The bodies are the
// box's own methods (core/math); the segment and ray tests answer nil on a miss.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_aabb_local {

Variant aabb_intersects_segment(const AABB &p_self, const Vector3 &p_from, const Vector3 &p_to) {
	Vector3 point;
	return p_self.intersects_segment(p_from, p_to, &point) ? Variant(point) : Variant();
}

// A ray starting inside the box meets it at its origin.
Variant aabb_intersects_ray(const AABB &p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	bool inside = false;
	Vector3 point;
	if (!p_self.find_ray_entry(p_from, p_dir, inside, &point)) {
		return Variant();
	}
	return inside ? p_from : point;
}

} // namespace variant_call_aabb_local

void register_aabb_builtin_methods() {
	using namespace variant_call_aabb_local;
	const BuiltinMethodRow aabb_rows[] = {
			{"abs", bind_method<&AABB::abs>},
			{"get_center", bind_method<&AABB::get_center>},
			{"get_volume", bind_method<&AABB::get_volume>},
			{"has_volume", bind_method<&AABB::has_volume>},
			{"has_surface", bind_method<&AABB::has_surface>},
			{"has_point", bind_method<&AABB::has_point>},
			{"is_equal_approx", bind_method<&AABB::is_equal_approx>},
			{"is_finite", bind_method<&AABB::is_finite>},
			{"intersects", bind_method<&AABB::intersects>},
			{"encloses", bind_method<&AABB::encloses>},
			{"intersects_plane", bind_method<&AABB::intersects_plane>},
			{"intersection", bind_method<&AABB::intersection>},
			{"merge", bind_method<&AABB::merge>},
			{"expand", bind_method<&AABB::expand>},
			{"grow", bind_method<&AABB::grow>},
			{"get_support", bind_method<&AABB::get_support>},
			{"get_longest_axis", bind_method<&AABB::get_longest_axis>},
			{"get_longest_axis_index", bind_method<&AABB::get_longest_axis_index>},
			{"get_longest_axis_size", bind_method<&AABB::get_longest_axis_size>},
			{"get_shortest_axis", bind_method<&AABB::get_shortest_axis>},
			{"get_shortest_axis_index", bind_method<&AABB::get_shortest_axis_index>},
			{"get_shortest_axis_size", bind_method<&AABB::get_shortest_axis_size>},
			{"get_endpoint", bind_method<&AABB::get_endpoint>},
			{"intersects_segment", bind_method<&aabb_intersects_segment>},
			{"intersects_ray", bind_method<&aabb_intersects_ray>},
	};
	register_builtin_method_rows(aabb_rows);
}
