#pragma once

// Delaunay triangulation of a 2D point set by incremental insertion inside a
// large enclosing triangle (Bowyer-Watson). O(n^2); for editor and script use,
// not per frame.

#include "core/math/vector2.h"
#include "core/templates/vector.h"

class Delaunay2D {
public:
	struct Triangle {
		int points[3] = {};
	};

	// Each triangle lists its point indices in ascending order; fewer than three
	// points give no triangles.
	static Vector<Triangle> triangulate(const Vector<Vector2> &p_points);
};
