#include "core/math/rect2.h"

#include "core/math/segment_clip.h"
#include "core/math/transform_2d.h"
#include "core/string/ustring.h"

bool Rect2::intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_position,
							   Vector2 *r_normal) const {
	SegmentClip clip;
	const Vector2 end = get_end();
	for (int i = 0; i < 2; i++) {
		if (!clip.clip_axis(i, p_from[i], p_to[i], position[i], end[i])) {
			return false;
		}
	}
	if (r_normal) {
		Vector2 normal;
		normal[clip.axis] = clip.sign;
		*r_normal = normal;
	}
	if (r_position) {
		*r_position = p_from + (p_to - p_from) * clip.min;
	}
	return true;
}

namespace {

// The smallest and largest projection of a set of points on one axis.
struct Interval {
	real_t min = 0;
	real_t max = 0;
};

Interval project(const Vector2 *p_points, int p_count, const Vector2 &p_axis) {
	Interval interval{p_axis.dot(p_points[0]), p_axis.dot(p_points[0])};
	for (int i = 1; i < p_count; i++) {
		const real_t d = p_axis.dot(p_points[i]);
		interval.min = MIN(interval.min, d);
		interval.max = MAX(interval.max, d);
	}
	return interval;
}

// True when every point lies at or beyond p_limit on p_axis: below it when
// p_below, above it otherwise.
bool all_beyond(const Vector2 *p_points, int p_axis, real_t p_limit, bool p_below) {
	for (int i = 0; i < 4; i++) {
		const real_t v = p_points[i][p_axis];
		if (p_below ? v > p_limit : v < p_limit) {
			return false;
		}
	}
	return true;
}

} // namespace

bool Rect2::overlaps_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const {
	const Vector2 other_end = p_rect.get_end();
	const Vector2 xf_points[4] = {
			p_xform.xform(p_rect.position),
			p_xform.xform(Vector2(other_end.x, p_rect.position.y)),
			p_xform.xform(Vector2(p_rect.position.x, other_end.y)),
			p_xform.xform(other_end),
	};
	const Vector2 end = get_end();
	for (int axis = 0; axis < 2; axis++) {
		if (all_beyond(xf_points, axis, position[axis], true) || all_beyond(xf_points, axis, end[axis], false)) {
			return false;
		}
	}
	const Vector2 own_points[4] = {position, Vector2(end.x, position.y), Vector2(position.x, end.y), end};
	for (int i = 0; i < 2; i++) {
		const Interval own = project(own_points, 4, p_xform.columns[i]);
		const Interval other = project(xf_points, 4, p_xform.columns[i]);
		if (own.min > other.max || other.min > own.max) {
			return false;
		}
	}
	return true;
}

Rect2::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

bool Rect2::has_point(const Vector2 &p_point) const {
	const Vector2 end = get_end();
	return !(p_point.x < position.x || p_point.y < position.y || p_point.x >= end.x || p_point.y >= end.y);
}

bool Rect2::intersects(const Rect2 &p_rect, bool p_include_borders) const {
	const Vector2 end = get_end();
	const Vector2 other_end = p_rect.get_end();
	if (p_include_borders) {
		return !(position.x > other_end.x || p_rect.position.x > end.x || position.y > other_end.y ||
				 p_rect.position.y > end.y);
	}
	return !(position.x >= other_end.x || p_rect.position.x >= end.x || position.y >= other_end.y ||
			 p_rect.position.y >= end.y);
}

bool Rect2::encloses(const Rect2 &p_rect) const {
	const Vector2 end = get_end();
	const Vector2 other_end = p_rect.get_end();
	return p_rect.position.x >= position.x && p_rect.position.y >= position.y && end.x >= other_end.x &&
		   end.y >= other_end.y;
}

Rect2 Rect2::intersection(const Rect2 &p_rect) const {
	if (!intersects(p_rect, false)) {
		return Rect2();
	}
	const Vector2 end = get_end();
	const Vector2 other_end = p_rect.get_end();
	const Vector2 from(p_rect.position.x > position.x ? p_rect.position.x : position.x,
					   p_rect.position.y > position.y ? p_rect.position.y : position.y);
	const Vector2 to(other_end.x < end.x ? other_end.x : end.x, other_end.y < end.y ? other_end.y : end.y);
	return Rect2(from, to - from);
}

// min and max keep the receiver's value when either side is NaN.
Rect2 Rect2::merge(const Rect2 &p_rect) const {
	const Vector2 from = p_rect.position.min(position);
	const Vector2 to = p_rect.get_end().max(get_end());
	return Rect2(from, to - from);
}

Rect2 Rect2::expand(const Vector2 &p_vector) const {
	const Vector2 from = p_vector.min(position);
	const Vector2 to = p_vector.max(get_end());
	return Rect2(from, to - from);
}

Vector2 Rect2::get_support(const Vector2 &p_direction) const {
	Vector2 support = position;
	if (p_direction.x > 0) {
		support.x += size.x;
	}
	if (p_direction.y > 0) {
		support.y += size.y;
	}
	return support;
}

Rect2 Rect2::grow_side(int64_t p_side, real_t p_amount) const {
	real_t amounts[4] = {0, 0, 0, 0};
	if (p_side < 0 || p_side > 3) {
		return *this;
	}
	amounts[p_side] = p_amount;
	return grow_individual(amounts[0], amounts[1], amounts[2], amounts[3]);
}

Rect2 Rect2::grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const {
	return Rect2(position.x - p_left, position.y - p_top, size.x + (p_left + p_right), size.y + (p_top + p_bottom));
}

Rect2 Rect2::abs() const {
	return Rect2(position + Vector2(size.x < 0 ? size.x : 0, size.y < 0 ? size.y : 0), size.abs());
}
