#pragma once

// The Delaunay tetrahedralisation of a point set (Bowyer-Watson). The points
// are mapped into the unit cube and snapped to a 1/65536 grid first, so nearly
// coincident input cannot produce slivers of zero volume inside the mesh.

#include "core/math/vector3.h"
#include "core/templates/vector.h"

class Delaunay3D {
public:
	struct OutputSimplex {
		int points[4];
	};
	// Four input point indices per simplex; fewer than four points give an
	// empty list, and simplices flat on the input coordinates are left out.
	static Vector<OutputSimplex> tetrahedralize(const Vector<Vector3> &p_points);
};
