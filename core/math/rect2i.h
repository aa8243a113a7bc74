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
