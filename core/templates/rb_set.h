#pragma once

// An ordered set: an RBTree whose elements each hold one value, also chained in
// order, so front, next and prev cost no tree walk. Ordering, element lifetime,
// allocation and thread-safety are RBTree's.

#include "core/templates/comparator.h"
#include "core/templates/rb_tree.h"

template <typename T>
class RBSetElement : public RBChainNode<RBSetElement<T>> {
	template <typename, typename, typename, typename>
	friend class RBTree;

	T value;

	const T &key() const { return value; }

public:
	const T &get() const { return value; }

	RBSetElement() = default;
	explicit RBSetElement(const T &p_value) : value(p_value) {}
};

template <typename T, typename C = Comparator<T>, typename A = DefaultAllocator>
class RBSet : public RBTree<RBSetElement<T>, T, C, A> {
public:
	using Element = RBSetElement<T>;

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

	// The element holding p_value: the existing one, else a new one. Null when
	// memory ran out (the allocator has reported it); the set is then unchanged.
	Element *insert(const T &p_value) { return this->_insert(nullptr, p_value, p_value); }

	ConstIterator begin() const { return ConstIterator(this->front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }
};
