#pragma once

// An ordered map: a red-black tree whose elements are also chained in key order,
// so front, next and prev cost no tree walk.
//
// C tells whether its first key orders before its second; two keys are equal when
// neither does. Each pair lives in its own element from allocator A, never moves
// while stored, and stays valid until erased. An empty map allocates nothing; the
// first insertion creates the dummy root and erasing the last key frees it.
// Not thread-safe: the owner locks around a shared map.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/comparator.h"
#include "core/templates/hash_map.h"
#include "core/templates/rb_tree.h"

template <typename K, typename V, typename C = Comparator<K>, typename A = DefaultAllocator>
class RBMap : RBTreeBase {
public:
	class Element : public RBNode {
		friend class RBMap<K, V, C, A>;
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		KeyValue<K, V> pair;

	public:
		Element *next() { return next_ptr; }
		const Element *next() const { return next_ptr; }
		Element *prev() { return prev_ptr; }
		const Element *prev() const { return prev_ptr; }
		const K &key() const { return pair.key; }
		V &value() { return pair.value; }
		const V &value() const { return pair.value; }
		KeyValue<K, V> &key_value() { return pair; }
		const KeyValue<K, V> &key_value() const { return pair; }

		Element(const K &p_key, const V &p_value) : pair(p_key, p_value) {}
	};

	template <typename E, typename KV>
	class IteratorBase {
		E *element;

	public:
		KV &operator*() const { return element->key_value(); }
		KV *operator->() const { return &element->key_value(); }
		IteratorBase &operator++() {
			element = element->next();
			return *this;
		}
		bool operator==(const IteratorBase &p_other) const { return element == p_other.element; }
		explicit IteratorBase(E *p_element) : element(p_element) {}
	};
	using Iterator = IteratorBase<Element, KeyValue<K, V>>;
	using ConstIterator = IteratorBase<const Element, const KeyValue<K, V>>;

private:
	static Element *_node(RBNode *p_node) { return static_cast<Element *>(p_node); }

	static Element *_allocate(const K &p_key, const V &p_value) {
		void *memory = A::alloc(sizeof(Element));
		return memory ? ::new (memory) Element(p_key, p_value) : nullptr;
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
		Element *root = _allocate(K(), V());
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

	void _copy_from(const RBMap &p_map) {
		for (const Element *e = p_map.front(); e; e = e->next()) {
			insert(e->key(), e->value());
		}
	}

public:
	int32_t size() const { return _data.size_cache; }
	bool is_empty() const { return _data.size_cache == 0; }

	Element *find(const K &p_key) const {
		if (!_data._root) {
			return nullptr;
		}
		C less;
		RBNode *node = _data._root->left;
		while (node != _data._nil) {
			if (less(p_key, _node(node)->key())) {
				node = node->left;
			} else if (less(_node(node)->key(), p_key)) {
				node = node->right;
			} else {
				return _node(node);
			}
		}
		return nullptr;
	}

	bool has(const K &p_key) const { return find(p_key) != nullptr; }

	// The element with the greatest key that does not order after p_key, or null.
	Element *find_at_or_below(const K &p_key) const {
		if (!_data._root || _data._root->left == _data._nil) {
			return nullptr;
		}
		C less;
		RBNode *node = _data._root->left;
		Element *last = nullptr;
		while (node != _data._nil) {
			last = _node(node);
			if (less(p_key, last->key())) {
				node = node->left;
			} else if (less(last->key(), p_key)) {
				node = node->right;
			} else {
				return last;
			}
		}
		return less(last->key(), p_key) ? last : last->prev_ptr;
	}

	// Adds the pair, or gives an existing key the new value in its own element.
	// Null when memory ran out (the allocator has reported it); the map is then unchanged.
	Element *insert(const K &p_key, const V &p_value) {
		if (!_data._root && !_create_root()) {
			return nullptr;
		}
		C less;
		RBNode *parent = _data._root;
		RBNode *node = _data._root->left;
		while (node != _data._nil) {
			parent = node;
			if (less(p_key, _node(node)->key())) {
				node = node->left;
			} else if (less(_node(node)->key(), p_key)) {
				node = node->right;
			} else {
				_node(node)->pair.value = p_value;
				return _node(node);
			}
		}
		Element *new_node = _allocate(p_key, p_value);
		if (!new_node) {
			if (_data.size_cache == 0) {
				_free_root();
			}
			return nullptr;
		}
		_attach(new_node, parent, parent == _data._root || less(p_key, _node(parent)->key()));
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

	// p_element must belong to this map.
	void erase(Element *p_element) {
		ERR_FAIL_NULL(p_element);
		RBNode *successor = p_element->next_ptr ? static_cast<RBNode *>(p_element->next_ptr) : _data._nil;
		_erase(p_element, successor, &_release);
		if (_data.size_cache == 0 && _data._root) {
			_free_root();
		}
	}

	bool erase(const K &p_key) {
		Element *element = find(p_key);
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

	// Inserts a default value for an absent key.
	V &operator[](const K &p_key) {
		Element *e = find(p_key);
		if (!e) {
			e = insert(p_key, V());
		}
		// A refused insertion leaves no value to refer to.
		CRASH_COND_MSG(!e, "RBMap could not insert the key.");
		return e->value();
	}

	const V &operator[](const K &p_key) const {
		CRASH_COND(!_data._root);
		const Element *e = find(p_key);
		CRASH_COND(!e);
		return e->value();
	}

	Element *front() const { return _node(_leftmost()); }

	Iterator begin() { return Iterator(front()); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator begin() const { return ConstIterator(front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }

	RBMap &operator=(const RBMap &p_map) {
		if (this != &p_map) {
			clear();
			_copy_from(p_map);
		}
		return *this;
	}

	RBMap() = default;
	RBMap(const RBMap &p_map) { _copy_from(p_map); }
	~RBMap() { clear(); }
};
