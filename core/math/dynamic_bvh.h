#pragma once

// DynamicBVH: a binary tree of axis-aligned boxes whose leaves carry an opaque
// user pointer. Leaves are inserted, moved and removed one at a time and the tree
// is refined a few passes at a time with optimize(). Queries by box, ray and
// convex volume call a visitor once per passing leaf; the visitor returns true to
// end the walk. Handles stay valid until their leaf is removed or the tree cleared.
//
// No locking: an owner sharing a tree between threads serialises every call.
// Nodes come from a page pool; a query allocates nothing below 126 pending nodes.

#include "core/error/error_macros.h"
#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/os/memory.h"
#include "core/templates/paged_allocator.h"

class DynamicBVH {
public:
	struct Bounds {
		Vector3 min;
		Vector3 max;
	};

	struct Node : Bounds {
		Node *parent = nullptr;
		union {
			Node *children[2];
			void *data;
		};

		bool is_leaf() const { return children[1] == nullptr; }
		bool is_internal() const { return children[1] != nullptr; }
		int get_index_in_parent() const;

		Node() { children[0] = children[1] = nullptr; }
	};

	struct ID {
		Node *node = nullptr;
		bool is_valid() const { return node != nullptr; }
		void *get_data() const { return node->data; }
	};

private:
	PagedAllocator<Node> node_pool;
	Node *bvh_root = nullptr;
	int32_t leaf_count = 0;
	uint32_t optimization_path = 0;
	uint32_t index = 0;

	void _link_leaf(Node *p_leaf);
	void _unlink_leaf(Node *p_leaf);
	void _delete_subtree(Node *p_node);
	Node *_node_sort(Node *n);

	// Pops nodes off an explicit stack that starts in the caller's frame.
	class QueryStack;

	template <typename NodeTest, typename Visitor>
	void _walk(NodeTest &p_test, Visitor &p_visitor) const;

	static bool _ray_passes(const Bounds &p_bounds, const Vector3 &p_from, const Vector3 &p_inverse, const int *p_sign,
							real_t p_lambda_max);
	static bool _convex_passes(const Bounds &p_bounds, const Bounds &p_points_bounds, const Plane *p_planes,
							   int32_t p_plane_count, const Vector3 *p_points, int32_t p_point_count);

public:
	static bool bounds_overlap(const Bounds &p_a, const Bounds &p_b);

	ID insert(const AABB &p_box, void *p_userdata);
	// False when the handle is invalid or the box did not (approximately) move.
	bool update(const ID &p_id, const AABB &p_box);
	void remove(const ID &p_id);
	void clear();
	bool is_empty() const { return bvh_root == nullptr; }
	// A negative count runs one pass per leaf.
	void optimize(int32_t p_passes = 1);
	void set_index(uint32_t p_index);
	uint32_t get_index() const { return index; }
	int32_t get_leaf_count() const { return leaf_count; }
	const Node *get_root() const { return bvh_root; }

	// Visitor: bool operator()(void *p_userdata), true ends the walk.
	template <typename Visitor>
	void aabb_query(const AABB &p_box, Visitor &p_visitor) const;
	template <typename Visitor>
	void ray_query(const Vector3 &p_from, const Vector3 &p_to, Visitor &p_visitor) const;
	template <typename Visitor>
	void convex_query(const Plane *p_planes, int32_t p_plane_count, const Vector3 *p_points, int32_t p_point_count,
					  Visitor &p_visitor) const;

	DynamicBVH() = default;
	~DynamicBVH();
};

class DynamicBVH::QueryStack {
	Node *local[128];
	Node **stack = local;
	int32_t capacity = 128;

public:
	int32_t depth = 0;
	int32_t threshold = 126;

	void grow() {
		Node **bigger = static_cast<Node **>(Memory::alloc_static(sizeof(Node *) * size_t(capacity) * 2));
		CRASH_COND_MSG(bigger == nullptr, "Out of memory.");
		for (int32_t i = 0; i < capacity; i++) {
			bigger[i] = stack[i];
		}
		if (stack != local) {
			Memory::free_static(stack);
		}
		stack = bigger;
		capacity *= 2;
		threshold = capacity - 2;
	}
	void push(Node *p_node) { stack[depth++] = p_node; }
	Node *pop() { return stack[--depth]; }

	QueryStack() = default;
	QueryStack(const QueryStack &) = delete;
	QueryStack &operator=(const QueryStack &) = delete;
	~QueryStack() {
		if (stack != local) {
			Memory::free_static(stack);
		}
	}
};

template <typename NodeTest, typename Visitor>
void DynamicBVH::_walk(NodeTest &p_test, Visitor &p_visitor) const {
	if (bvh_root == nullptr) {
		return;
	}
	QueryStack stack;
	stack.push(bvh_root);
	while (stack.depth >= 1) {
		Node *node = stack.pop();
		if (!p_test(*node)) {
			continue;
		}
		if (node->is_internal()) {
			if (stack.depth > stack.threshold) {
				stack.grow();
			}
			stack.push(node->children[0]);
			stack.push(node->children[1]);
		} else if (p_visitor(node->data)) {
			return;
		}
	}
}

template <typename Visitor>
void DynamicBVH::aabb_query(const AABB &p_box, Visitor &p_visitor) const {
	const Bounds query{p_box.position, p_box.position + p_box.size};
	auto test = [&query](const Node &p_node) { return bounds_overlap(p_node, query); };
	_walk(test, p_visitor);
}

template <typename Visitor>
void DynamicBVH::ray_query(const Vector3 &p_from, const Vector3 &p_to, Visitor &p_visitor) const {
	const Vector3 d = p_to - p_from;
	Vector3 direction;
	Vector3 inverse(1e20f, 1e20f, 1e20f);
	if (d.is_finite() && d.length() != 0) {
		direction = d.normalized();
		for (int i = 0; i < 3; i++) {
			inverse[i] = direction[i] == 0 ? 1e20f : 1.0f / direction[i];
		}
	}
	const int sign[3] = {inverse.x < 0, inverse.y < 0, inverse.z < 0};
	const real_t lambda_max = direction.dot(d);
	auto test = [&](const Node &p_node) { return _ray_passes(p_node, p_from, inverse, sign, lambda_max); };
	_walk(test, p_visitor);
}

template <typename Visitor>
void DynamicBVH::convex_query(const Plane *p_planes, int32_t p_plane_count, const Vector3 *p_points,
							  int32_t p_point_count, Visitor &p_visitor) const {
	Bounds points_bounds;
	for (int32_t i = 0; i < p_point_count; i++) {
		if (i == 0) {
			points_bounds.min = points_bounds.max = p_points[0];
			continue;
		}
		for (int a = 0; a < 3; a++) {
			points_bounds.min[a] = MIN(points_bounds.min[a], p_points[i][a]);
			points_bounds.max[a] = MAX(points_bounds.max[a], p_points[i][a]);
		}
	}
	auto test = [&](const Node &p_node) {
		return _convex_passes(p_node, points_bounds, p_planes, p_plane_count, p_points, p_point_count);
	};
	_walk(test, p_visitor);
}
