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
