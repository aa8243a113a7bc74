#pragma once

#include "core/templates/rb_tree.h"

// Whole-tree validation of the red-black containers, for tests.

// The top element of the tree that holds p_element (its parent is the dummy root).
inline const RBNode *rb_top_of(const RBNode *p_element) {
	while (p_element->parent->parent != &rb_tree_nil) {
		p_element = p_element->parent;
	}
	return p_element;
}

// The black height below p_node, or -1 when a RED element has a RED child, a
// child's parent link is wrong, or two paths cross different numbers of BLACK elements.
inline int rb_black_height(const RBNode *p_node) {
	if (p_node == &rb_tree_nil) {
		return 1;
	}
	for (const RBNode *child : {p_node->left, p_node->right}) {
		if (child != &rb_tree_nil && child->parent != p_node) {
			return -1;
		}
		if (p_node->color == 0 && child->color == 0) {
			return -1;
		}
	}
	const int left = rb_black_height(p_node->left);
	const int right = rb_black_height(p_node->right);
	if (left < 0 || left != right) {
		return -1;
	}
	return left + (p_node->color == 1 ? 1 : 0);
}

// True when the tree holding p_element is a valid red-black tree with a BLACK
// top and the shared sentinel is untouched.
inline bool rb_tree_is_valid(const RBNode *p_element) {
	const RBNode *top = rb_top_of(p_element);
	return top->color == 1 && rb_black_height(top) > 0 && rb_tree_nil.color == 1 && rb_tree_nil.left == &rb_tree_nil &&
		   rb_tree_nil.right == &rb_tree_nil && rb_tree_nil.parent == &rb_tree_nil;
}
