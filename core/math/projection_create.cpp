// New projections built from the identity by one setter, and the read-outs and
// adjusted copies that renderers ask of a projection.
#include "core/math/projection.h"

#include "core/math/aabb.h"
#include "core/math/rect2.h"
#include "core/math/vector2.h"

Projection Projection::create_depth_correction(bool p_flip_y) {
	Projection projection;
	projection.set_depth_correction(p_flip_y, true);
	return projection;
}

Projection Projection::create_light_atlas_rect(const Rect2 &p_rect) {
	return Projection(Vector4(p_rect.size.x, 0, 0, 0), Vector4(0, p_rect.size.y, 0, 0), Vector4(0, 0, 1, 0),
					  Vector4(p_rect.position.x, p_rect.position.y, 0, 1));
}

Projection Projection::create_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
										  bool p_flip_fov) {
	Projection projection;
	projection.set_perspective(p_fovy_degrees, p_aspect, p_z_near, p_z_far, p_flip_fov);
	return projection;
}

Projection Projection::create_perspective_hmd(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
											  bool p_flip_fov, int p_eye, real_t p_intraocular_dist,
											  real_t p_convergence_dist) {
	Projection projection;
	projection.set_perspective(p_fovy_degrees, p_aspect, p_z_near, p_z_far, p_flip_fov, p_eye, p_intraocular_dist,
							   p_convergence_dist);
	return projection;
}

Projection Projection::create_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width,
									  real_t p_display_to_lens, real_t p_oversample, real_t p_z_near, real_t p_z_far) {
	Projection projection;
	projection.set_for_hmd(p_eye, p_aspect, p_intraocular_dist, p_display_width, p_display_to_lens, p_oversample,
						   p_z_near, p_z_far);
	return projection;
}

Projection Projection::create_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear,
										 real_t p_zfar) {
	Projection projection;
	projection.set_orthogonal(p_left, p_right, p_bottom, p_top, p_znear, p_zfar);
	return projection;
}

Projection Projection::create_orthogonal_aspect(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar,
												bool p_flip_fov) {
	Projection projection;
	projection.set_orthogonal(p_size, p_aspect, p_znear, p_zfar, p_flip_fov);
	return projection;
}

Projection Projection::create_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near,
									  real_t p_far) {
	Projection projection;
	projection.set_frustum(p_left, p_right, p_bottom, p_top, p_near, p_far);
	return projection;
}

Projection Projection::create_frustum_aspect(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near,
											 real_t p_far, bool p_flip_fov) {
	Projection projection;
	projection.set_frustum(p_size, p_aspect, p_offset, p_near, p_far, p_flip_fov);
	return projection;
}

Projection Projection::create_fit_aabb(const AABB &p_aabb) {
	Projection projection;
	projection.scale_translate_to_fit(p_aabb);
	return projection;
}

Projection Projection::perspective_znear_adjusted(real_t p_new_znear) const {
	Projection projection = *this;
	const real_t z_far = get_z_far();
	projection.columns[2].z = -(p_new_znear + z_far) / (z_far - p_new_znear);
	projection.columns[3].z = (p_new_znear * -2) * z_far / (z_far - p_new_znear);
	return projection;
}

Projection Projection::flipped_y() const {
	Projection projection = *this;
	projection.columns[1] = -projection.columns[1];
	return projection;
}

Projection Projection::jitter_offseted(const Vector2 &p_offset) const {
	Projection projection = *this;
	projection.columns[3].x += p_offset.x;
	projection.columns[3].y += p_offset.y;
	return projection;
}

int Projection::get_pixels_per_meter(int p_for_pixel_width) const {
	const real_t z_near = get_z_near();
	const real_t width = (columns[3].w - columns[2].w * z_near) * 2 / columns[0].x;
	return double_to_int32(double(real_t(p_for_pixel_width) / width));
}
