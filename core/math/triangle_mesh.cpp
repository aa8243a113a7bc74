#include "core/math/triangle_mesh.h"

#include "core/math/geometry_3d.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/templates/hash_map.h"
#include "core/variant/dictionary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace triangle_mesh_local {

constexpr float WELD_STEP = 0.0001f;
// Median splits halve every range, so no walk is deeper than this.
constexpr int MAX_STACK = 64;

struct SnappedPointHasher {
	static uint32_t hash(const Vector3 &p_point) {
		uint32_t h = HASH_MURMUR3_SEED;
		for (int axis = 0; axis < 3; axis++) {
			const float value = p_point[axis] + 0.0f; // -0.0 hashes as 0.0.
			uint32_t bits = 0;
			memcpy(&bits, &value, sizeof(bits));
			h = hash_murmur3_one_32(bits, h);
		}
		return hash_fmix32(h);
	}
};

Vector3 snap(const Vector3 &p_point) {
	Vector3 snapped;
	for (int axis = 0; axis < 3; axis++) {
		snapped[axis] = float(std::floor(double(p_point[axis]) / double(WELD_STEP) + 0.5) * double(WELD_STEP));
	}
	return snapped;
}

} // namespace triangle_mesh_local

void TriangleMesh::create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices) {
	using namespace triangle_mesh_local;
	valid = false;
	const int64_t fc = p_faces.size();
	ERR_FAIL_COND(!p_surface_indices.is_empty() && p_surface_indices.size() * 3 != fc);
	ERR_FAIL_COND(!fc || ((fc % 3) != 0));
	const int32_t face_count = int32_t(fc / 3);
	triangles.resize(face_count);
	bvh.resize(int64_t(face_count) * 3);
	bvh.fill(BVH());

	HashMap<Vector3, int32_t, SnappedPointHasher> welded;
	Triangle *w = triangles.ptrw();
	BVH *nodes = bvh.ptrw();
	const Vector3 *corners = p_faces.ptr();
	for (int32_t i = 0; i < face_count; i++) {
		for (int j = 0; j < 3; j++) {
			const Vector3 point = snap(corners[i * 3 + j]);
			if (!welded.has(point)) {
				welded.insert(point, int32_t(welded.size()));
			}
			w[i].indices[j] = welded[point];
			if (j == 0) {
				nodes[i].aabb = AABB(point, Vector3());
			} else {
				nodes[i].aabb = nodes[i].aabb.expand(point);
			}
		}
		w[i].normal = Face3(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]).get_plane().normal;
		w[i].surface_index = p_surface_indices.is_empty() ? 0 : p_surface_indices[i];
		nodes[i].face_index = i;
		nodes[i].center = nodes[i].aabb.get_center();
	}

	vertices.resize(int64_t(welded.size()));
	Vector3 *v = vertices.ptrw();
	for (const KeyValue<Vector3, int32_t> &entry : welded) {
		v[entry.value] = entry.key;
	}

	Vector<BVH *> leaves;
	leaves.resize(face_count);
	for (int32_t i = 0; i < face_count; i++) {
		leaves.write[i] = &nodes[i];
	}
	max_depth = 0;
	int32_t node_count = face_count;
	_create_bvh(leaves.ptrw(), 0, face_count, 1, node_count);
	bvh.resize(node_count);
	valid = true;
}

// Splits the range at its median on the box's longest axis; each inner node is
// numbered after its two subtrees.
int32_t TriangleMesh::_create_bvh(BVH **p_leaves, int32_t p_start, int32_t p_count, int32_t p_level,
								  int32_t &r_max_alloc) {
	max_depth = MAX(max_depth, p_level);
	if (p_count == 1) {
		return int32_t(p_leaves[p_start] - bvh.ptr());
	}
	if (p_count == 0) {
		return -1;
	}
	AABB box = p_leaves[p_start]->aabb;
	for (int32_t i = 1; i < p_count; i++) {
		box.merge_with(p_leaves[p_start + i]->aabb);
	}
	int axis = 0;
	if (box.size.y > box.size.x) {
		axis = 1;
	}
	if (box.size.z > box.size.x && box.size.z > box.size.y) {
		axis = 2;
	}
	BVH **first = p_leaves + p_start;
	std::nth_element(first, first + p_count / 2, first + p_count,
					 [axis](const BVH *a, const BVH *b) { return a->center[axis] < b->center[axis]; });
	const int32_t left = _create_bvh(p_leaves, p_start, p_count / 2, p_level + 1, r_max_alloc);
	const int32_t right = _create_bvh(p_leaves, p_start + p_count / 2, p_count - p_count / 2, p_level + 1, r_max_alloc);
	const int32_t index = r_max_alloc++;
	BVH &node = bvh.write[index];
	node.aabb = box;
	node.center = box.get_center();
	node.left = left;
	node.right = right;
	node.face_index = -1;
	return index;
}

bool TriangleMesh::_intersect(const Vector3 &p_begin, const Vector3 &p_end_or_dir, bool p_ray, Vector3 &r_point,
							  Vector3 &r_normal, int32_t *r_face_index) const {
	using namespace triangle_mesh_local;
	if (!valid) {
		return false;
	}
	enum Visit {
		TEST,
		LEFT,
		RIGHT,
		DONE
	};
	const Vector3 n = p_ray ? p_end_or_dir : Geometry3D::safe_normalized(p_end_or_dir - p_begin);
	real_t best = p_ray ? 1e20f : 1e10f;
	bool hit = false;
	Vector3 hit_point, hit_normal;
	int32_t hit_face = -1;

	int32_t stack_node[MAX_STACK];
	Visit stack_visit[MAX_STACK];
	int level = 0;
	stack_node[0] = int32_t(bvh.size() - 1);
	stack_visit[0] = TEST;
	const BVH *nodes = bvh.ptr();
	while (true) {
		const BVH &node = nodes[stack_node[level]];
		switch (stack_visit[level]) {
			case TEST: {
				bool inside = false;
				const bool meets = p_ray ? node.aabb.find_ray_entry(p_begin, p_end_or_dir, inside)
										 : node.aabb.intersects_segment(p_begin, p_end_or_dir);
				if (!meets) {
					stack_visit[level] = DONE;
				} else if (node.face_index >= 0) {
					const Triangle &t = triangles[node.face_index];
					const Face3 face(vertices[t.indices[0]], vertices[t.indices[1]], vertices[t.indices[2]]);
					Vector3 point;
					const bool crossed =
							p_ray ? Geometry3D::ray_intersects_triangle(p_begin, p_end_or_dir, face.vertex[0],
																		face.vertex[1], face.vertex[2], &point)
								  : Geometry3D::segment_intersects_triangle(p_begin, p_end_or_dir, face.vertex[0],
																			face.vertex[1], face.vertex[2], &point);
					if (crossed && n.dot(point) < best) {
						best = n.dot(point);
						hit = true;
						hit_point = point;
						hit_normal = face.get_plane().normal;
						hit_face = node.face_index;
					}
					stack_visit[level] = DONE;
				} else {
					stack_visit[level] = LEFT;
				}
			} break;
			case LEFT:
				stack_visit[level] = RIGHT;
				level++;
				stack_node[level] = node.left;
				stack_visit[level] = TEST;
				break;
			case RIGHT:
				stack_visit[level] = DONE;
				level++;
				stack_node[level] = node.right;
				stack_visit[level] = TEST;
				break;
			case DONE:
				if (level == 0) {
					if (!hit) {
						return false;
					}
					r_point = hit_point;
					r_normal = n.dot(hit_normal) > 0 ? -hit_normal : hit_normal;
					if (r_face_index) {
						*r_face_index = hit_face;
					}
					return true;
				}
				level--;
				break;
		}
	}
}

bool TriangleMesh::intersect_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_point, Vector3 &r_normal,
									 int32_t *r_face_index) const {
	return _intersect(p_begin, p_end, false, r_point, r_normal, r_face_index);
}

bool TriangleMesh::intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir, Vector3 &r_point, Vector3 &r_normal,
								 int32_t *r_face_index) const {
	return _intersect(p_begin, p_dir, true, r_point, r_normal, r_face_index);
}

Vector<Face3> TriangleMesh::get_faces() const {
	Vector<Face3> faces;
	if (!valid) {
		return faces;
	}
	for (const Triangle &t : triangles) {
		faces.push_back(Face3(vertices[t.indices[0]], vertices[t.indices[1]], vertices[t.indices[2]]));
	}
	return faces;
}

bool TriangleMesh::_create_from_faces(const Vector<Vector3> &p_faces) {
	create(p_faces);
	return valid;
}

Vector<Vector3> TriangleMesh::_get_faces() const {
	Vector<Vector3> corners;
	for (const Face3 &face : get_faces()) {
		for (const Vector3 &corner : face.vertex) {
			corners.push_back(corner);
		}
	}
	return corners;
}

namespace triangle_mesh_local {

Dictionary hit_dictionary(bool p_hit, const Vector3 &p_point, const Vector3 &p_normal, int32_t p_face) {
	Dictionary result;
	if (p_hit) {
		result[String("position")] = p_point;
		result[String("normal")] = p_normal;
		result[String("face_index")] = p_face;
	}
	return result;
}

} // namespace triangle_mesh_local

Dictionary TriangleMesh::_intersect_segment(const Vector3 &p_begin, const Vector3 &p_end) const {
	Vector3 point, normal;
	int32_t face = -1;
	const bool hit = intersect_segment(p_begin, p_end, point, normal, &face);
	return triangle_mesh_local::hit_dictionary(hit, point, normal, face);
}

Dictionary TriangleMesh::_intersect_ray(const Vector3 &p_begin, const Vector3 &p_dir) const {
	Vector3 point, normal;
	int32_t face = -1;
	const bool hit = intersect_ray(p_begin, p_dir, point, normal, &face);
	return triangle_mesh_local::hit_dictionary(hit, point, normal, face);
}

void TriangleMesh::_bind_methods() {
	ClassDB::bind_method("create_from_faces", &TriangleMesh::_create_from_faces);
	ClassDB::bind_method("get_faces", &TriangleMesh::_get_faces);
	ClassDB::bind_method("intersect_segment", &TriangleMesh::_intersect_segment);
	ClassDB::bind_method("intersect_ray", &TriangleMesh::_intersect_ray);
}
