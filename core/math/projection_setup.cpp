// Building projections: frusta, perspectives (mono, stereo, lens), orthogonal,
// depth correction and box fitting.
#include "core/math/projection.h"

#include "core/error/error_macros.h"
#include "core/math/aabb.h"
#include "core/math/vector2.h"

real_t Projection::get_fovy(real_t p_fovx, real_t p_aspect) {
	const float r = p_fovx * (3.1415927f / 180.0f);
	return real_t(Math::atan(double(p_aspect) * Math::tan(double(r * 0.5f))) * 2.0 * (180.0 / MATH_PI));
}

void Projection::set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near,
							 real_t p_far) {
	ERR_FAIL_COND(p_right <= p_left);
	ERR_FAIL_COND(p_top <= p_bottom);
	ERR_FAIL_COND(p_far <= p_near);
	const real_t x = 2 * p_near / (p_right - p_left);
	const real_t y = 2 * p_near / (p_top - p_bottom);
	const real_t a = (p_right + p_left) / (p_right - p_left);
	const real_t b = (p_top + p_bottom) / (p_top - p_bottom);
	const real_t c = -(p_far + p_near) / (p_far - p_near);
	const real_t d = p_far * -2 * p_near / (p_far - p_near);
	columns[0] = Vector4(x, 0, 0, 0);
	columns[1] = Vector4(0, y, 0, 0);
	columns[2] = Vector4(a, b, c, -1);
	columns[3] = Vector4(0, 0, d, 0);
}

void Projection::set_frustum(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near, real_t p_far,
							 bool p_flip_fov) {
	if (!p_flip_fov) {
		p_size *= p_aspect;
	}
	set_frustum(p_offset.x - p_size / 2, p_size / 2 + p_offset.x, p_offset.y - p_size / p_aspect / 2,
				p_size / p_aspect / 2 + p_offset.y, p_near, p_far);
}

void Projection::set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
								 bool p_flip_fov) {
	if (p_flip_fov) {
		p_fovy_degrees = get_fovy(p_fovy_degrees, real_t(1.0 / double(p_aspect)));
	}
	const real_t radians = real_t((MATH_PI / 180.0) * (double(p_fovy_degrees) / 2.0));
	const real_t delta_z = p_z_far - p_z_near;
	const real_t sine = Math::sin(radians);
	if (delta_z == 0 || sine == 0 || p_aspect == 0) {
		return;
	}
	const real_t cotangent = Math::cos(radians) / sine;
	*this = Projection();
	columns[0].x = cotangent / p_aspect;
	columns[1].y = cotangent;
	columns[2].z = -(p_z_far + p_z_near) / delta_z;
	columns[2].w = -1;
	columns[3].z = p_z_near * -2 * p_z_far / delta_z;
	columns[3].w = 0;
}

void Projection::set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
								 bool p_flip_fov, int p_eye, real_t p_intraocular_dist, real_t p_convergence_dist) {
	if (p_flip_fov) {
		p_fovy_degrees = get_fovy(p_fovy_degrees, real_t(1.0 / double(p_aspect)));
	}
	const real_t ymax = real_t(double(p_z_near) * Math::tan((MATH_PI / 180.0) * (double(p_fovy_degrees) / 2.0)));
	const real_t xmax = ymax * p_aspect;
	const real_t shift = real_t((double(p_intraocular_dist) / 2.0) * double(p_z_near) / double(p_convergence_dist));
	real_t left = -xmax, right = xmax, translation = 0;
	if (p_eye == 1) {
		left = shift - xmax;
		right = shift + xmax;
		translation = p_intraocular_dist / 2;
	} else if (p_eye == 2) {
		left = -xmax - shift;
		right = xmax - shift;
		translation = -p_intraocular_dist / 2;
	}
	*this = Projection();
	set_frustum(left, right, -ymax, ymax, p_z_near, p_z_far);
	Projection shift_matrix;
	shift_matrix.columns[3].x = translation;
	*this = *this * shift_matrix;
}

void Projection::set_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width,
							 real_t p_display_to_lens, real_t p_oversample, real_t p_z_near, real_t p_z_far) {
	const double lens = double(p_display_to_lens);
	real_t f1 = real_t(double(p_intraocular_dist * 0.5f) / lens);
	real_t f2 = real_t(double((p_display_width - p_intraocular_dist) * 0.5f) / lens);
	real_t f3 = real_t((double(p_display_width) / 4.0) / lens);
	const real_t add = ((f1 + f2) * (p_oversample - 1)) / 2;
	f1 += add;
	f2 += add;
	f3 = f3 * p_oversample / p_aspect;
	if (p_eye == 1) {
		set_frustum(-f2 * p_z_near, f1 * p_z_near, -f3 * p_z_near, f3 * p_z_near, p_z_near, p_z_far);
	} else if (p_eye == 2) {
		set_frustum(-f1 * p_z_near, f2 * p_z_near, -f3 * p_z_near, f3 * p_z_near, p_z_near, p_z_far);
	}
}

void Projection::set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear,
								real_t p_zfar) {
	*this = Projection();
	columns[0].x = real_t(2.0 / double(p_right - p_left));
	columns[1].y = real_t(2.0 / double(p_top - p_bottom));
	columns[2].z = real_t(-2.0 / double(p_zfar - p_znear));
	columns[3].x = -((p_right + p_left) / (p_right - p_left));
	columns[3].y = -((p_top + p_bottom) / (p_top - p_bottom));
	columns[3].z = -((p_zfar + p_znear) / (p_zfar - p_znear));
	columns[3].w = 1;
}

void Projection::set_orthogonal(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov) {
	if (!p_flip_fov) {
		p_size *= p_aspect;
	}
	set_orthogonal(-p_size / 2, p_size / 2, -p_size / p_aspect / 2, p_size / p_aspect / 2, p_znear, p_zfar);
}

void Projection::set_depth_correction(bool p_flip_y, bool p_remap_z) {
	columns[0] = Vector4(1, 0, 0, 0);
	columns[1] = Vector4(0, p_flip_y ? -1.0f : 1.0f, 0, 0);
	columns[2] = Vector4(0, 0, p_remap_z ? -0.5f : -1.0f, 0);
	columns[3] = Vector4(0, 0, p_remap_z ? 0.5f : 0.0f, 1);
}

void Projection::scale_translate_to_fit(const AABB &p_aabb) {
	const Vector3 min = p_aabb.position;
	const Vector3 max = p_aabb.position + p_aabb.size;
	columns[0] = Vector4(2 / (max.x - min.x), 0, 0, 0);
	columns[1] = Vector4(0, 2 / (max.y - min.y), 0, 0);
	columns[2] = Vector4(0, 0, 2 / (max.z - min.z), 0);
	columns[3] = Vector4(-(max.x + min.x) / (max.x - min.x), -(max.y + min.y) / (max.y - min.y),
						 -(max.z + min.z) / (max.z - min.z), 1);
}
