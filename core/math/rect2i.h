#pragma once

// Rect2i: a 2D axis-aligned rectangle of signed 32-bit integers, `position` and `size`.

#include "core/math/rect2.h"
#include "core/math/vector2i.h"

class String;

struct Rect2i {
	Vector2i position;
	Vector2i size;

	constexpr Vector2i get_end() const { return position + size; }
	// The overlap, or the empty rectangle at (0, 0) when the rectangles only touch or are apart.
	Rect2i intersection(const Rect2i &p_rect) const;

	// The script-facing methods: 32-bit wrapping arithmetic, sizes used as stored,
	// sides as for Rect2::grow_side.
	Vector2i get_center() const { return position + size / 2; }
	int64_t get_area() const { return int32_t(uint32_t(size.x) * uint32_t(size.y)); }
	bool has_area() const { return size.x > 0 && size.y > 0; }
	bool has_point(const Vector2i &p_point) const;
	// Rectangles that only touch do not intersect.
	bool intersects(const Rect2i &p_rect) const;
	bool encloses(const Rect2i &p_rect) const;
	Rect2i merge(const Rect2i &p_rect) const;
	Rect2i expand(const Vector2i &p_vector) const;
	Rect2i grow(int32_t p_amount) const { return grow_individual(p_amount, p_amount, p_amount, p_amount); }
	Rect2i grow_side(int64_t p_side, int32_t p_amount) const;
	Rect2i grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const;
	Rect2i abs() const;

	constexpr bool operator==(const Rect2i &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	constexpr bool operator!=(const Rect2i &p_rect) const { return !(*this == p_rect); }

	// Each of the four components converted to the nearest float.
	constexpr explicit operator Rect2() const { return Rect2(Vector2(position), Vector2(size)); }
	// "[P: " position ", S: " size "]".
	operator String() const;

	constexpr Rect2i() = default;
	constexpr Rect2i(int32_t p_x, int32_t p_y, int32_t p_width, int32_t p_height)
		: position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2i(const Vector2i &p_position, const Vector2i &p_size) : position(p_position), size(p_size) {}
	// Each component truncated toward zero; NaN and out-of-range values give INT32_MIN.
	constexpr explicit Rect2i(const Rect2 &p_rect) : position(p_rect.position), size(p_rect.size) {}
};
