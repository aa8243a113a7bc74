#pragma once

// An ordered map: an RBTree whose elements each hold one key and its value, also
// chained in key order, so front, next and prev cost no tree walk. Ordering,
// element lifetime, allocation and thread-safety are RBTree's.

#include "core/error/error_macros.h"
#include "core/templates/comparator.h"
#include "core/templates/hash_map.h"
#include "core/templates/rb_tree.h"

template <typename K, typename V>
class RBMapElement : public RBChainNode<RBMapElement<K, V>> {
	KeyValue<K, V> pair;

public:
	const K &key() const { return pair.key; }
	V &value() { return pair.value; }
	const V &value() const { return pair.value; }
	KeyValue<K, V> &key_value() { return pair; }
	const KeyValue<K, V> &key_value() const { return pair; }

	RBMapElement() : pair(K(), V()) {}
	RBMapElement(const K &p_key, const V &p_value) : pair(p_key, p_value) {}
};

template <typename K, typename V, typename C = Comparator<K>, typename A = DefaultAllocator>
class RBMap : public RBTree<RBMapElement<K, V>, K, C, A> {
	using Tree = RBTree<RBMapElement<K, V>, K, C, A>;
	using Tree::_data;

public:
	using Element = RBMapElement<K, V>;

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

	// The element with the greatest key that does not order after p_key, or null.
	Element *find_at_or_below(const K &p_key) const {
		if (!_data._root || _data._root->left == _data._nil) {
			return nullptr;
		}
		RBNode *last_node = nullptr;
		if (Element *e = this->_search(p_key, &last_node)) {
			return e;
		}
		Element *last = Tree::_node(last_node);
		return C()(last->key(), p_key) ? last : last->prev();
	}

	// Adds the pair, or gives an existing key the new value in its own element.
	// Null when memory ran out (the allocator has reported it); the map is then unchanged.
	Element *insert(const K &p_key, const V &p_value) {
		bool found = false;
		Element *e = this->_insert(&found, p_key, p_key, p_value);
		if (found) {
			e->value() = p_value;
		}
		return e;
	}

	// Inserts a default value for an absent key.
	V &operator[](const K &p_key) {
		Element *e = this->find(p_key);
		if (!e) {
			e = insert(p_key, V());
		}
		// A refused insertion leaves no value to refer to.
		CRASH_COND_MSG(!e, "RBMap could not insert the key.");
		return e->value();
	}

	const V &operator[](const K &p_key) const {
		CRASH_COND(!_data._root);
		const Element *e = this->find(p_key);
		CRASH_COND(!e);
		return e->value();
	}

	Iterator begin() { return Iterator(this->front()); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator begin() const { return ConstIterator(this->front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }
};
