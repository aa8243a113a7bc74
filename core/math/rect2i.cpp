#include "core/math/rect2i.h"

#include "core/string/ustring.h"

Rect2i::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Rect2i Rect2i::intersection(const Rect2i &p_rect) const {
	const Vector2i end = get_end();
	const Vector2i other_end = p_rect.get_end();
	if (!(position.x < other_end.x && p_rect.position.x < end.x && position.y < other_end.y &&
		  p_rect.position.y < end.y)) {
		return Rect2i();
	}
	const Vector2i from(MAX(position.x, p_rect.position.x), MAX(position.y, p_rect.position.y));
	const Vector2i to(MIN(end.x, other_end.x), MIN(end.y, other_end.y));
	return Rect2i(from, to - from);
}

bool Rect2i::has_point(const Vector2i &p_point) const {
	const Vector2i end = get_end();
	return p_point.x >= position.x && p_point.y >= position.y && p_point.x < end.x && p_point.y < end.y;
}

bool Rect2i::intersects(const Rect2i &p_rect) const {
	const Vector2i end = get_end();
	const Vector2i other_end = p_rect.get_end();
	return position.x < other_end.x && p_rect.position.x < end.x && position.y < other_end.y &&
		   p_rect.position.y < end.y;
}

bool Rect2i::encloses(const Rect2i &p_rect) const {
	const Vector2i end = get_end();
	const Vector2i other_end = p_rect.get_end();
	return p_rect.position.x >= position.x && p_rect.position.y >= position.y && other_end.x <= end.x &&
		   other_end.y <= end.y;
}

Rect2i Rect2i::merge(const Rect2i &p_rect) const {
	const Vector2i from = position.min(p_rect.position);
	const Vector2i to = get_end().max(p_rect.get_end());
	return Rect2i(from, to - from);
}

Rect2i Rect2i::expand(const Vector2i &p_vector) const {
	const Vector2i from = position.min(p_vector);
	const Vector2i to = get_end().max(p_vector);
	return Rect2i(from, to - from);
}

Rect2i Rect2i::grow_side(int64_t p_side, int32_t p_amount) const {
	int32_t amounts[4] = {0, 0, 0, 0};
	if (p_side < 0 || p_side > 3) {
		return *this;
	}
	amounts[p_side] = p_amount;
	return grow_individual(amounts[0], amounts[1], amounts[2], amounts[3]);
}

Rect2i Rect2i::grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const {
	return Rect2i(position - Vector2i(p_left, p_top),
				  size + Vector2i(wrapping_add(p_left, p_right), wrapping_add(p_top, p_bottom)));
}

Rect2i Rect2i::abs() const {
	return Rect2i(position + Vector2i(size.x < 0 ? size.x : 0, size.y < 0 ? size.y : 0), size.abs());
}
