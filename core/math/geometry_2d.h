#pragma once

// 2D geometry on 32-bit float points: point, segment and polygon tests, closest
// points, ear-clipping triangulation, convex hulls and decomposition, polygon
// boolean operations and offsetting, and rectangle packing into an atlas.
// A polygon or polyline is a list of points; a polygon closes from its last
// point back to its first. Every function is static, keeps no state and may run
// on any thread; degenerate input gives empty or neutral results.
//
// The boolean operations and offsetting run on integer coordinates: points are
// scaled by 10^5 (five decimal places survive) and rounded, and the results
// scaled back.

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/templates/vector.h"

class Geometry2D {
public:
	enum PolyBooleanOperation : int32_t {
		OPERATION_UNION,
		OPERATION_DIFFERENCE,
		OPERATION_INTERSECTION,
		OPERATION_XOR,
	};
	enum PolyJoinType : int32_t {
		JOIN_SQUARE,
		JOIN_ROUND,
		JOIN_MITER,
	};
	enum PolyEndType : int32_t {
		END_POLYGON,
		END_JOINED,
		END_BUTT,
		END_SQUARE,
		END_ROUND,
	};

	// The fraction along the segment where it enters the circle (or leaves it
	// when it starts inside), or -1 when it does neither.
	static real_t segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_center,
											real_t p_radius);
	static bool segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b,
										   const Vector2 &p_to_b, Vector2 *r_result = nullptr);
	static Vector2 get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b);
	// The closest point on the infinite line through a and b.
	static Vector2 get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a,
														 const Vector2 &p_b);
	static bool is_point_in_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b,
									 const Vector2 &p_c);
	static bool is_polygon_clockwise(const Vector<Vector2> &p_polygon);
	// A point on the boundary counts as inside.
	static bool is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon);
	// Vertex indices, three per triangle; empty when the polygon cannot be triangulated.
	static Vector<int> triangulate_polygon(const Vector<Vector2> &p_polygon);
	// The hull with its first point repeated at the end.
	static Vector<Vector2> convex_hull(Vector<Vector2> p_points);

	static Vector<Vector<Vector2>> merge_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b);
	static Vector<Vector<Vector2>> clip_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b);
	static Vector<Vector<Vector2>> intersect_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b);
	static Vector<Vector<Vector2>> exclude_polygons(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b);
	static Vector<Vector<Vector2>> clip_polyline_with_polygon(const Vector<Vector2> &p_polyline,
															  const Vector<Vector2> &p_polygon);
	static Vector<Vector<Vector2>> intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline,
																   const Vector<Vector2> &p_polygon);
	static Vector<Vector<Vector2>> offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta,
												  PolyJoinType p_join_type);
	// Refuses END_POLYGON (use offset_polygon) with an empty result.
	static Vector<Vector<Vector2>> offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta,
												   PolyJoinType p_join_type, PolyEndType p_end_type);
	// Even-odd filling; an open path a gives only open result paths.
	static Vector<Vector<Vector2>> polygon_boolean(PolyBooleanOperation p_operation, const Vector<Vector2> &p_a,
												   const Vector<Vector2> &p_b, bool p_is_a_open);
	static Vector<Vector<Vector2>> offset_path(const Vector<Vector2> &p_path, real_t p_delta, PolyJoinType p_join_type,
											   PolyEndType p_end_type);
	// Unites the polygons (non-zero filling) into outlines (counter-clockwise
	// area >= 0) and holes, after simplifying the outlines of the union.
	static void merge_polygon_list(const Vector<Vector<Vector2>> &p_polygons, Vector<Vector<Vector2>> &r_outlines,
								   Vector<Vector<Vector2>> &r_holes);

	// Convex pieces covering the outlines minus the holes; empty with an error
	// when the partition fails.
	static Vector<Vector<Vector2>> decompose_many_polygons_in_convex(const Vector<Vector<Vector2>> &p_outlines,
																	 const Vector<Vector<Vector2>> &p_holes);
	static Vector<Vector<Vector2>> decompose_polygon_in_convex(const Vector<Vector2> &p_polygon);

	// Packs rectangles (width, height) into a power-of-two-wide atlas; writes each
	// rectangle's position in input order and the used size. Rejected input
	// leaves both outputs untouched.
	static void make_atlas(const Vector<Vector2i> &p_rects, Vector<Vector2i> &r_result, Vector2i &r_size);
};
