#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"

// Convex decomposition by the Hertel-Mehlhorn method: holes are first cut into
// their outlines through a bridge to a visible outline vertex, each polygon is
// triangulated by ear clipping, and then every diagonal whose removal keeps both
// of its ends convex is removed. The result has at most four times the minimal
// number of pieces. O(n^3) in the worst case; for editor and load-time use.

namespace geometry_2d_decompose_local {

using Polygon = Vector<Vector2>;

double orientation_sum(const Polygon &p_polygon) {
	double sum = 0.0;
	const int count = int(p_polygon.size());
	for (int i = 0; i < count; i++) {
		const Vector2 &p = p_polygon[i];
		const Vector2 &q = p_polygon[(i + 1) % count];
		sum += double(p.x) * double(q.y) - double(q.x) * double(p.y);
	}
	return sum;
}

// Positive when b turns left from a towards c.
double turn(const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) {
	return (double(p_c.y) - p_a.y) * (double(p_b.x) - p_a.x) - (double(p_c.x) - p_a.x) * (double(p_b.y) - p_a.y);
}

Polygon reversed(const Polygon &p_polygon) {
	Polygon result;
	for (int i = int(p_polygon.size()) - 1; i >= 0; i--) {
		result.push_back(p_polygon[i]);
	}
	return result;
}

// Proper crossing of two segments; touching at a shared end point does not count.
bool segments_cross(const Vector2 &p_a1, const Vector2 &p_a2, const Vector2 &p_b1, const Vector2 &p_b2) {
	if (p_a1 == p_b1 || p_a1 == p_b2 || p_a2 == p_b1 || p_a2 == p_b2) {
		return false;
	}
	const double d1 = turn(p_a1, p_a2, p_b1);
	const double d2 = turn(p_a1, p_a2, p_b2);
	const double d3 = turn(p_b1, p_b2, p_a1);
	const double d4 = turn(p_b1, p_b2, p_a2);
	return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
		   !(d1 == 0 && d2 == 0);
}

// Whether p lies inside the angle of corner b (between a and c) of a
// counter-clockwise polygon.
bool in_cone(const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c, const Vector2 &p_point) {
	if (turn(p_a, p_b, p_c) > 0) {
		return turn(p_a, p_b, p_point) > 0 && turn(p_b, p_c, p_point) > 0;
	}
	return turn(p_a, p_b, p_point) > 0 || turn(p_b, p_c, p_point) > 0;
}

bool visible(const Vector<Polygon> &p_polygons, const Vector2 &p_from, const Vector2 &p_to) {
	for (const Polygon &polygon : p_polygons) {
		const int count = int(polygon.size());
		for (int i = 0; i < count; i++) {
			if (segments_cross(p_from, p_to, polygon[i], polygon[(i + 1) % count])) {
				return false;
			}
		}
	}
	return true;
}

// Cuts the hole with the rightmost vertex into the outline that can see that
// vertex; false when no outline vertex is visible from it.
bool bridge_one_hole(Vector<Polygon> &r_outlines, Vector<Polygon> &r_holes) {
	int hole_index = 0;
	int hole_vertex = 0;
	for (int h = 0; h < r_holes.size(); h++) {
		for (int i = 0; i < r_holes[h].size(); i++) {
			if (r_holes[h][i].x > r_holes[hole_index][hole_vertex].x) {
				hole_index = h;
				hole_vertex = i;
			}
		}
	}
	const Polygon hole = r_holes[hole_index];
	const Vector2 hole_point = hole[hole_vertex];
	int best_outline = -1;
	int best_vertex = -1;
	Vector2 best_direction;
	Vector<Polygon> obstacles = r_outlines;
	obstacles.append_array(r_holes);
	for (int o = 0; o < r_outlines.size(); o++) {
		const Polygon &outline = r_outlines[o];
		const int count = int(outline.size());
		for (int i = 0; i < count; i++) {
			const Vector2 &point = outline[i];
			if (point.x <= hole_point.x ||
				!in_cone(outline[(i + count - 1) % count], point, outline[(i + 1) % count], hole_point)) {
				continue;
			}
			const Vector2 direction = (point - hole_point).normalized();
			if (best_outline >= 0 && best_direction.x > direction.x) {
				continue;
			}
			if (visible(obstacles, hole_point, point)) {
				best_outline = o;
				best_vertex = i;
				best_direction = direction;
			}
		}
	}
	if (best_outline < 0) {
		return false;
	}
	const Polygon &outline = r_outlines[best_outline];
	Polygon merged;
	for (int i = 0; i <= best_vertex; i++) {
		merged.push_back(outline[i]);
	}
	for (int i = 0; i <= hole.size(); i++) {
		merged.push_back(hole[(hole_vertex + i) % hole.size()]);
	}
	for (int i = best_vertex; i < outline.size(); i++) {
		merged.push_back(outline[i]);
	}
	r_outlines.write[best_outline] = merged;
	r_holes.remove_at(hole_index);
	return true;
}

bool is_ear(const Polygon &p_polygon, int p_prev, int p_corner, int p_next) {
	const Vector2 &a = p_polygon[p_prev];
	const Vector2 &b = p_polygon[p_corner];
	const Vector2 &c = p_polygon[p_next];
	if (turn(a, b, c) <= 0) {
		return false;
	}
	for (const Vector2 &point : p_polygon) {
		if (point == a || point == b || point == c) {
			continue;
		}
		// A vertex on the triangle's boundary blocks it too: the cut would pass
		// through a reflex corner.
		if (turn(a, b, point) >= 0 && turn(b, c, point) >= 0 && turn(c, a, point) >= 0) {
			return false;
		}
	}
	return true;
}

// Ear clipping of a counter-clockwise polygon (bridged holes allowed); false
// when no ear is left before the polygon is used up.
bool triangulate(Polygon p_polygon, Vector<Polygon> &r_triangles) {
	while (p_polygon.size() > 3) {
		const int count = int(p_polygon.size());
		int ear = -1;
		for (int i = 0; i < count && ear < 0; i++) {
			if (is_ear(p_polygon, (i + count - 1) % count, i, (i + 1) % count)) {
				ear = i;
			}
		}
		if (ear < 0) {
			return false;
		}
		r_triangles.push_back(
				Polygon{p_polygon[(ear + count - 1) % count], p_polygon[ear], p_polygon[(ear + 1) % count]});
		p_polygon.remove_at(ear);
	}
	r_triangles.push_back(p_polygon);
	return true;
}

// Removes the diagonal d1-d2 between pieces a and b when both ends stay convex.
bool try_merge(Vector<Polygon> &r_pieces, int p_a, int p_i) {
	const Polygon &first = r_pieces[p_a];
	const int n1 = int(first.size());
	const Vector2 d1 = first[p_i];
	const Vector2 d2 = first[(p_i + 1) % n1];
	for (int b = 0; b < r_pieces.size(); b++) {
		if (b == p_a) {
			continue;
		}
		const Polygon &second = r_pieces[b];
		const int n2 = int(second.size());
		for (int j = 0; j < n2; j++) {
			if (second[j] != d2 || second[(j + 1) % n2] != d1) {
				continue;
			}
			if (turn(first[(p_i + n1 - 1) % n1], d1, second[(j + 2) % n2]) < 0 ||
				turn(second[(j + n2 - 1) % n2], d2, first[(p_i + 2) % n1]) < 0) {
				return false;
			}
			Polygon merged;
			for (int k = 1; k <= n1; k++) {
				merged.push_back(first[(p_i + k) % n1]);
			}
			for (int k = 2; k < n2; k++) {
				merged.push_back(second[(j + k) % n2]);
			}
			r_pieces.write[p_a] = merged;
			r_pieces.remove_at(b);
			return true;
		}
	}
	return false;
}

void remove_inessential_diagonals(Vector<Polygon> &r_pieces) {
	for (int a = 0; a < r_pieces.size(); a++) {
		for (int i = 0; i < r_pieces[a].size(); i++) {
			if (try_merge(r_pieces, a, i)) {
				if (a >= r_pieces.size()) {
					break;
				}
				i = -1;
			}
		}
	}
}

bool partition(Vector<Polygon> p_outlines, Vector<Polygon> p_holes, Vector<Polygon> &r_pieces) {
	for (const Polygon &polygon : p_outlines) {
		if (polygon.size() < 3) {
			return false;
		}
	}
	for (const Polygon &polygon : p_holes) {
		if (polygon.size() < 3) {
			return false;
		}
	}
	while (!p_holes.is_empty()) {
		if (!bridge_one_hole(p_outlines, p_holes)) {
			return false;
		}
	}
	for (const Polygon &outline : p_outlines) {
		if (!triangulate(outline, r_pieces)) {
			return false;
		}
	}
	remove_inessential_diagonals(r_pieces);
	return true;
}

} // namespace geometry_2d_decompose_local

Vector<Vector<Vector2>> Geometry2D::decompose_many_polygons_in_convex(const Vector<Vector<Vector2>> &p_outlines,
																	  const Vector<Vector<Vector2>> &p_holes) {
	using namespace geometry_2d_decompose_local;
	Vector<Polygon> outlines;
	for (const Polygon &outline : p_outlines) {
		outlines.push_back(orientation_sum(outline) < 0 ? reversed(outline) : outline);
	}
	Vector<Polygon> holes;
	for (const Polygon &hole : p_holes) {
		holes.push_back(orientation_sum(hole) > 0 ? reversed(hole) : hole);
	}
	Vector<Polygon> pieces;
	if (!partition(outlines, holes, pieces)) {
		ERR_PRINT("Convex decomposing failed!");
		return Vector<Polygon>();
	}
	return pieces;
}

Vector<Vector<Vector2>> Geometry2D::decompose_polygon_in_convex(const Vector<Vector2> &p_polygon) {
	Vector<Vector<Vector2>> outlines;
	outlines.push_back(p_polygon);
	return decompose_many_polygons_in_convex(outlines, Vector<Vector<Vector2>>());
}
