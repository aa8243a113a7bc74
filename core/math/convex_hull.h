#pragma once

// The convex hull of a 3D point cloud as a closed polyhedron (coplanar triangles
// merged into one polygonal face). The points are snapped to an integer grid of
// 10216 steps across the cloud's extent on each axis, so the result's corners
// are grid points, not the input values; every predicate after the snapping is
// exact integer arithmetic. Each call owns its working state, so calls on
// different threads may run at once.

#include "core/error/error_list.h"
#include "core/math/geometry_3d.h"

class ConvexHullComputer {
public:
	// FAILED for no points, ERR_INVALID_PARAMETER (reported) for a non-finite point
	// or extent; otherwise OK, also for a degenerate hull (one point:
	// one vertex; points on a line: two vertices and one two-corner face; points in
	// a plane: a flat polygon with a face for each side).
	static Error convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh);
};
