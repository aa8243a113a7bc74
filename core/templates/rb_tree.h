#pragma once

// The red-black tree behind RBMap and RBSet: the balancing (RBTreeBase), and the
// ordered container of chained elements both are made of (RBTree).
//
// The tree's links live in RBNode, the in-order links in RBChainNode; each
// container's element type derives from RBChainNode and adds its payload. Every
// tree of every type points its leaves at one process-wide sentinel, rb_tree_nil
// (BLACK, every link to itself), which is statically initialised and never
// written: rotations skip a sentinel child's parent link, erasure gives the
// replacing child a parent only when it is RED, and _set_color refuses to make the
// sentinel RED. Because the sentinel is never written, trees on different threads
// share nothing mutable.
//
// The top element hangs from the left link of a dummy root that the container
// owns; the dummy root is BLACK and its payload is never compared.

#include "core/error/error_macros.h"
#include "core/os/memory.h"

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

// An element of an RBTree: the tree links, and the links that chain the elements
// in key order. E is the element type deriving from it. Copying an element copies
// its payload only; the copy starts outside any tree.
template <typename E>
class RBChainNode : public RBNode {
	template <typename, typename, typename, typename>
	friend class RBTree;

	E *next_ptr = nullptr;
	E *prev_ptr = nullptr;

public:
	E *next() { return next_ptr; }
	const E *next() const { return next_ptr; }
	E *prev() { return prev_ptr; }
	const E *prev() const { return prev_ptr; }

	RBChainNode() : RBNode() {}
	RBChainNode(const RBChainNode &) : RBNode() {}
	RBChainNode &operator=(const RBChainNode &) = delete;
};

// The ordered container RBMap and RBSet share. Its elements are E, an
// RBChainNode<E> whose key() gives the K it is ordered by; C tells whether its
// first key orders before its second, and two keys are equal when neither does.
// Each element comes on its own from allocator A, never moves while stored, and
// stays valid until erased. An empty tree allocates nothing; the first insertion
// creates the dummy root and erasing the last element frees it.
// Not thread-safe: the owner locks around a shared tree.
template <typename E, typename K, typename C, typename A>
class RBTree : protected RBTreeBase {
	template <typename... Args>
	static E *_allocate(const Args &...p_args) {
		void *memory = A::alloc(sizeof(E));
		return memory ? ::new (memory) E(p_args...) : nullptr;
	}

	static void _release(RBNode *p_node) {
		E *element = _node(p_node);
		if (element->next_ptr) {
			element->next_ptr->prev_ptr = element->prev_ptr;
		}
		if (element->prev_ptr) {
			element->prev_ptr->next_ptr = element->next_ptr;
		}
		memdelete_allocator<E, A>(element);
	}

	bool _create_root() {
		E *root = _allocate();
		if (!root) {
			return false;
		}
		root->color = BLACK;
		root->right = _data._nil;
		root->left = _data._nil;
		root->parent = _data._nil;
		_data._root = root;
		return true;
	}

	void _free_root() {
		memdelete_allocator<E, A>(_node(_data._root));
		_data._root = nullptr;
	}

	void _cleanup_tree(RBNode *p_node) {
		if (p_node == _data._nil) {
			return;
		}
		_cleanup_tree(p_node->left);
		_cleanup_tree(p_node->right);
		memdelete_allocator<E, A>(_node(p_node));
	}

	void _copy_from(const RBTree &p_tree) {
		for (const E *e = p_tree.front(); e; e = e->next()) {
			_insert(nullptr, e->key(), *e);
		}
	}

protected:
	static E *_node(RBNode *p_node) { return static_cast<E *>(p_node); }

	// The element holding p_key, or null with *r_last set to the last element the
	// search from the top visited (the dummy root when the tree has no element).
	// The tree must have its dummy root.
	E *_search(const K &p_key, RBNode **r_last) const {
		C less;
		RBNode *last = _data._root;
		RBNode *node = _data._root->left;
		while (node != _data._nil) {
			last = node;
			if (less(p_key, _node(node)->key())) {
				node = node->left;
			} else if (less(_node(node)->key(), p_key)) {
				node = node->right;
			} else {
				return _node(node);
			}
		}
		*r_last = last;
		return nullptr;
	}

	// The element holding p_key when there is one (then *r_found, when given, is
	// set), else a new one built from p_args. Null when memory ran out (the
	// allocator has reported it); the tree is then unchanged.
	template <typename... Args>
	E *_insert(bool *r_found, const K &p_key, const Args &...p_args) {
		if (!_data._root && !_create_root()) {
			return nullptr;
		}
		RBNode *parent = nullptr;
		if (E *existing = _search(p_key, &parent)) {
			if (r_found) {
				*r_found = true;
			}
			return existing;
		}
		E *new_node = _allocate(p_args...);
		if (!new_node) {
			if (_data.size_cache == 0) {
				_free_root();
			}
			return nullptr;
		}
		_attach(new_node, parent, parent == _data._root || C()(p_key, _node(parent)->key()));
		new_node->next_ptr = _node(_climb_to_successor(new_node));
		new_node->prev_ptr = _node(_climb_to_predecessor(new_node));
		if (new_node->next_ptr) {
			new_node->next_ptr->prev_ptr = new_node;
		}
		if (new_node->prev_ptr) {
			new_node->prev_ptr->next_ptr = new_node;
		}
		_insert_rb_fix(new_node);
		return new_node;
	}

	RBTree &operator=(const RBTree &p_tree) {
		if (this != &p_tree) {
			clear();
			_copy_from(p_tree);
		}
		return *this;
	}

	RBTree() = default;
	RBTree(const RBTree &p_tree) : RBTreeBase() { _copy_from(p_tree); }
	~RBTree() { clear(); }

public:
	int32_t size() const { return _data.size_cache; }
	bool is_empty() const { return _data.size_cache == 0; }

	E *find(const K &p_key) const {
		RBNode *last = nullptr;
		return _data._root ? _search(p_key, &last) : nullptr;
	}

	bool has(const K &p_key) const { return find(p_key) != nullptr; }

	// p_element must belong to this tree.
	void erase(E *p_element) {
		ERR_FAIL_NULL(p_element);
		RBNode *successor = p_element->next_ptr ? static_cast<RBNode *>(p_element->next_ptr) : _data._nil;
		_erase(p_element, successor, &_release);
		if (_data.size_cache == 0 && _data._root) {
			_free_root();
		}
	}

	bool erase(const K &p_key) {
		E *element = find(p_key);
		if (!element) {
			return false;
		}
		erase(element);
		return true;
	}

	void clear() {
		if (!_data._root) {
			return;
		}
		_cleanup_tree(_data._root->left);
		_data._root->left = _data._nil;
		_data.size_cache = 0;
		_free_root();
	}

	E *front() const { return _node(_leftmost()); }
};
