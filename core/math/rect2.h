#pragma once

// Rect2: a 2D axis-aligned rectangle of 32-bit floats, `position` (the minimum
// corner) and `size`; the end is position + size. Nothing keeps the size
// positive: the operations read the rectangle as the interval from position to end.

#include "core/math/vector2.h"

class String;
struct Transform2D;

struct Rect2 {
	Vector2 position;
	Vector2 size;

	constexpr Vector2 get_end() const { return position + size; }

	// Clips the segment against the rectangle, x then y. r_position receives the entry
	// point (p_from when it starts inside) and r_normal the entry side's normal.
	bool intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_position = nullptr,
							Vector2 *r_normal = nullptr) const;
	// Separating-axis test against p_rect carried by p_xform.
	bool overlaps_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const;

	// The script-facing methods. No size is corrected: a negative width or height
	// is used as stored. grow_side takes the side constants 0 to 3 (left, top,
	// right, bottom); any other side leaves the rectangle unchanged.
	Vector2 get_center() const { return position + size * 0.5f; }
	real_t get_area() const { return size.x * size.y; }
	bool has_area() const { return size.x > 0 && size.y > 0; }
	bool has_point(const Vector2 &p_point) const;
	bool is_equal_approx(const Rect2 &p_rect) const {
		return position.is_equal_approx(p_rect.position) && size.is_equal_approx(p_rect.size);
	}
	bool is_finite() const { return position.is_finite() && size.is_finite(); }
	// With p_include_borders, rectangles that only touch intersect.
	bool intersects(const Rect2 &p_rect, bool p_include_borders) const;
	bool encloses(const Rect2 &p_rect) const;
	// The overlap, or the zero rectangle when the rectangles only touch or are apart.
	Rect2 intersection(const Rect2 &p_rect) const;
	Rect2 merge(const Rect2 &p_rect) const;
	Rect2 expand(const Vector2 &p_vector) const;
	// The corner furthest along p_direction.
	Vector2 get_support(const Vector2 &p_direction) const;
	Rect2 grow(real_t p_amount) const { return grow_individual(p_amount, p_amount, p_amount, p_amount); }
	Rect2 grow_side(int64_t p_side, real_t p_amount) const;
	Rect2 grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const;
	Rect2 abs() const;

	constexpr bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	constexpr bool operator!=(const Rect2 &p_rect) const { return !(*this == p_rect); }

	// "[P: " position ", S: " size "]".
	operator String() const;

	constexpr Rect2() = default;
	constexpr Rect2(real_t p_x, real_t p_y, real_t p_width, real_t p_height)
		: position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2(const Vector2 &p_position, const Vector2 &p_size) : position(p_position), size(p_size) {}
};
