// AABB: the per-axis queries (containment, axes, corners) and the derived boxes.

#include "core/error/error_macros.h"
#include "core/math/aabb.h"

AABB AABB::abs() const {
	return AABB(position + size.minf(0), size.abs());
}

bool AABB::has_point(const Vector3 &p_point) const {
	const Vector3 end = get_end();
	for (int i = 0; i < 3; i++) {
		if (p_point[i] < position[i] || p_point[i] > end[i]) {
			return false;
		}
	}
	return true;
}

bool AABB::intersects(const AABB &p_aabb) const {
	const Vector3 end = get_end();
	const Vector3 other_end = p_aabb.get_end();
	for (int i = 0; i < 3; i++) {
		if (position[i] >= other_end[i] || p_aabb.position[i] >= end[i]) {
			return false;
		}
	}
	return true;
}

bool AABB::encloses(const AABB &p_aabb) const {
	const Vector3 end = get_end();
	const Vector3 other_end = p_aabb.get_end();
	for (int i = 0; i < 3; i++) {
		if (position[i] > p_aabb.position[i] || other_end[i] > end[i]) {
			return false;
		}
	}
	return true;
}

AABB AABB::grow(real_t p_amount) const {
	const Vector3 amount(p_amount, p_amount, p_amount);
	return AABB(position - amount, size + amount * 2);
}

Vector3 AABB::get_support(const Vector3 &p_direction) const {
	const Vector3 end = get_end();
	return Vector3(p_direction.x > 0 ? end.x : position.x, p_direction.y > 0 ? end.y : position.y,
				   p_direction.z > 0 ? end.z : position.z);
}

int AABB::get_longest_axis_index() const {
	int axis = 0;
	for (int i = 1; i < 3; i++) {
		if (size[i] > size[axis]) {
			axis = i;
		}
	}
	return axis;
}

int AABB::get_shortest_axis_index() const {
	int axis = 0;
	for (int i = 1; i < 3; i++) {
		if (size[i] < size[axis]) {
			axis = i;
		}
	}
	return axis;
}

Vector3 AABB::get_longest_axis() const {
	Vector3 axis;
	axis[get_longest_axis_index()] = 1;
	return axis;
}

Vector3 AABB::get_shortest_axis() const {
	Vector3 axis;
	axis[get_shortest_axis_index()] = 1;
	return axis;
}

Vector3 AABB::get_endpoint(int p_point) const {
	if (p_point < 0 || p_point > 7) {
		ERR_FAIL_V(Vector3());
	}
	const Vector3 end = get_end();
	return Vector3((p_point & 4) ? end.x : position.x, (p_point & 2) ? end.y : position.y,
				   (p_point & 1) ? end.z : position.z);
}
