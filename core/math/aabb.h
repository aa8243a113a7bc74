#pragma once

// AABB: a 3D axis-aligned box of 32-bit floats, `position` (the minimum corner)
// and `size`; the end is position + size. Nothing keeps the size positive: the
// operations read the box as the interval from position to end on each axis.
// Equality is exact per component.

#include "core/math/vector3.h"

class String;
struct Plane;

struct AABB {
	Vector3 position;
	Vector3 size;

	constexpr Vector3 get_end() const { return position + size; }
	Vector3 get_center() const { return position + size * 0.5f; }
	// The same region with a non-negative size.
	AABB abs() const;
	real_t get_volume() const { return size.x * size.y * size.z; }
	bool has_volume() const { return size.x > 0 && size.y > 0 && size.z > 0; }
	bool has_surface() const { return size.x > 0 || size.y > 0 || size.z > 0; }
	bool is_finite() const { return position.is_finite() && size.is_finite(); }
	bool is_equal_approx(const AABB &p_aabb) const {
		return position.is_equal_approx(p_aabb.position) && size.is_equal_approx(p_aabb.size);
	}
	// Faces included.
	bool has_point(const Vector3 &p_point) const;
	// Boxes that only touch do not intersect; coinciding faces are enclosed.
	bool intersects(const AABB &p_aabb) const;
	bool encloses(const AABB &p_aabb) const;
	// Position - p_amount and size + 2 * p_amount on every axis.
	AABB grow(real_t p_amount) const;
	// The corner farthest along p_direction (the position where a component is 0).
	Vector3 get_support(const Vector3 &p_direction) const;
	// Ties go to x before y before z.
	int get_longest_axis_index() const;
	int get_shortest_axis_index() const;
	Vector3 get_longest_axis() const;
	Vector3 get_shortest_axis() const;
	real_t get_longest_axis_size() const { return size[get_longest_axis_index()]; }
	real_t get_shortest_axis_size() const { return size[get_shortest_axis_index()]; }
	// Corner 0-7: bit 2 picks the end's x, bit 1 its y, bit 0 its z; others are reported.
	Vector3 get_endpoint(int p_point) const;

	// Grows this box to hold p_aabb as well (a box of zero size counts too).
	void merge_with(const AABB &p_aabb);
	AABB merge(const AABB &p_aabb) const;
	// The common part; the zero box when the boxes are apart on some axis.
	AABB intersection(const AABB &p_aabb) const;
	// True when the plane has corners on both sides (a corner on the plane is under it).
	bool intersects_plane(const Plane &p_plane) const;
	AABB expand(const Vector3 &p_point) const;
	// Parametric clipping of the segment. r_point receives the entry point (p_from when
	// it starts inside) and r_normal the entry face's normal (zero when inside).
	bool intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_point = nullptr,
							Vector3 *r_normal = nullptr) const;
	// Slab test of the ray; r_inside tells whether the ray starts inside, r_point
	// receives the entry point snapped exactly onto the entry face.
	bool find_ray_entry(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_point = nullptr) const;
	// Edge 0-11: 0-3 around the bottom face, 4-7 around the top, 8-11 vertical. An index
	// outside that is reported and leaves both outputs unwritten.
	void get_edge(int32_t p_edge, Vector3 &r_from, Vector3 &r_to) const;

	constexpr bool operator==(const AABB &p_aabb) const { return position == p_aabb.position && size == p_aabb.size; }
	constexpr bool operator!=(const AABB &p_aabb) const { return !(*this == p_aabb); }

	// "[P: " position ", S: " size "]".
	operator String() const;

	constexpr AABB() = default;
	constexpr AABB(const Vector3 &p_position, const Vector3 &p_size) : position(p_position), size(p_size) {}
};
