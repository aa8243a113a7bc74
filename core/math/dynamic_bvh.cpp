#include "core/math/dynamic_bvh.h"

namespace dynamic_bvh_local {

real_t proximity(const DynamicBVH::Bounds &p_a, const DynamicBVH::Bounds &p_b) {
	const Vector3 d = (p_a.min + p_a.max) - (p_b.min + p_b.max);
	return Math::abs(d.x) + Math::abs(d.y) + Math::abs(d.z);
}

DynamicBVH::Bounds merge(const DynamicBVH::Bounds &p_a, const DynamicBVH::Bounds &p_b) {
	DynamicBVH::Bounds r;
	for (int i = 0; i < 3; i++) {
		r.min[i] = MIN(p_a.min[i], p_b.min[i]);
		r.max[i] = MAX(p_a.max[i], p_b.max[i]);
	}
	return r;
}

bool contains(const DynamicBVH::Bounds &p_outer, const DynamicBVH::Bounds &p_inner) {
	for (int i = 0; i < 3; i++) {
		if (!(p_outer.min[i] <= p_inner.min[i] && p_inner.max[i] <= p_outer.max[i])) {
			return false;
		}
	}
	return true;
}

bool same_bounds(const DynamicBVH::Bounds &p_a, const DynamicBVH::Bounds &p_b) {
	return p_a.min == p_b.min && p_a.max == p_b.max;
}

void set_bounds(DynamicBVH::Node *p_node, const DynamicBVH::Bounds &p_bounds) {
	p_node->min = p_bounds.min;
	p_node->max = p_bounds.max;
}

} // namespace dynamic_bvh_local

int DynamicBVH::Node::get_index_in_parent() const {
	ERR_FAIL_NULL_V(parent, 0);
	return parent->children[1] == this ? 1 : 0;
}

bool DynamicBVH::bounds_overlap(const Bounds &p_a, const Bounds &p_b) {
	for (int i = 0; i < 3; i++) {
		if (!(p_a.min[i] <= p_b.max[i] && p_a.max[i] >= p_b.min[i])) {
			return false;
		}
	}
	return true;
}

void DynamicBVH::_link_leaf(Node *p_leaf) {
	using namespace dynamic_bvh_local;
	if (bvh_root == nullptr) {
		bvh_root = p_leaf;
		p_leaf->parent = nullptr;
		return;
	}
	Node *sibling = bvh_root;
	while (sibling->is_internal()) {
		const bool first = proximity(*p_leaf, *sibling->children[0]) < proximity(*p_leaf, *sibling->children[1]);
		sibling = sibling->children[first ? 0 : 1];
	}
	Node *prev = sibling->parent;
	Node *node = node_pool.alloc();
	node->parent = prev;
	set_bounds(node, merge(*p_leaf, *sibling));
	node->children[0] = sibling;
	node->children[1] = p_leaf;
	sibling->parent = node;
	p_leaf->parent = node;
	if (prev == nullptr) {
		bvh_root = node;
		return;
	}
	prev->children[sibling == prev->children[1] ? 1 : 0] = node;
	Node *below = node;
	while (prev != nullptr) {
		if (contains(*prev, *below)) {
			break;
		}
		set_bounds(prev, merge(*prev->children[0], *prev->children[1]));
		below = prev;
		prev = prev->parent;
	}
}

void DynamicBVH::_unlink_leaf(Node *p_leaf) {
	using namespace dynamic_bvh_local;
	if (p_leaf == bvh_root) {
		bvh_root = nullptr;
		return;
	}
	Node *parent = p_leaf->parent;
	Node *grandparent = parent->parent;
	Node *sibling = parent->children[p_leaf == parent->children[1] ? 0 : 1];
	node_pool.free(parent);
	sibling->parent = grandparent;
	if (grandparent == nullptr) {
		bvh_root = sibling;
		return;
	}
	grandparent->children[grandparent->children[1] == parent ? 1 : 0] = sibling;
	for (Node *node = grandparent; node != nullptr; node = node->parent) {
		const Bounds before = *node;
		set_bounds(node, merge(*node->children[0], *node->children[1]));
		if (same_bounds(before, *node)) {
			break;
		}
	}
}

DynamicBVH::ID DynamicBVH::insert(const AABB &p_box, void *p_userdata) {
	Node *leaf = node_pool.alloc();
	leaf->min = p_box.position;
	leaf->max = p_box.position + p_box.size;
	leaf->parent = nullptr;
	leaf->children[1] = nullptr;
	leaf->data = p_userdata;
	_link_leaf(leaf);
	leaf_count++;
	ID id;
	id.node = leaf;
	return id;
}

bool DynamicBVH::update(const ID &p_id, const AABB &p_box) {
	ERR_FAIL_COND_V(!p_id.is_valid(), false);
	Node *leaf = p_id.node;
	const Vector3 min = p_box.position;
	const Vector3 max = p_box.position + p_box.size;
	if (leaf->min.is_equal_approx(min) && leaf->max.is_equal_approx(max)) {
		return false;
	}
	_unlink_leaf(leaf);
	leaf->min = min;
	leaf->max = max;
	_link_leaf(leaf);
	return true;
}

void DynamicBVH::remove(const ID &p_id) {
	ERR_FAIL_COND(!p_id.is_valid());
	_unlink_leaf(p_id.node);
	node_pool.free(p_id.node);
	leaf_count--;
}

void DynamicBVH::_delete_subtree(Node *p_node) {
	if (p_node->is_internal()) {
		_delete_subtree(p_node->children[0]);
		_delete_subtree(p_node->children[1]);
	}
	node_pool.free(p_node);
}

void DynamicBVH::clear() {
	if (bvh_root != nullptr) {
		_delete_subtree(bvh_root);
	}
	bvh_root = nullptr;
	leaf_count = 0;
	optimization_path = 0;
}

DynamicBVH::Node *DynamicBVH::_node_sort(Node *n) {
	ERR_FAIL_COND_V(!n->is_internal(), nullptr);
	Node *p = n->parent;
	if (p == nullptr || !(p > n)) {
		return n;
	}
	const int i = n->get_index_in_parent();
	const int j = 1 - i;
	Node *s = p->children[j];
	Node *q = p->parent;
	ERR_FAIL_COND_V(n != p->children[i], nullptr);
	if (q != nullptr) {
		q->children[p->get_index_in_parent()] = n;
	} else {
		bvh_root = n;
	}
	s->parent = n;
	p->parent = n;
	n->parent = q;
	p->children[0] = n->children[0];
	p->children[1] = n->children[1];
	n->children[0]->parent = p;
	n->children[1]->parent = p;
	n->children[i] = p;
	n->children[j] = s;
	const Bounds n_bounds = *n;
	dynamic_bvh_local::set_bounds(n, *p);
	dynamic_bvh_local::set_bounds(p, n_bounds);
	return p;
}

void DynamicBVH::optimize(int32_t p_passes) {
	if (p_passes < 0) {
		p_passes = leaf_count;
	}
	for (int32_t pass = 0; pass < p_passes && bvh_root != nullptr; pass++) {
		Node *node = bvh_root;
		uint32_t bit = 0;
		while (node->is_internal()) {
			node = _node_sort(node)->children[(optimization_path >> bit) & 1];
			bit = (bit + 1) & 31;
		}
		_unlink_leaf(node);
		_link_leaf(node);
		optimization_path++;
	}
}

void DynamicBVH::set_index(uint32_t p_index) {
	ERR_FAIL_COND(bvh_root != nullptr);
	index = p_index;
}

bool DynamicBVH::_ray_passes(const Bounds &p_bounds, const Vector3 &p_from, const Vector3 &p_inverse, const int *p_sign,
							 real_t p_lambda_max) {
	const Vector3 bounds[2] = {p_bounds.min, p_bounds.max};
	real_t tmin = (bounds[p_sign[0]].x - p_from.x) * p_inverse.x;
	real_t tmax = (bounds[1 - p_sign[0]].x - p_from.x) * p_inverse.x;
	const real_t tymin = (bounds[p_sign[1]].y - p_from.y) * p_inverse.y;
	const real_t tymax = (bounds[1 - p_sign[1]].y - p_from.y) * p_inverse.y;
	if (tmin > tymax || tymin > tmax) {
		return false;
	}
	tmin = MAX(tmin, tymin);
	tmax = MIN(tmax, tymax);
	const real_t tzmin = (bounds[p_sign[2]].z - p_from.z) * p_inverse.z;
	const real_t tzmax = (bounds[1 - p_sign[2]].z - p_from.z) * p_inverse.z;
	if (tmin > tzmax || tzmin > tmax) {
		return false;
	}
	tmin = MAX(tmin, tzmin);
	tmax = MIN(tmax, tzmax);
	return tmin < p_lambda_max && tmax > 0;
}

bool DynamicBVH::_convex_passes(const Bounds &p_bounds, const Bounds &p_points_bounds, const Plane *p_planes,
								int32_t p_plane_count, const Vector3 *p_points, int32_t p_point_count) {
	if (!bounds_overlap(p_bounds, p_points_bounds)) {
		return false;
	}
	const Vector3 center = p_bounds.min + (p_bounds.max - p_bounds.min) * 0.5f;
	const Vector3 extent = (p_bounds.max - p_bounds.min) * 0.5f;
	for (int32_t i = 0; i < p_plane_count; i++) {
		const Vector3 &n = p_planes[i].normal;
		const Vector3 corner = center + Vector3(n.x > 0 ? -extent.x : extent.x, n.y > 0 ? -extent.y : extent.y,
												n.z > 0 ? -extent.z : extent.z);
		if (n.dot(corner) > p_planes[i].d) {
			return false;
		}
	}
	for (int a = 0; a < 3; a++) {
		int32_t above = 0, below = 0;
		for (int32_t i = 0; i < p_point_count; i++) {
			above += p_points[i][a] > center[a] + extent[a];
			below += p_points[i][a] < center[a] - extent[a];
		}
		if (above == p_point_count || below == p_point_count) {
			return false;
		}
	}
	return true;
}

DynamicBVH::~DynamicBVH() {
	clear();
}
