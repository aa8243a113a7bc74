#include "core/math/aabb.h"

#include "core/error/error_macros.h"
#include "core/math/plane.h"
#include "core/math/segment_clip.h"
#include "core/string/ustring.h"

#include <utility>

static Vector3 min_components(const Vector3 &p_a, const Vector3 &p_b) {
	return Vector3(MIN(p_a.x, p_b.x), MIN(p_a.y, p_b.y), MIN(p_a.z, p_b.z));
}

static Vector3 max_components(const Vector3 &p_a, const Vector3 &p_b) {
	return Vector3(MAX(p_a.x, p_b.x), MAX(p_a.y, p_b.y), MAX(p_a.z, p_b.z));
}

void AABB::merge_with(const AABB &p_aabb) {
	const Vector3 begin = min_components(position, p_aabb.position);
	const Vector3 end = max_components(size + position, p_aabb.size + p_aabb.position);
	position = begin;
	size = end - begin;
}

AABB AABB::merge(const AABB &p_aabb) const {
	AABB a = *this;
	a.merge_with(p_aabb);
	return a;
}

AABB AABB::intersection(const AABB &p_aabb) const {
	const Vector3 src_min = position;
	const Vector3 src_max = get_end();
	const Vector3 dst_min = p_aabb.position;
	const Vector3 dst_max = p_aabb.get_end();
	for (int i = 0; i < 3; i++) {
		if (src_min[i] > dst_max[i] || dst_min[i] > src_max[i]) {
			return AABB();
		}
	}
	const Vector3 begin = max_components(src_min, dst_min);
	const Vector3 end = min_components(src_max, dst_max);
	return AABB(begin, end - begin);
}

bool AABB::intersects_plane(const Plane &p_plane) const {
	const Vector3 end = get_end();
	bool over = false;
	bool under = false;
	for (int i = 0; i < 8; i++) {
		const Vector3 corner((i & 1) ? end.x : position.x, (i & 2) ? end.y : position.y, (i & 4) ? end.z : position.z);
		if (p_plane.distance_to(corner) > 0) {
			over = true;
		} else {
			under = true;
		}
	}
	return over && under;
}

AABB AABB::expand(const Vector3 &p_point) const {
	const Vector3 begin = min_components(position, p_point);
	const Vector3 end = max_components(get_end(), p_point);
	return AABB(begin, end - begin);
}

bool AABB::intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_point, Vector3 *r_normal) const {
	SegmentClip clip;
	const Vector3 end = get_end();
	for (int i = 0; i < 3; i++) {
		if (!clip.clip_axis(i, p_from[i], p_to[i], position[i], end[i])) {
			return false;
		}
	}
	if (r_normal) {
		Vector3 normal;
		normal[clip.axis] = clip.sign;
		*r_normal = normal;
	}
	if (r_point) {
		*r_point = p_from + (p_to - p_from) * clip.min;
	}
	return true;
}

namespace {

constexpr real_t RAY_PARAM_LIMIT = 1e20f;

// The slab of one axis narrowing [r_min, r_max]; false when the ray misses it.
bool clip_ray_axis(int p_axis, real_t p_from, real_t p_dir, real_t p_begin, real_t p_end, real_t &r_min, real_t &r_max,
				   int &r_hit_axis) {
	if (p_dir == 0) {
		return !(p_from < p_begin || p_from > p_end);
	}
	real_t t1 = (p_begin - p_from) / p_dir;
	real_t t2 = (p_end - p_from) / p_dir;
	if (t1 > t2) {
		std::swap(t1, t2);
	}
	if (r_max > t2) {
		if (t2 < 0) {
			return false;
		}
		r_max = t2;
	}
	if (t1 >= r_min) {
		r_hit_axis = p_axis;
		r_min = t1;
	}
	return !(r_min > r_max);
}

} // namespace

bool AABB::find_ray_entry(const Vector3 &p_from, const Vector3 &p_dir, bool &r_inside, Vector3 *r_point) const {
	r_inside = false;
	const Vector3 end = get_end();
	real_t tmin = -RAY_PARAM_LIMIT;
	real_t tmax = RAY_PARAM_LIMIT;
	if (p_dir.x != 0) {
		real_t t1 = (position.x - p_from.x) / p_dir.x;
		real_t t2 = (end.x - p_from.x) / p_dir.x;
		if (t1 > t2) {
			std::swap(t1, t2);
		}
		tmin = MAX(t1, -RAY_PARAM_LIMIT);
		tmax = MIN(t2, RAY_PARAM_LIMIT);
		if (t2 < 0) {
			return false;
		}
	} else if (p_from.x < position.x || p_from.x > end.x) {
		return false;
	}
	if (tmin > tmax) {
		return false;
	}
	int axis = 0;
	for (int i = 1; i < 3; i++) {
		if (!clip_ray_axis(i, p_from[i], p_dir[i], position[i], end[i], tmin, tmax, axis)) {
			return false;
		}
	}
	r_inside = tmin < 0;
	if (r_point) {
		Vector3 point = p_from + p_dir * tmin;
		point[axis] = p_dir[axis] >= 0 ? position[axis] : end[axis];
		*r_point = point;
	}
	return true;
}

void AABB::get_edge(int32_t p_edge, Vector3 &r_from, Vector3 &r_to) const {
	ERR_FAIL_INDEX(p_edge, 12);
	// Per edge, whether x, y and z of each end come from the end corner (1) or the position (0).
	static constexpr uint8_t EDGE_CORNERS[12][2] = {
			{0b001, 0b000}, {0b101, 0b001}, {0b100, 0b101}, {0b000, 0b100}, {0b010, 0b011}, {0b011, 0b111},
			{0b111, 0b110}, {0b110, 0b010}, {0b100, 0b110}, {0b000, 0b010}, {0b001, 0b011}, {0b101, 0b111},
	};
	const Vector3 end = get_end();
	const auto corner = [&](uint8_t p_bits) {
		return Vector3((p_bits & 1) ? end.x : position.x, (p_bits & 2) ? end.y : position.y,
					   (p_bits & 4) ? end.z : position.z);
	};
	r_from = corner(EDGE_CORNERS[p_edge][0]);
	r_to = corner(EDGE_CORNERS[p_edge][1]);
}

AABB::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}
