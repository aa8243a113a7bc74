#include "core/core_bind_geometry_2d.h"

#include "core/math/delaunay_2d.h"
#include "core/math/geometry_2d.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"

#include <cmath>

namespace core_bind_geometry_2d_local {

using Polygons = TypedArray<Vector<Vector2>>;

Polygons to_array(const Vector<Vector<Vector2>> &p_polygons) {
	Polygons array;
	for (const Vector<Vector2> &polygon : p_polygons) {
		array.push_back(polygon);
	}
	return array;
}

float clamp01(float p_value) {
	return CLAMP(p_value, 0.0f, 1.0f);
}

} // namespace core_bind_geometry_2d_local

namespace CoreBind {

using core_bind_geometry_2d_local::Polygons;
using core_bind_geometry_2d_local::to_array;

Geometry2D *Geometry2D::singleton = nullptr;

void Geometry2D::_bind_methods() {
	ClassDB::bind_method("is_point_in_circle", &Geometry2D::is_point_in_circle);
	ClassDB::bind_method("segment_intersects_circle", &Geometry2D::segment_intersects_circle);
	ClassDB::bind_method("segment_intersects_segment", &Geometry2D::segment_intersects_segment);
	ClassDB::bind_method("line_intersects_line", &Geometry2D::line_intersects_line);
	ClassDB::bind_method("get_closest_points_between_segments", &Geometry2D::get_closest_points_between_segments);
	ClassDB::bind_method("get_closest_point_to_segment", &Geometry2D::get_closest_point_to_segment);
	ClassDB::bind_method("get_closest_point_to_segment_uncapped", &Geometry2D::get_closest_point_to_segment_uncapped);
	ClassDB::bind_method("point_is_inside_triangle", &Geometry2D::point_is_inside_triangle);
	ClassDB::bind_method("is_polygon_clockwise", &Geometry2D::is_polygon_clockwise);
	ClassDB::bind_method("is_point_in_polygon", &Geometry2D::is_point_in_polygon);
	ClassDB::bind_method("triangulate_polygon", &Geometry2D::triangulate_polygon);
	ClassDB::bind_method("triangulate_delaunay", &Geometry2D::triangulate_delaunay);
	ClassDB::bind_method("convex_hull", &Geometry2D::convex_hull);
	ClassDB::bind_method("decompose_polygon_in_convex", &Geometry2D::decompose_polygon_in_convex);
	ClassDB::bind_method("merge_polygons", &Geometry2D::merge_polygons);
	ClassDB::bind_method("clip_polygons", &Geometry2D::clip_polygons);
	ClassDB::bind_method("intersect_polygons", &Geometry2D::intersect_polygons);
	ClassDB::bind_method("exclude_polygons", &Geometry2D::exclude_polygons);
	ClassDB::bind_method("clip_polyline_with_polygon", &Geometry2D::clip_polyline_with_polygon);
	ClassDB::bind_method("intersect_polyline_with_polygon", &Geometry2D::intersect_polyline_with_polygon);
	ClassDB::bind_method("offset_polygon", &Geometry2D::offset_polygon, JOIN_SQUARE);
	ClassDB::bind_method("offset_polyline", &Geometry2D::offset_polyline, JOIN_SQUARE, END_SQUARE);
	ClassDB::bind_method("make_atlas", &Geometry2D::make_atlas);
	ClassDB::bind_method("bresenham_line", &Geometry2D::bresenham_line);

	BIND_ENUM_CONSTANT(OPERATION_UNION);
	BIND_ENUM_CONSTANT(OPERATION_DIFFERENCE);
	BIND_ENUM_CONSTANT(OPERATION_INTERSECTION);
	BIND_ENUM_CONSTANT(OPERATION_XOR);
	BIND_ENUM_CONSTANT(JOIN_SQUARE);
	BIND_ENUM_CONSTANT(JOIN_ROUND);
	BIND_ENUM_CONSTANT(JOIN_MITER);
	BIND_ENUM_CONSTANT(END_POLYGON);
	BIND_ENUM_CONSTANT(END_JOINED);
	BIND_ENUM_CONSTANT(END_BUTT);
	BIND_ENUM_CONSTANT(END_SQUARE);
	BIND_ENUM_CONSTANT(END_ROUND);
}

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, float p_circle_radius) {
	const Vector2 d = p_point - p_circle_pos;
	return p_circle_radius * p_circle_radius >= d.x * d.x + d.y * d.y;
}

float Geometry2D::segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_circle_pos,
											float p_circle_radius) {
	return ::Geometry2D::segment_intersects_circle(p_from, p_to, p_circle_pos, p_circle_radius);
}

Variant Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b,
											   const Vector2 &p_to_b) {
	Vector2 result;
	if (::Geometry2D::segment_intersects_segment(p_from_a, p_to_a, p_from_b, p_to_b, &result)) {
		return result;
	}
	return Variant();
}

Variant Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b,
										 const Vector2 &p_dir_b) {
	const float den = p_dir_b.y * p_dir_a.x - p_dir_b.x * p_dir_a.y;
	if (std::fabs(den) < 1e-5f) {
		return Variant();
	}
	const Vector2 v = p_from_a - p_from_b;
	const float t = (p_dir_b.x * v.y - p_dir_b.y * v.x) / den;
	return p_from_a + p_dir_a * t;
}

// Each segment point is P + d * s with s clamped to [0, 1]; a segment shorter
// than the tolerance counts as a point.
Vector<Vector2> Geometry2D::get_closest_points_between_segments(const Vector2 &p_from_a, const Vector2 &p_to_a,
																const Vector2 &p_from_b, const Vector2 &p_to_b) {
	using core_bind_geometry_2d_local::clamp01;
	constexpr float EPSILON = 1e-5f;
	const Vector2 d1 = p_to_a - p_from_a;
	const Vector2 d2 = p_to_b - p_from_b;
	const Vector2 r = p_from_a - p_from_b;
	const float a = d1.dot(d1);
	const float e = d2.dot(d2);
	const float f = d2.dot(r);
	float s = 0;
	float t = 0;
	if (a <= EPSILON && e <= EPSILON) {
		s = 0;
		t = 0;
	} else if (a <= EPSILON) {
		t = clamp01(f / e);
	} else {
		const float c = d1.dot(r);
		if (e <= EPSILON) {
			s = clamp01(-c / a);
		} else {
			const float b = d1.dot(d2);
			const float den = a * e - b * b;
			s = den != 0 ? clamp01((b * f - c * e) / den) : 0;
			t = (b * s + f) / e;
			if (t < 0) {
				t = 0;
				s = clamp01(-c / a);
			} else if (t > 1) {
				t = 1;
				s = clamp01((b - c) / a);
			}
		}
	}
	return Vector<Vector2>{p_from_a + d1 * s, p_from_b + d2 * t};
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a,
														  const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

bool Geometry2D::point_is_inside_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b,
										  const Vector2 &p_c) const {
	return ::Geometry2D::is_point_in_triangle(p_point, p_a, p_b, p_c);
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_polygon_clockwise(p_polygon);
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_point_in_polygon(p_point, p_polygon);
}

Vector<int32_t> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::triangulate_polygon(p_polygon);
}

Vector<int32_t> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	Vector<int32_t> result;
	for (const Delaunay2D::Triangle &triangle : Delaunay2D::triangulate(p_points)) {
		for (int index : triangle.points) {
			result.push_back(index);
		}
	}
	return result;
}

Vector<Vector2> Geometry2D::convex_hull(const Vector<Vector2> &p_points) {
	return ::Geometry2D::convex_hull(p_points);
}

Polygons Geometry2D::decompose_polygon_in_convex(const Vector<Vector2> &p_polygon) {
	return to_array(::Geometry2D::decompose_polygon_in_convex(p_polygon));
}

Polygons Geometry2D::merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_array(::Geometry2D::merge_polygons(p_polygon_a, p_polygon_b));
}

Polygons Geometry2D::clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_array(::Geometry2D::clip_polygons(p_polygon_a, p_polygon_b));
}

Polygons Geometry2D::intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_array(::Geometry2D::intersect_polygons(p_polygon_a, p_polygon_b));
}

Polygons Geometry2D::exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return to_array(::Geometry2D::exclude_polygons(p_polygon_a, p_polygon_b));
}

Polygons Geometry2D::clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return to_array(::Geometry2D::clip_polyline_with_polygon(p_polyline, p_polygon));
}

Polygons Geometry2D::intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline,
													 const Vector<Vector2> &p_polygon) {
	return to_array(::Geometry2D::intersect_polyline_with_polygon(p_polyline, p_polygon));
}

Polygons Geometry2D::offset_polygon(const Vector<Vector2> &p_polygon, float p_delta, PolyJoinType p_join_type) {
	return to_array(::Geometry2D::offset_polygon(p_polygon, p_delta, ::Geometry2D::PolyJoinType(p_join_type)));
}

Polygons Geometry2D::offset_polyline(const Vector<Vector2> &p_polygon, float p_delta, PolyJoinType p_join_type,
									 PolyEndType p_end_type) {
	ERR_FAIL_COND_V_MSG(p_end_type == END_POLYGON, Polygons(),
						"Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	return to_array(::Geometry2D::offset_path(p_polygon, p_delta, ::Geometry2D::PolyJoinType(p_join_type),
											  ::Geometry2D::PolyEndType(p_end_type)));
}

Dictionary Geometry2D::make_atlas(const Vector<Vector2> &p_rects) {
	Vector<Vector2i> sizes;
	for (const Vector2 &rect : p_rects) {
		sizes.push_back(Vector2i(rect));
	}
	Vector<Vector2i> positions;
	Vector2i size;
	::Geometry2D::make_atlas(sizes, positions, size);
	Vector<Vector2> points;
	for (const Vector2i &position : positions) {
		points.push_back(Vector2(real_t(position.x), real_t(position.y)));
	}
	Dictionary result;
	result[String("points")] = points;
	result[String("size")] = size;
	return result;
}

TypedArray<Vector2i> Geometry2D::bresenham_line(const Vector2i &p_from, const Vector2i &p_to) {
	// 64-bit differences: the ends may lie anywhere in the 32-bit range.
	const int64_t dx = int64_t(p_to.x) - p_from.x;
	const int64_t dy = int64_t(p_to.y) - p_from.y;
	const int step_x = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
	const int step_y = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
	const int64_t twice_dx = 2 * std::abs(dx);
	const int64_t twice_dy = 2 * std::abs(dy);
	Vector<Vector2i> cells;
	Vector2i current = p_from;
	if (twice_dx > twice_dy) {
		for (int64_t err = std::abs(dx); current.x != p_to.x; current.x += step_x) {
			cells.push_back(current);
			err -= twice_dy;
			if (err < 0) {
				current.y += step_y;
				err += twice_dx;
			}
		}
	} else {
		for (int64_t err = std::abs(dy); current.y != p_to.y; current.y += step_y) {
			cells.push_back(current);
			err -= twice_dx;
			if (err < 0) {
				current.x += step_x;
				err += twice_dy;
			}
		}
	}
	cells.push_back(current);
	TypedArray<Vector2i> result;
	result.resize(cells.size());
	for (int i = 0; i < cells.size(); i++) {
		result[i] = cells[i];
	}
	return result;
}

Geometry2D::~Geometry2D() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

} // namespace CoreBind
