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
