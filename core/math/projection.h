#pragma once

// Projection: a 4x4 matrix as four `columns` of Vector4; element (row r, column c)
// is columns[c][r], and clip coordinates are M . (x, y, z, 1). The default is the
// identity. Equality is exact per element.

#include "core/math/vector4.h"

class String;
struct AABB;
struct Plane;
struct Rect2;
struct Transform3D;
struct Vector2;
struct Vector3;
template <typename T>
class Vector;

struct Projection {
	Vector4 columns[4] = {Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};

	constexpr const Vector4 &operator[](int p_index) const { return columns[p_index]; }
	constexpr Vector4 &operator[](int p_index) { return columns[p_index]; }

	enum Planes {
		PLANE_NEAR,
		PLANE_FAR,
		PLANE_LEFT,
		PLANE_TOP,
		PLANE_RIGHT,
		PLANE_BOTTOM,
	};

	// Vertical field of view (degrees) for a horizontal one and an aspect ratio.
	static real_t get_fovy(real_t p_fovx, real_t p_aspect);

	// New matrices; each starts from the identity, so a refused range gives the identity.
	static Projection create_depth_correction(bool p_flip_y);
	static Projection create_light_atlas_rect(const Rect2 &p_rect);
	static Projection create_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
										 bool p_flip_fov = false);
	static Projection create_perspective_hmd(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
											 bool p_flip_fov, int p_eye, real_t p_intraocular_dist,
											 real_t p_convergence_dist);
	static Projection create_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width,
									 real_t p_display_to_lens, real_t p_oversample, real_t p_z_near, real_t p_z_far);
	static Projection create_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear,
										real_t p_zfar);
	static Projection create_orthogonal_aspect(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar,
											   bool p_flip_fov = false);
	static Projection create_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near,
									 real_t p_far);
	static Projection create_frustum_aspect(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near,
											real_t p_far, bool p_flip_fov = false);
	static Projection create_fit_aabb(const AABB &p_aabb);

	// Copies with z.z and w.z set for a new near distance, keeping the far one.
	Projection perspective_znear_adjusted(real_t p_new_znear) const;
	// Copies with column y negated.
	Projection flipped_y() const;
	// Copies with the offset added to w.x and w.y.
	Projection jitter_offseted(const Vector2 &p_offset) const;
	real_t get_aspect() const { return columns[1].y / columns[0].x; }
	real_t get_lod_multiplier() const { return 2 / columns[0].x; }
	// Pixels per unit at the near plane, truncated; INT32_MIN when not a 32-bit number.
	int get_pixels_per_meter(int p_for_pixel_width) const;

	// The setters below replace the matrix; bad ranges are reported and leave it unchanged.
	void set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far);
	void set_frustum(real_t p_size, real_t p_aspect, const Vector2 &p_offset, real_t p_near, real_t p_far,
					 bool p_flip_fov = false);
	void set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far,
						 bool p_flip_fov = false);
	void set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov,
						 int p_eye, real_t p_intraocular_dist, real_t p_convergence_dist);
	void set_for_hmd(int p_eye, real_t p_aspect, real_t p_intraocular_dist, real_t p_display_width,
					 real_t p_display_to_lens, real_t p_oversample, real_t p_z_near, real_t p_z_far);
	void set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_znear, real_t p_zfar);
	void set_orthogonal(real_t p_size, real_t p_aspect, real_t p_znear, real_t p_zfar, bool p_flip_fov = false);
	void set_depth_correction(bool p_flip_y = true, bool p_remap_z = true);
	void scale_translate_to_fit(const AABB &p_aabb);

	// Gauss-Jordan with partial pivoting; a singular matrix is reported and left unchanged.
	void invert();
	Projection inverse() const;
	real_t determinant() const;

	// Plane p_plane (a Planes value) in view space, normal pointing out; 0..5 only.
	Plane get_projection_plane(int p_plane) const;
	// The six planes in Planes order, carried by p_transform.
	Vector<Plane> get_projection_planes(const Transform3D &p_transform) const;
	// The far corners (left-top, left-bottom, right-top, right-bottom), then the near ones.
	bool get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const;
	real_t get_z_near() const;
	real_t get_z_far() const;
	// Degrees; handles asymmetric frusta.
	real_t get_fov() const;
	Vector2 get_viewport_half_extents() const;
	Vector2 get_far_plane_half_extents() const;
	bool is_orthogonal() const { return columns[2].w == 0; }

	// M . v, each output row summed left to right, no division by w.
	Vector4 multiply_vector4(const Vector4 &p_vec) const;
	// v . M: component c is column c dotted with v.
	Vector4 multiply_vector4_transposed(const Vector4 &p_vec) const;

	// Column-major product this . p_matrix.
	Projection operator*(const Projection &p_matrix) const;
	Vector4 operator*(const Vector4 &p_vec) const { return multiply_vector4(p_vec); }

	bool operator==(const Projection &p_matrix) const;
	bool operator!=(const Projection &p_matrix) const { return !(*this == p_matrix); }

	// "[X: " column 0 ", Y: " column 1 ", Z: " column 2 ", W: " column 3 "]".
	operator String() const;

	constexpr Projection() = default;
	constexpr Projection(const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z, const Vector4 &p_w)
		: columns{p_x, p_y, p_z, p_w} {}
	// Columns 0-2 are the basis columns with w 0, column 3 the origin with w 1.
	explicit Projection(const Transform3D &p_transform);
};

// v . M, the transposed product.
inline Vector4 operator*(const Vector4 &p_vec, const Projection &p_matrix) {
	return p_matrix.multiply_vector4_transposed(p_vec);
}
