#pragma once

// An ordered set: a red-black tree whose elements are also chained in key order,
// so front, next and prev cost no tree walk.
//
// C tells whether its first key orders before its second; two keys are equal when
// neither does. Elements come one at a time from allocator A, never move while
// stored, and stay valid until erased. An empty set allocates nothing; the first
// insertion creates the dummy root and erasing the last element frees it.
// Not thread-safe: the owner locks around a shared set.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/comparator.h"
#include "core/templates/rb_tree.h"

template <typename T, typename C = Comparator<T>, typename A = DefaultAllocator>
class RBSet : RBTreeBase {
public:
	class Element : public RBNode {
		friend class RBSet<T, C, A>;
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		T value;

	public:
		Element *next() { return next_ptr; }
		const Element *next() const { return next_ptr; }
		Element *prev() { return prev_ptr; }
		const Element *prev() const { return prev_ptr; }
		const T &get() const { return value; }

		Element() = default;
		explicit Element(const T &p_value) : value(p_value) {}
	};

	class ConstIterator {
		const Element *element;

	public:
		const T &operator*() const { return element->get(); }
		const T *operator->() const { return &element->get(); }
		ConstIterator &operator++() {
			element = element->next();
			return *this;
		}
		bool operator==(const ConstIterator &p_other) const { return element == p_other.element; }
		explicit ConstIterator(const Element *p_element) : element(p_element) {}
	};

private:
	static Element *_node(RBNode *p_node) { return static_cast<Element *>(p_node); }

	static Element *_allocate(const T *p_value) {
		void *memory = A::alloc(sizeof(Element));
		if (!memory) {
			return nullptr;
		}
		return p_value ? ::new (memory) Element(*p_value) : ::new (memory) Element;
	}

	static void _release(RBNode *p_node) {
		Element *element = _node(p_node);
		if (element->next_ptr) {
			element->next_ptr->prev_ptr = element->prev_ptr;
		}
		if (element->prev_ptr) {
			element->prev_ptr->next_ptr = element->next_ptr;
		}
		memdelete_allocator<Element, A>(element);
	}

	bool _create_root() {
		Element *root = _allocate(nullptr);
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
		memdelete_allocator<Element, A>(_node(_data._root));
		_data._root = nullptr;
	}

	void _cleanup_tree(RBNode *p_node) {
		if (p_node == _data._nil) {
			return;
		}
		_cleanup_tree(p_node->left);
		_cleanup_tree(p_node->right);
		memdelete_allocator<Element, A>(_node(p_node));
	}

	void _copy_from(const RBSet &p_set) {
		for (const Element *e = p_set.front(); e; e = e->next()) {
			insert(e->get());
		}
	}

public:
	int32_t size() const { return _data.size_cache; }
	bool is_empty() const { return _data.size_cache == 0; }

	Element *find(const T &p_value) const {
		if (!_data._root) {
			return nullptr;
		}
		C less;
		RBNode *node = _data._root->left;
		while (node != _data._nil) {
			if (less(p_value, _node(node)->value)) {
				node = node->left;
			} else if (less(_node(node)->value, p_value)) {
				node = node->right;
			} else {
				return _node(node);
			}
		}
		return nullptr;
	}

	bool has(const T &p_value) const { return find(p_value) != nullptr; }

	// The element holding p_value: the existing one, else a new one. Null when
	// memory ran out (the allocator has reported it); the set is then unchanged.
	Element *insert(const T &p_value) {
		if (!_data._root && !_create_root()) {
			return nullptr;
		}
		C less;
		RBNode *parent = _data._root;
		RBNode *node = _data._root->left;
		while (node != _data._nil) {
			parent = node;
			if (less(p_value, _node(node)->value)) {
				node = node->left;
			} else if (less(_node(node)->value, p_value)) {
				node = node->right;
			} else {
				return _node(node);
			}
		}
		Element *new_node = _allocate(&p_value);
		if (!new_node) {
			if (_data.size_cache == 0) {
				_free_root();
			}
			return nullptr;
		}
		_attach(new_node, parent, parent == _data._root || less(p_value, _node(parent)->value));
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

	// p_element must belong to this set.
	void erase(Element *p_element) {
		ERR_FAIL_NULL(p_element);
		RBNode *successor = p_element->next_ptr ? static_cast<RBNode *>(p_element->next_ptr) : _data._nil;
		_erase(p_element, successor, &_release);
		if (_data.size_cache == 0 && _data._root) {
			_free_root();
		}
	}

	bool erase(const T &p_value) {
		Element *element = find(p_value);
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

	Element *front() const { return _node(_leftmost()); }

	ConstIterator begin() const { return ConstIterator(front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }

	RBSet &operator=(const RBSet &p_set) {
		if (this != &p_set) {
			clear();
			_copy_from(p_set);
		}
		return *this;
	}

	RBSet() = default;
	RBSet(const RBSet &p_set) { _copy_from(p_set); }
	~RBSet() { clear(); }
};
