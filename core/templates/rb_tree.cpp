#include "core/templates/rb_tree.h"

#include "core/error/error_macros.h"

constinit RBNode rb_tree_nil = {1, &rb_tree_nil, &rb_tree_nil, &rb_tree_nil};

void RBTreeBase::_set_color(RBNode *p_node, int32_t p_color) {
	ERR_FAIL_COND(p_node == _data._nil && p_color == RED);
	p_node->color = p_color;
}

void RBTreeBase::_rotate_left(RBNode *p_node) {
	RBNode *r = p_node->right;
	p_node->right = r->left;
	if (r->left != _data._nil) {
		r->left->parent = p_node;
	}
	r->parent = p_node->parent;
	if (p_node == p_node->parent->left) {
		p_node->parent->left = r;
	} else {
		p_node->parent->right = r;
	}
	r->left = p_node;
	p_node->parent = r;
}

void RBTreeBase::_rotate_right(RBNode *p_node) {
	RBNode *l = p_node->left;
	p_node->left = l->right;
	if (l->right != _data._nil) {
		l->right->parent = p_node;
	}
	l->parent = p_node->parent;
	if (p_node == p_node->parent->right) {
		p_node->parent->right = l;
	} else {
		p_node->parent->left = l;
	}
	l->right = p_node;
	p_node->parent = l;
}

void RBTreeBase::_attach(RBNode *p_node, RBNode *p_parent, bool p_left) {
	p_node->color = RED;
	p_node->right = _data._nil;
	p_node->left = _data._nil;
	p_node->parent = p_parent;
	if (p_left) {
		p_parent->left = p_node;
	} else {
		p_parent->right = p_node;
	}
	_data.size_cache++;
}

void RBTreeBase::_insert_rb_fix(RBNode *p_node) {
	RBNode *node = p_node;
	RBNode *nparent = node->parent;
	while (nparent->color == RED) {
		RBNode *ngrand_parent = nparent->parent;
		if (nparent == ngrand_parent->left) {
			if (ngrand_parent->right->color == RED) {
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent->right, BLACK);
				_set_color(ngrand_parent, RED);
				node = ngrand_parent;
				nparent = node->parent;
			} else {
				if (node == nparent->right) {
					_rotate_left(nparent);
					node = nparent;
					nparent = node->parent;
				}
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent, RED);
				_rotate_right(ngrand_parent);
			}
		} else {
			if (ngrand_parent->left->color == RED) {
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent->left, BLACK);
				_set_color(ngrand_parent, RED);
				node = ngrand_parent;
				nparent = node->parent;
			} else {
				if (node == nparent->left) {
					_rotate_right(nparent);
					node = nparent;
					nparent = node->parent;
				}
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent, RED);
				_rotate_left(ngrand_parent);
			}
		}
	}
	_set_color(_data._root->left, BLACK);
}

void RBTreeBase::_erase(RBNode *p_node, RBNode *p_successor, void (*p_release)(RBNode *)) {
	RBNode *rp = (p_node->left == _data._nil || p_node->right == _data._nil) ? p_node : p_successor;
	// Checked before anything is relinked, so a broken tree is left as it was.
	ERR_FAIL_COND(rp == _data._nil);
	RBNode *node = (rp->left == _data._nil) ? rp->right : rp->left;
	RBNode *sibling;
	if (rp == rp->parent->left) {
		rp->parent->left = node;
		sibling = rp->parent->right;
	} else {
		rp->parent->right = node;
		sibling = rp->parent->left;
	}

	if (node->color == RED) {
		node->parent = rp->parent;
		_set_color(node, BLACK);
	} else if (rp->color == BLACK && rp->parent != _data._root) {
		_erase_fix_rb(sibling);
	}

	if (rp != p_node) {
		rp->left = p_node->left;
		rp->right = p_node->right;
		rp->parent = p_node->parent;
		rp->color = p_node->color;
		if (p_node->left != _data._nil) {
			p_node->left->parent = rp;
		}
		if (p_node->right != _data._nil) {
			p_node->right->parent = rp;
		}
		if (p_node == p_node->parent->left) {
			p_node->parent->left = rp;
		} else {
			p_node->parent->right = rp;
		}
	}

	p_release(p_node);
	_data.size_cache--;
	ERR_FAIL_COND(_data._nil->color == RED);
}

void RBTreeBase::_erase_fix_rb(RBNode *p_node) {
	RBNode *sibling = p_node;
	RBNode *parent = sibling->parent;
	bool done = _data._root->left == _data._nil;
	while (!done) {
		if (sibling->color == RED) {
			_set_color(sibling, BLACK);
			_set_color(parent, RED);
			if (sibling == parent->right) {
				sibling = sibling->left;
				_rotate_left(parent);
			} else {
				sibling = sibling->right;
				_rotate_right(parent);
			}
		}

		if (sibling->left->color == BLACK && sibling->right->color == BLACK) {
			_set_color(sibling, RED);
			if (parent->color == RED) {
				_set_color(parent, BLACK);
				done = true;
			} else if (parent == _data._root->left) {
				done = true;
			} else {
				sibling = (parent == parent->parent->left) ? parent->parent->right : parent->parent->left;
				parent = parent->parent;
			}
			continue;
		}

		if (sibling == parent->right) {
			if (sibling->right->color == BLACK) {
				_set_color(sibling->left, BLACK);
				_set_color(sibling, RED);
				_rotate_right(sibling);
				sibling = sibling->parent;
			}
			_set_color(sibling, parent->color);
			_set_color(parent, BLACK);
			_set_color(sibling->right, BLACK);
			_rotate_left(parent);
		} else {
			if (sibling->left->color == BLACK) {
				_set_color(sibling->right, BLACK);
				_set_color(sibling, RED);
				_rotate_left(sibling);
				sibling = sibling->parent;
			}
			_set_color(sibling, parent->color);
			_set_color(parent, BLACK);
			_set_color(sibling->left, BLACK);
			_rotate_right(parent);
		}
		done = true;
	}
	ERR_FAIL_COND(_data._nil->color != BLACK);
}

RBNode *RBTreeBase::_climb_to_successor(RBNode *p_node) const {
	RBNode *node = p_node;
	while (node == node->parent->right) {
		node = node->parent;
	}
	return node->parent == _data._root ? nullptr : node->parent;
}

RBNode *RBTreeBase::_climb_to_predecessor(RBNode *p_node) const {
	RBNode *node = p_node;
	while (node == node->parent->left) {
		if (node->parent == _data._root) {
			return nullptr;
		}
		node = node->parent;
	}
	return node->parent;
}

RBNode *RBTreeBase::_leftmost() const {
	if (!_data._root || _data._root->left == _data._nil) {
		return nullptr;
	}
	RBNode *node = _data._root->left;
	while (node->left != _data._nil) {
		node = node->left;
	}
	return node;
}
