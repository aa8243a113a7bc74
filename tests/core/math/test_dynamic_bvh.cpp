#include "core/math/dynamic_bvh.h"

#include "core/math/random_pcg.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test_dynamic_bvh_local {

struct Collector {
	std::vector<intptr_t> found;
	bool stop_at_first = false;
	bool operator()(void *p_data) {
		found.push_back(reinterpret_cast<intptr_t>(p_data));
		return stop_at_first;
	}
	std::vector<intptr_t> sorted() {
		std::sort(found.begin(), found.end());
		return found;
	}
};

void *tag(intptr_t p_value) {
	return reinterpret_cast<void *>(p_value);
}

// Every internal node's bounds are its children's merge, parents link back, leaves are counted.
int check_tree(const DynamicBVH::Node *p_node, const DynamicBVH::Node *p_parent) {
	EXPECT_EQ(p_node->parent, p_parent);
	if (!p_node->is_internal()) {
		return 1;
	}
	const DynamicBVH::Node *a = p_node->children[0];
	const DynamicBVH::Node *b = p_node->children[1];
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(p_node->min[i], std::min(a->min[i], b->min[i]));
		EXPECT_EQ(p_node->max[i], std::max(a->max[i], b->max[i]));
	}
	return check_tree(a, p_node) + check_tree(b, p_node);
}

AABB random_box(RandomPCG &p_rng) {
	const Vector3 position(p_rng.randf_range(-50.0f, 50.0f), p_rng.randf_range(-50.0f, 50.0f),
						   p_rng.randf_range(-50.0f, 50.0f));
	return AABB(position,
				Vector3(p_rng.randf_range(0.1f, 8.0f), p_rng.randf_range(0.1f, 8.0f), p_rng.randf_range(0.1f, 8.0f)));
}

TEST(DynamicBVH, RandomQueriesMatchBruteForce) {
	RandomPCG rng(2024);
	DynamicBVH tree;
	std::vector<AABB> boxes;
	std::vector<DynamicBVH::ID> ids;
	for (int i = 0; i < 400; i++) {
		boxes.push_back(random_box(rng));
		ids.push_back(tree.insert(boxes.back(), tag(i)));
	}
	for (int i = 0; i < 400; i += 3) {
		boxes[i] = random_box(rng);
		EXPECT_TRUE(tree.update(ids[i], boxes[i]));
	}
	std::vector<bool> alive(400, true);
	for (int i = 1; i < 400; i += 7) {
		tree.remove(ids[i]);
		alive[i] = false;
	}
	tree.optimize(50);
	ASSERT_EQ(check_tree(tree.get_root(), nullptr), tree.get_leaf_count());
	for (int q = 0; q < 50; q++) {
		const AABB query = random_box(rng);
		Collector c;
		tree.aabb_query(query, c);
		std::vector<intptr_t> expected;
		for (int i = 0; i < 400; i++) {
			const AABB &b = boxes[i];
			bool overlap = true;
			for (int a = 0; a < 3; a++) {
				overlap = overlap && b.position[a] <= query.get_end()[a] && b.get_end()[a] >= query.position[a];
			}
			if (alive[i] && overlap) {
				expected.push_back(i);
			}
		}
		EXPECT_EQ(c.sorted(), expected);

		const Vector3 from = random_box(rng).position;
		const Vector3 to = random_box(rng).position;
		Collector r;
		tree.ray_query(from, to, r);
		std::vector<intptr_t> hits;
		for (int i = 0; i < 400; i++) {
			if (alive[i] && boxes[i].intersects_segment(from, to)) {
				hits.push_back(i);
			}
		}
		// The slab walk may accept boxes grazed within rounding; it must never miss one.
		const std::vector<intptr_t> found = r.sorted();
		for (intptr_t h : hits) {
			EXPECT_TRUE(std::binary_search(found.begin(), found.end(), h)) << h;
		}
	}
}

TEST(DynamicBVH, LinkingShapesAndRemoval) {
	DynamicBVH tree;
	const DynamicBVH::ID a = tree.insert(AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)), tag(1));
	EXPECT_EQ(tree.get_root(), a.node);
	const DynamicBVH::ID b = tree.insert(AABB(Vector3(4, 0, 0), Vector3(1, 1, 1)), tag(2));
	ASSERT_TRUE(tree.get_root()->is_internal());
	EXPECT_EQ(tree.get_root()->children[0], a.node);
	EXPECT_EQ(tree.get_root()->children[1], b.node);
	// Equally near both children: the new leaf goes below child 1.
	const DynamicBVH::ID c = tree.insert(AABB(Vector3(2, 0, 0), Vector3(1, 1, 1)), tag(3));
	EXPECT_EQ(c.node->parent->children[0], b.node);
	EXPECT_FALSE(tree.update(a, AABB(Vector3(0, 0, 0), Vector3(1, 1, 1.000001f))));
	EXPECT_TRUE(tree.update(a, AABB(Vector3(0, 5, 0), Vector3(1, 1, 1))));
	EXPECT_EQ(a.get_data(), tag(1));
	tree.remove(c);
	tree.remove(b);
	EXPECT_EQ(tree.get_root(), a.node);
	EXPECT_EQ(a.node->parent, nullptr);
	tree.remove(a);
	EXPECT_TRUE(tree.is_empty());
	tree.optimize(-1);
	EXPECT_EQ(tree.get_leaf_count(), 0);
}

TEST(DynamicBVH, ErrorsOnInvalidHandlesAndIndex) {
	ErrorCapture capture;
	DynamicBVH tree;
	EXPECT_FALSE(tree.update(DynamicBVH::ID(), AABB()));
	tree.remove(DynamicBVH::ID());
	tree.insert(AABB(), tag(1));
	tree.set_index(1);
	EXPECT_EQ(tree.get_index(), 0u);
	tree.clear();
	tree.set_index(1);
	EXPECT_EQ(tree.get_index(), 1u);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"!p_id.is_valid()\" is true. Returning: false",
										"Condition \"!p_id.is_valid()\" is true.",
										"Condition \"bvh_root != nullptr\" is true."}));
}

TEST(DynamicBVH, DegenerateRayConvexAndEarlyStop) {
	DynamicBVH tree;
	tree.insert(AABB(Vector3(0, 0, 0), Vector3(2, 2, 2)), tag(1));
	tree.insert(AABB(Vector3(1, 0, 0), Vector3(2, 2, 2)), tag(2));
	Collector inside;
	tree.ray_query(Vector3(0.5f, 1, 1), Vector3(0.5f, 1, 1), inside);
	EXPECT_EQ(inside.sorted(), std::vector<intptr_t>{1});
	Collector on_face;
	tree.ray_query(Vector3(0, 1, 1), Vector3(0, 1, 1), on_face);
	EXPECT_TRUE(on_face.found.empty());
	const Plane planes[1] = {Plane(Vector3(1, 0, 0), 10)};
	Collector no_points;
	tree.convex_query(planes, 1, nullptr, 0, no_points);
	EXPECT_TRUE(no_points.found.empty());
	const Vector3 points[2] = {Vector3(-5, -5, -5), Vector3(5, 5, 5)};
	Collector convex;
	tree.convex_query(planes, 1, points, 2, convex);
	EXPECT_EQ(convex.sorted(), (std::vector<intptr_t>{1, 2}));
	Collector first;
	first.stop_at_first = true;
	tree.aabb_query(AABB(Vector3(-1, -1, -1), Vector3(9, 9, 9)), first);
	EXPECT_EQ(first.found.size(), 1u);
}

TEST(DynamicBVH, DeepTreeMovesTheStackToTheHeap) {
	DynamicBVH tree;
	// Nested boxes growing in one direction make a long spine.
	for (int i = 0; i < 600; i++) {
		tree.insert(AABB(Vector3(float(i), 0, 0), Vector3(1, 1, 1)), tag(i));
	}
	Collector all;
	tree.aabb_query(AABB(Vector3(-1, -1, -1), Vector3(1000, 3, 3)), all);
	EXPECT_EQ(all.found.size(), 600u);
	tree.optimize(-1);
	EXPECT_EQ(check_tree(tree.get_root(), nullptr), 600);
}

} // namespace test_dynamic_bvh_local
