#pragma once

// Face3: a triangle of three Vector3 corners. Seen from the side its plane's
// normal points to, the corners 0, 1, 2 run clockwise.

#include "core/math/plane.h"

struct Face3 {
	Vector3 vertex[3];

	// Normal (v0 - v2) x (v0 - v1) normalised; a degenerate triangle gives the zero plane.
	Plane get_plane() const;
	real_t get_area() const;
	Vector3 closest_point_to(const Vector3 &p_point) const;
	// A point drawn from the process-wide generator (two draws).
	Vector3 random_point_inside() const;

	constexpr Face3() = default;
	constexpr Face3(const Vector3 &p_v1, const Vector3 &p_v2, const Vector3 &p_v3) : vertex{p_v1, p_v2, p_v3} {}
};
