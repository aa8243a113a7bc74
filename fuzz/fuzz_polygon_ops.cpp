// 2D polygon operations and the 3D convex hull on arbitrary point lists: the
// boolean operations, offsets, union into outlines and holes, convex
// decomposition, ear clipping, Delaunay triangles, hulls and atlas packing. Input
// bytes become points: mostly small integer grids (many coincident, collinear and
// self-crossing cases), sometimes raw float bits (NaN, infinities, huge values).
// Every result must keep its indices in range.

#include "fuzz/fuzz_setup.h"

#include "core/math/convex_hull.h"
#include "core/math/delaunay_2d.h"
#include "core/math/geometry_2d.h"

#include <cstring>

namespace {

constexpr size_t MAX_POINTS = 48;

struct ByteReader {
	const uint8_t *data;
	size_t size;

	bool take(void *r_out, size_t p_count) {
		if (size < p_count) {
			return false;
		}
		memcpy(r_out, data, p_count);
		data += p_count;
		size -= p_count;
		return true;
	}

	float coordinate(bool p_raw) {
		if (p_raw) {
			float value = 0;
			take(&value, sizeof(value));
			return value;
		}
		int8_t value = 0;
		take(&value, 1);
		return float(value) * 0.5f;
	}
};

Vector<Vector2> read_polygon(ByteReader &r_reader, bool p_raw) {
	uint8_t count = 0;
	r_reader.take(&count, 1);
	Vector<Vector2> polygon;
	for (size_t i = 0; i < count % MAX_POINTS && r_reader.size > 0; i++) {
		const float x = r_reader.coordinate(p_raw);
		polygon.push_back(Vector2(x, r_reader.coordinate(p_raw)));
	}
	return polygon;
}

void check_triangulations(const Vector<Vector2> &p_polygon) {
	const Vector<int> indices = Geometry2D::triangulate_polygon(p_polygon);
	FUZZ_CHECK(indices.size() % 3 == 0);
	for (int index : indices) {
		FUZZ_CHECK(index >= 0 && index < p_polygon.size());
	}
	for (const Delaunay2D::Triangle &triangle : Delaunay2D::triangulate(p_polygon)) {
		for (int index : triangle.points) {
			FUZZ_CHECK(index >= 0 && index < p_polygon.size());
		}
	}
	for (const Vector<Vector2> &piece : Geometry2D::decompose_polygon_in_convex(p_polygon)) {
		FUZZ_CHECK(piece.size() >= 3);
	}
	const Vector<Vector2> hull = Geometry2D::convex_hull(p_polygon);
	FUZZ_CHECK(hull.size() <= 2 * p_polygon.size());
}

void check_hull_3d(const Vector<Vector2> &p_a, const Vector<Vector2> &p_b) {
	Vector<Vector3> points;
	for (int i = 0; i < p_a.size(); i++) {
		points.push_back(Vector3(p_a[i].x, p_a[i].y, i < p_b.size() ? p_b[i].x : 0));
	}
	Geometry3D::MeshData mesh;
	ConvexHullComputer::convex_hull(points, mesh);
	const int32_t vertex_count = int32_t(mesh.vertices.size());
	for (const Geometry3D::MeshData::Edge &edge : mesh.edges) {
		FUZZ_CHECK(edge.vertex_first >= 0 && edge.vertex_first < vertex_count);
		FUZZ_CHECK(edge.vertex_second >= 0 && edge.vertex_second < vertex_count);
		FUZZ_CHECK(edge.face_first >= -1 && edge.face_first < int32_t(mesh.faces.size()));
	}
	for (const Geometry3D::MeshData::Face &face : mesh.faces) {
		for (int32_t index : face.indices) {
			FUZZ_CHECK(index >= 0 && index < vertex_count);
		}
	}
}

void check_atlas(const Vector<Vector2> &p_sizes) {
	Vector<Vector2i> sizes;
	for (const Vector2 &size : p_sizes) {
		sizes.push_back(Vector2i(int32_t(size.x) * 8, int32_t(size.y) * 8));
	}
	Vector<Vector2i> positions;
	Vector2i atlas;
	Geometry2D::make_atlas(sizes, positions, atlas);
	FUZZ_CHECK(positions.is_empty() || positions.size() == sizes.size());
}

} // namespace

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	ByteReader reader{p_data, p_size};
	uint8_t mode = 0;
	reader.take(&mode, 1);
	const bool raw = (mode & 1) != 0;
	const Vector<Vector2> a = read_polygon(reader, raw);
	const Vector<Vector2> b = read_polygon(reader, raw);
	const float delta = reader.coordinate(raw);

	for (int operation = 0; operation < 4; operation++) {
		Geometry2D::polygon_boolean(Geometry2D::PolyBooleanOperation(operation), a, b, false);
	}
	Geometry2D::clip_polyline_with_polygon(a, b);
	Geometry2D::intersect_polyline_with_polygon(a, b);
	const Geometry2D::PolyJoinType join = Geometry2D::PolyJoinType((mode >> 1) % 3);
	Geometry2D::offset_polygon(a, delta, join);
	Geometry2D::offset_polyline(b, delta, join, Geometry2D::PolyEndType(1 + (mode >> 3) % 4));
	Vector<Vector<Vector2>> outlines, holes;
	Geometry2D::merge_polygon_list(Vector<Vector<Vector2>>{a, b}, outlines, holes);
	Geometry2D::decompose_many_polygons_in_convex(outlines, holes);
	Geometry2D::is_point_in_polygon(b.is_empty() ? Vector2() : b[0], a);

	check_triangulations(a);
	check_hull_3d(a, b);
	if (!raw) {
		check_atlas(b);
	}
	return 0;
}
