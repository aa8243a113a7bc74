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
