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

	constexpr bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	constexpr bool operator!=(const Rect2 &p_rect) const { return !(*this == p_rect); }

	// "[P: " position ", S: " size "]".
	operator String() const;

	constexpr Rect2() = default;
	constexpr Rect2(real_t p_x, real_t p_y, real_t p_width, real_t p_height)
		: position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2(const Vector2 &p_position, const Vector2 &p_size) : position(p_position), size(p_size) {}
};
