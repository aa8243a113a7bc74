#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"

#include <clipper.hpp>

#include <cmath>

// Boolean operations and offsetting through the Clipper library, which works on
// 64-bit integer coordinates: points are scaled by 10^precision and rounded on the
// way in and scaled back on the way out. The library throws on coordinates beyond
// its range; such input gives an empty result.

namespace geometry_2d_clipper_local {

constexpr double PRECISION_SCALE = 100000.0; // Five decimal places.
constexpr double MERGE_SCALE = 100.0;		 // Two decimal places for merging polygon lists.
constexpr double MERGE_CLEAN_DISTANCE = 0.01;
constexpr double ARC_TOLERANCE = 0.25;
// Round joins and ends draw at most about 222 segments per full turn: past an
// offset of 2500 the arc tolerance grows with it, so a huge offset from outside
// data cannot exhaust memory. Offsets beyond the fixed-point range give nothing.
constexpr double MIN_ARC_FRACTION = 0.0001;
constexpr double MAX_OFFSET = 1e12;

ClipperLib::cInt to_fixed(double p_value, double p_scale) {
	const double scaled = std::round(p_value * p_scale);
	if (!(scaled == scaled)) {
		return 0;
	}
	const double limit = double(ClipperLib::hiRange);
	return double_to_int64(CLAMP(scaled, -limit, limit));
}

ClipperLib::Path to_path(const Vector<Vector2> &p_points, double p_scale) {
	ClipperLib::Path path;
	path.reserve(size_t(p_points.size()));
	for (const Vector2 &point : p_points) {
		path.emplace_back(to_fixed(point.x, p_scale), to_fixed(point.y, p_scale));
	}
	return path;
}

Vector<Vector2> from_path(const ClipperLib::Path &p_path, double p_scale) {
	Vector<Vector2> points;
	points.resize(int64_t(p_path.size()));
	Vector2 *w = points.ptrw();
	for (size_t i = 0; i < p_path.size(); i++) {
		w[i] = Vector2(real_t(double(p_path[i].X) / p_scale), real_t(double(p_path[i].Y) / p_scale));
	}
	return points;
}

Vector<Vector<Vector2>> from_paths(const ClipperLib::Paths &p_paths, double p_scale) {
	Vector<Vector<Vector2>> result;
	for (const ClipperLib::Path &path : p_paths) {
		result.push_back(from_path(path, p_scale));
	}
	return result;
}

ClipperLib::ClipType clip_type(Geometry2D::PolyBooleanOperation p_operation) {
	switch (p_operation) {
		case Geometry2D::OPERATION_DIFFERENCE:
			return ClipperLib::ctDifference;
		case Geometry2D::OPERATION_INTERSECTION:
			return ClipperLib::ctIntersection;
		case Geometry2D::OPERATION_XOR:
			return ClipperLib::ctXor;
		default:
			return ClipperLib::ctUnion;
	}
}

ClipperLib::JoinType join_type(Geometry2D::PolyJoinType p_join) {
	switch (p_join) {
		case Geometry2D::JOIN_ROUND:
			return ClipperLib::jtRound;
		case Geometry2D::JOIN_MITER:
			return ClipperLib::jtMiter;
		default:
			return ClipperLib::jtSquare;
	}
}

ClipperLib::EndType end_type(Geometry2D::PolyEndType p_end) {
	switch (p_end) {
		case Geometry2D::END_JOINED:
			return ClipperLib::etClosedLine;
		case Geometry2D::END_BUTT:
			return ClipperLib::etOpenButt;
		case Geometry2D::END_SQUARE:
			return ClipperLib::etOpenSquare;
		case Geometry2D::END_ROUND:
			return ClipperLib::etOpenRound;
		default:
			return ClipperLib::etClosedPolygon;
	}
}

// The shoelace area of the path: positive when counter-clockwise (y up).
double signed_area(const ClipperLib::Path &p_path) {
	const size_t count = p_path.size();
	if (count < 3) {
		return 0.0;
	}
	double area = 0.0;
	for (size_t i = 0, j = count - 1; i < count; j = i++) {
		area += (double(p_path[j].X) + double(p_path[i].X)) * (double(p_path[j].Y) - double(p_path[i].Y));
	}
	return -area * 0.5;
}

} // namespace geometry_2d_clipper_local

Vector<Vector<Vector2>> Geometry2D::polygon_boolean(PolyBooleanOperation p_operation, const Vector<Vector2> &p_a,
													const Vector<Vector2> &p_b, bool p_is_a_open) {
	using namespace geometry_2d_clipper_local;
	try {
		ClipperLib::Clipper clipper;
		clipper.PreserveCollinear(false);
		clipper.AddPath(to_path(p_a, PRECISION_SCALE), ClipperLib::ptSubject, !p_is_a_open);
		clipper.AddPath(to_path(p_b, PRECISION_SCALE), ClipperLib::ptClip, true);
		ClipperLib::Paths paths;
		if (p_is_a_open) {
			ClipperLib::PolyTree tree;
			clipper.Execute(clip_type(p_operation), tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
			ClipperLib::OpenPathsFromPolyTree(tree, paths);
		} else {
			clipper.Execute(clip_type(p_operation), paths, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
		}
		return from_paths(paths, PRECISION_SCALE);
	} catch (...) {
		return Vector<Vector<Vector2>>();
	}
}

Vector<Vector<Vector2>> Geometry2D::offset_path(const Vector<Vector2> &p_path, real_t p_delta, PolyJoinType p_join_type,
												PolyEndType p_end_type) {
	using namespace geometry_2d_clipper_local;
	if (!(std::fabs(double(p_delta)) <= MAX_OFFSET)) {
		return Vector<Vector<Vector2>>();
	}
	const double delta = double(p_delta) * PRECISION_SCALE;
	try {
		ClipperLib::ClipperOffset offset(2.0,
										 MAX(ARC_TOLERANCE * PRECISION_SCALE, std::fabs(delta) * MIN_ARC_FRACTION));
		offset.AddPath(to_path(p_path, PRECISION_SCALE), join_type(p_join_type), end_type(p_end_type));
		ClipperLib::Paths paths;
		offset.Execute(paths, delta);
		return from_paths(paths, PRECISION_SCALE);
	} catch (...) {
		return Vector<Vector<Vector2>>();
	}
}

void Geometry2D::merge_polygon_list(const Vector<Vector<Vector2>> &p_polygons, Vector<Vector<Vector2>> &r_outlines,
									Vector<Vector<Vector2>> &r_holes) {
	using namespace geometry_2d_clipper_local;
	r_outlines.clear();
	r_holes.clear();
	ClipperLib::Paths merged;
	try {
		ClipperLib::Paths subjects;
		for (const Vector<Vector2> &polygon : p_polygons) {
			subjects.push_back(to_path(polygon, MERGE_SCALE));
		}
		ClipperLib::Clipper clipper;
		clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
		clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
		ClipperLib::CleanPolygons(merged, MERGE_CLEAN_DISTANCE * MERGE_SCALE);
	} catch (...) {
		return;
	}
	for (const ClipperLib::Path &path : merged) {
		if (signed_area(path) >= 0) {
			r_outlines.push_back(from_path(path, MERGE_SCALE));
		} else {
			r_holes.push_back(from_path(path, MERGE_SCALE));
		}
	}
}

Vector<Vector<Vector2>> Geometry2D::merge_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b) {
	return polygon_boolean(OPERATION_UNION, p_a, p_b, false);
}

Vector<Vector<Vector2>> Geometry2D::clip_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b) {
	return polygon_boolean(OPERATION_DIFFERENCE, p_a, p_b, false);
}

Vector<Vector<Vector2>> Geometry2D::intersect_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b) {
	return polygon_boolean(OPERATION_INTERSECTION, p_a, p_b, false);
}

Vector<Vector<Vector2>> Geometry2D::exclude_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b) {
	return polygon_boolean(OPERATION_XOR, p_a, p_b, false);
}

Vector<Vector<Vector2>> Geometry2D::clip_polyline_with_polygon(const Vector<Vector2> &p_polyline,
															   const Vector<Vector2> &p_polygon) {
	return polygon_boolean(OPERATION_DIFFERENCE, p_polyline, p_polygon, true);
}

Vector<Vector<Vector2>> Geometry2D::intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline,
																	const Vector<Vector2> &p_polygon) {
	return polygon_boolean(OPERATION_INTERSECTION, p_polyline, p_polygon, true);
}

Vector<Vector<Vector2>> Geometry2D::offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta,
												   PolyJoinType p_join_type) {
	return offset_path(p_polygon, p_delta, p_join_type, END_POLYGON);
}

Vector<Vector<Vector2>> Geometry2D::offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta,
													PolyJoinType p_join_type, PolyEndType p_end_type) {
	ERR_FAIL_COND_V_MSG(p_end_type == END_POLYGON, Vector<Vector<Vector2>>(),
						"Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	return offset_path(p_polyline, p_delta, p_join_type, p_end_type);
}
