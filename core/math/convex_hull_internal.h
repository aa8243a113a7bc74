#pragma once

// The working state of one convex hull computation, shared by the divide and
// conquer driver and its merge step. Vertices and half-edges live in pools owned
// by the computation; rings are doubly linked through next and prev.

#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"

#include <cstdint>

namespace ConvexHullInternal {

struct Vector64 {
	int64_t x = 0;
	int64_t y = 0;
	int64_t z = 0;
};

struct Point32 {
	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;
	int32_t index = -1;

	bool same_place(const Point32 &p_other) const { return x == p_other.x && y == p_other.y && z == p_other.z; }
	Point32 operator-(const Point32 &p_other) const { return Point32{x - p_other.x, y - p_other.y, z - p_other.z, -1}; }
	Vector64 cross(const Point32 &p_b) const {
		return Vector64{int64_t(y) * p_b.z - int64_t(z) * p_b.y, int64_t(z) * p_b.x - int64_t(x) * p_b.z,
						int64_t(x) * p_b.y - int64_t(y) * p_b.x};
	}
	int64_t dot(const Point32 &p_b) const { return int64_t(x) * p_b.x + int64_t(y) * p_b.y + int64_t(z) * p_b.z; }
	int64_t dot(const Vector64 &p_b) const { return x * p_b.x + y * p_b.y + z * p_b.z; }
};

inline Vector64 cross(const Point32 &p_a, const Vector64 &p_b) {
	return Vector64{p_a.y * p_b.z - p_a.z * p_b.y, p_a.z * p_b.x - p_a.x * p_b.z, p_a.x * p_b.y - p_a.y * p_b.x};
}

inline int64_t dot(const Vector64 &p_a, const Vector64 &p_b) {
	return p_a.x * p_b.x + p_a.y * p_b.y + p_a.z * p_b.z;
}

// An exact ratio n / d for comparing angles: NaN for 0 / 0, -infinity for a
// negative value over 0.
class Ratio64 {
	uint64_t numerator = 0;
	uint64_t denominator = 0;
	int sign = 0;

public:
	Ratio64(int64_t p_numerator, int64_t p_denominator);
	bool is_nan() const { return sign == 0 && denominator == 0; }
	bool is_negative_infinity() const { return sign < 0 && denominator == 0; }
	// Negative, zero or positive as this is below, equal to or above p_other.
	int compare(const Ratio64 &p_other) const;
};

struct Edge;

struct Vertex {
	Vertex *next = nullptr;
	Vertex *prev = nullptr;
	Edge *edges = nullptr;
	Point32 point;
	int32_t copy = -1;

	Point32 operator-(const Vertex &p_other) const { return point - p_other.point; }
};

struct Edge {
	Edge *next = nullptr;
	Edge *prev = nullptr;
	Edge *reverse = nullptr;
	Vertex *target = nullptr;
	int32_t copy = 0;

	void link(Edge *p_next) {
		next = p_next;
		p_next->prev = this;
	}
};

struct PartialHull {
	Vertex *min_xy = nullptr;
	Vertex *max_xy = nullptr;
	Vertex *min_yx = nullptr;
	Vertex *max_yx = nullptr;
};

enum Orientation {
	ORIENTATION_NONE,
	ORIENTATION_CLOCKWISE,
	ORIENTATION_COUNTER_CLOCKWISE,
};

class Computation {
	PagedAllocator<Vertex> vertex_pool;
	PagedAllocator<Edge> edge_pool;

	Edge *new_edge_pair(Vertex *p_from, Vertex *p_to);
	void remove_edge_pair(Edge *p_edge);
	static Orientation get_orientation(const Edge *p_prev, const Edge *p_next, const Point32 &p_s, const Point32 &p_t);
	Edge *find_max_angle(bool p_ccw, const Vertex *p_start, const Point32 &p_s, const Vector64 &p_rxs,
						 const Vector64 &p_sxrxs, Ratio64 &r_min_cot) const;
	void find_edge_for_coplanar_faces(Vertex *p_c0, Vertex *p_c1, Edge *&r_e0, Edge *&r_e1) const;
	static bool merge_projection(PartialHull &r_h0, PartialHull &r_h1, Vertex *&r_c0, Vertex *&r_c1);
	void merge(PartialHull &r_h0, PartialHull &r_h1);

public:
	LocalVector<Vertex *> sorted_vertices;
	int32_t merge_stamp = -3;

	Vertex *new_vertex(const Point32 &p_point);
	void compute(int32_t p_start, int32_t p_end, PartialHull &r_result);
	~Computation();
};

} // namespace ConvexHullInternal
