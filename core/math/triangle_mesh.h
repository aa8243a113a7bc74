#pragma once

// A welded triangle list with a static bounding-volume tree, for segment and ray
// queries. Built once per create (corners snapped to 0.0001 and merged), never
// updated. Queries only read and may run on several threads at once; create must
// not run while the mesh is being queried.

#include "core/math/aabb.h"
#include "core/math/face3.h"
#include "core/object/ref_counted.h"

class Dictionary;

class TriangleMesh : public RefCounted {
	ZVCLASS(TriangleMesh, RefCounted);

public:
	struct Triangle {
		Vector3 normal;
		int32_t indices[3] = {};
		int32_t surface_index = 0;
	};

	struct BVH {
		AABB aabb;
		Vector3 center;
		int32_t left = -1;
		int32_t right = -1;
		int32_t face_index = -1;
	};

private:
	Vector<Triangle> triangles;
	Vector<Vector3> vertices;
	// The leaves first (node i holds face i), then the inner nodes; the root is last.
	Vector<BVH> bvh;
	int32_t max_depth = 0;
	bool valid = false;

	int32_t _create_bvh(BVH **p_leaves, int32_t p_start, int32_t p_count, int32_t p_level, int32_t &r_max_alloc);
	bool _intersect(const Vector3 &p_begin, const Vector3 &p_end_or_dir, bool p_ray, Vector3 &r_point,
					Vector3 &r_normal, int32_t *r_face_index) const;

	bool _create_from_faces(const Vector<Vector3> &p_faces);
	Dictionary _intersect_segment(const Vector3 &p_begin, const Vector3 &p_end) const;
	Dictionary _intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir) const;
	Vector<Vector3> _get_faces() const;

protected:
	static void _bind_methods();

public:
	// Every three consecutive entries of p_faces are one face; p_surface_indices,
	// when not empty, holds one surface number per face.
	void create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices = Vector<int32_t>());
	// The closest hit; the reported normal faces against the direction of travel.
	bool intersect_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_point, Vector3 &r_normal,
						   int32_t *r_face_index = nullptr) const;
	bool intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir, Vector3 &r_point, Vector3 &r_normal,
					   int32_t *r_face_index = nullptr) const;
	Vector<Face3> get_faces() const;
	bool is_valid() const { return valid; }
	const Vector<Vector3> &get_vertices() const { return vertices; }
	int32_t get_max_depth() const { return max_depth; }
	int32_t get_node_count() const { return int32_t(bvh.size()); }
};
