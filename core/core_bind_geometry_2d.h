#pragma once

// 2D geometry as scripts see it: point, circle, segment, line and triangle
// tests, closest points, polygon orientation and containment, triangulation,
// convex hulls and decomposition, polygon boolean operations and offsetting,
// atlas packing and line rasterisation. Keeps no state; the engine's Geometry2D
// does the work, this class converts the script-facing values.

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/object/object.h"

class Dictionary;
template <typename T>
class TypedArray;

namespace CoreBind {

class Geometry2D : public Object {
	ZVCLASS(Geometry2D, Object);

	static Geometry2D *singleton;

protected:
	static void _bind_methods();

public:
	// A fixed underlying type: scripts may pass any integer, and values outside a
	// table fall back to its first entry.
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

	static Geometry2D *get_singleton() { return singleton; }

	bool is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, float p_circle_radius);
	float segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_circle_pos,
									float p_circle_radius);
	// The crossing point, or nil.
	Variant segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b,
									   const Vector2 &p_to_b);
	// The crossing point of two lines given by a point and a direction, or nil when parallel.
	Variant line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b,
								 const Vector2 &p_dir_b);
	Vector<Vector2> get_closest_points_between_segments(const Vector2 &p_from_a, const Vector2 &p_to_a,
														const Vector2 &p_from_b, const Vector2 &p_to_b);
	Vector2 get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b);
	Vector2 get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b);
	bool point_is_inside_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b,
								  const Vector2 &p_c) const;
	bool is_polygon_clockwise(const Vector<Vector2> &p_polygon);
	bool is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon);
	Vector<int32_t> triangulate_polygon(const Vector<Vector2> &p_polygon);
	Vector<int32_t> triangulate_delaunay(const Vector<Vector2> &p_points);
	Vector<Vector2> convex_hull(const Vector<Vector2> &p_points);
	TypedArray<Vector<Vector2>> decompose_polygon_in_convex(const Vector<Vector2> &p_polygon);

	TypedArray<Vector<Vector2>> merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	TypedArray<Vector<Vector2>> clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	TypedArray<Vector<Vector2>> intersect_polygons(const Vector<Vector2> &p_polygon_a,
												   const Vector<Vector2> &p_polygon_b);
	TypedArray<Vector<Vector2>> exclude_polygons(const Vector<Vector2> &p_polygon_a,
												 const Vector<Vector2> &p_polygon_b);
	TypedArray<Vector<Vector2>> clip_polyline_with_polygon(const Vector<Vector2> &p_polyline,
														   const Vector<Vector2> &p_polygon);
	TypedArray<Vector<Vector2>> intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline,
																const Vector<Vector2> &p_polygon);
	TypedArray<Vector<Vector2>> offset_polygon(const Vector<Vector2> &p_polygon, float p_delta,
											   PolyJoinType p_join_type = JOIN_SQUARE);
	TypedArray<Vector<Vector2>> offset_polyline(const Vector<Vector2> &p_polygon, float p_delta,
												PolyJoinType p_join_type = JOIN_SQUARE,
												PolyEndType p_end_type = END_SQUARE);

	// Keys "points" (positions in input order) and "size".
	Dictionary make_atlas(const Vector<Vector2> &p_rects);
	// The cells from p_from to p_to, both included.
	TypedArray<Vector2i> bresenham_line(const Vector2i &p_from, const Vector2i &p_to);

	Geometry2D() { singleton = this; }
	~Geometry2D() override;
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::Geometry2D::PolyBooleanOperation)
VARIANT_ENUM_CAST(CoreBind::Geometry2D::PolyJoinType)
VARIANT_ENUM_CAST(CoreBind::Geometry2D::PolyEndType)
