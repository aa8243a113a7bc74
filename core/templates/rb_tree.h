#pragma once

// Red-black balancing shared by RBMap and RBSet.
//
// The tree's links live in RBNode; the ordered containers derive their elements
// from it and add the in-order links and the payload. Every tree of every type
// points its leaves at one process-wide sentinel, rb_tree_nil (BLACK, every link
// to itself), which is statically initialised and never written: rotations skip
// a sentinel child's parent link, erasure gives the replacing child a parent only
// when it is RED, and _set_color refuses to make the sentinel RED. Because the
// sentinel is never written, trees on different threads share nothing mutable.
//
// The top element hangs from the left link of a dummy root that the container
// owns; the dummy root is BLACK and its payload is never compared.

#include <cstdint>

struct RBNode {
	int32_t color;
	RBNode *right;
	RBNode *left;
	RBNode *parent;
};

extern RBNode rb_tree_nil;

class RBTreeBase {
protected:
	enum Color : int32_t {
		RED = 0,
		BLACK = 1,
	};

	struct Data {
		RBNode *_root = nullptr; // The dummy root, or null while the tree has none.
		RBNode *_nil = &rb_tree_nil;
		int32_t size_cache = 0;
	};

	Data _data;

	void _set_color(RBNode *p_node, int32_t p_color);
	void _rotate_left(RBNode *p_node);
	void _rotate_right(RBNode *p_node);
	// Links p_node in as a RED leaf under p_parent and counts it; the caller sets
	// its in-order links and then rebalances with _insert_rb_fix.
	void _attach(RBNode *p_node, RBNode *p_parent, bool p_left);
	void _insert_rb_fix(RBNode *p_node);
	// Takes p_node out of the tree and rebalances; p_successor (its in-order
	// successor, the sentinel when it has none) takes its place when it has two
	// children. p_release unlinks p_node from the in-order chain, destroys and
	// frees it.
	void _erase(RBNode *p_node, RBNode *p_successor, void (*p_release)(RBNode *));
	void _erase_fix_rb(RBNode *p_node);
	// Nearest element ordering after or before p_node, found by climbing: the
	// first ancestor whose left (or right) subtree holds it; null past the top.
	RBNode *_climb_to_successor(RBNode *p_node) const;
	RBNode *_climb_to_predecessor(RBNode *p_node) const;
	RBNode *_leftmost() const;
};
