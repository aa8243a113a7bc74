// The built-in methods of Projection, in their registration order. The bodies
// are the matrix's own methods (core/math); the creators and get_fovy are
// static and ignore the receiver.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/variant/variant_method_bind.h"

void register_projection_builtin_methods() {
	constexpr Variant::Type P = Variant::PROJECTION;
	const BuiltinMethodRow projection_rows[] = {
			{"create_depth_correction", bind_static<P, &Projection::create_depth_correction>},
			{"create_light_atlas_rect", bind_static<P, &Projection::create_light_atlas_rect>},
			{"create_perspective", bind_static<P, &Projection::create_perspective>, {false}},
			{"create_perspective_hmd", bind_static<P, &Projection::create_perspective_hmd>},
			{"create_for_hmd", bind_static<P, &Projection::create_for_hmd>},
			{"create_orthogonal", bind_static<P, &Projection::create_orthogonal>},
			{"create_orthogonal_aspect", bind_static<P, &Projection::create_orthogonal_aspect>, {false}},
			{"create_frustum", bind_static<P, &Projection::create_frustum>},
			{"create_frustum_aspect", bind_static<P, &Projection::create_frustum_aspect>, {false}},
			{"create_fit_aabb", bind_static<P, &Projection::create_fit_aabb>},
			{"determinant", bind_method<&Projection::determinant>},
			{"perspective_znear_adjusted", bind_method<&Projection::perspective_znear_adjusted>},
			{"get_projection_plane", bind_method<&Projection::get_projection_plane>},
			{"flipped_y", bind_method<&Projection::flipped_y>},
			{"jitter_offseted", bind_method<&Projection::jitter_offseted>},
			{"get_fovy", bind_static<P, &Projection::get_fovy>},
			{"get_z_far", bind_method<&Projection::get_z_far>},
			{"get_z_near", bind_method<&Projection::get_z_near>},
			{"get_aspect", bind_method<&Projection::get_aspect>},
			{"get_fov", bind_method<&Projection::get_fov>},
			{"is_orthogonal", bind_method<&Projection::is_orthogonal>},
			{"get_viewport_half_extents", bind_method<&Projection::get_viewport_half_extents>},
			{"get_far_plane_half_extents", bind_method<&Projection::get_far_plane_half_extents>},
			{"inverse", bind_method<&Projection::inverse>},
			{"get_pixels_per_meter", bind_method<&Projection::get_pixels_per_meter>},
			{"get_lod_multiplier", bind_method<&Projection::get_lod_multiplier>},
	};
	register_builtin_method_rows(projection_rows);
}
