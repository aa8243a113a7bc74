#pragma once

// List: a doubly linked list whose elements keep their addresses until they are
// erased. An empty list is one null pointer: the header exists only while the
// list has elements. Not thread-safe.
//
// Each element records the header of the list that owns it, so erasing an
// element through another list is refused instead of corrupting both.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/comparator.h"

#include <cstdint>

template <typename T>
class List {
	struct _Data;

public:
	class Element {
		friend class List<T>;

		T value;
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		_Data *data = nullptr;

	public:
		template <typename V>
		Element(V &&p_value, Element *p_prev, _Data *p_data)
			: value(static_cast<V &&>(p_value)), prev_ptr(p_prev), data(p_data) {}

		T &get() { return value; }
		const T &get() const { return value; }
		Element *next() { return next_ptr; }
		const Element *next() const { return next_ptr; }
		Element *prev() { return prev_ptr; }
		const Element *prev() const { return prev_ptr; }
	};

	template <typename E, typename V>
	class IteratorBase {
		E *element;

	public:
		explicit IteratorBase(E *p_element) : element(p_element) {}
		V &operator*() const { return element->get(); }
		V *operator->() const { return &element->get(); }
		IteratorBase &operator++() {
			element = element->next();
			return *this;
		}
		bool operator==(const IteratorBase &p_other) const { return element == p_other.element; }
		bool operator!=(const IteratorBase &p_other) const { return element != p_other.element; }
	};
	using Iterator = IteratorBase<Element, T>;
	using ConstIterator = IteratorBase<const Element, const T>;

private:
	struct _Data {
		Element *first = nullptr;
		Element *last = nullptr;
		int size_cache = 0;

		void unlink(Element *p_I) {
			if (first == p_I) {
				first = p_I->next_ptr;
			}
			if (last == p_I) {
				last = p_I->prev_ptr;
			}
			if (p_I->prev_ptr) {
				p_I->prev_ptr->next_ptr = p_I->next_ptr;
			}
			if (p_I->next_ptr) {
				p_I->next_ptr->prev_ptr = p_I->prev_ptr;
			}
			p_I->next_ptr = nullptr;
			p_I->prev_ptr = nullptr;
		}

		bool erase(Element *p_I) {
			ERR_FAIL_NULL_V(p_I, false);
			ERR_FAIL_COND_V(p_I->data != this, false);
			unlink(p_I);
			memdelete(p_I);
			size_cache--;
			return true;
		}
	};

	_Data *_data = nullptr;

	bool _ensure_data() {
		if (!_data) {
			_data = memnew(_Data);
		}
		return _data != nullptr;
	}

	template <typename V>
	Element *_push_back(V &&p_value);
	template <typename V>
	Element *_push_front(V &&p_value);

	template <typename C>
	static Element *_merge(Element *p_a, Element *p_b, C &p_less);
	template <typename C>
	static Element *_sort_run(Element *&r_cursor, int p_count, C &p_less);

public:
	int size() const { return _data ? _data->size_cache : 0; }
	bool is_empty() const { return size() == 0; }

	Element *front() { return _data ? _data->first : nullptr; }
	const Element *front() const { return _data ? _data->first : nullptr; }
	Element *back() { return _data ? _data->last : nullptr; }
	const Element *back() const { return _data ? _data->last : nullptr; }

	// The new element, or null when memory ran out (already reported; the list is unchanged).
	Element *push_back(const T &p_value) { return _push_back(p_value); }
	Element *push_back(T &&p_value) { return _push_back(static_cast<T &&>(p_value)); }
	Element *push_front(const T &p_value) { return _push_front(p_value); }
	Element *push_front(T &&p_value) { return _push_front(static_cast<T &&>(p_value)); }
	void pop_front() {
		if (_data) {
			erase(_data->first);
		}
	}
	void pop_back() {
		if (_data) {
			erase(_data->last);
		}
	}

	// False, without a message, for null or when the list is empty; an element of
	// another list is reported and refused.
	bool erase(Element *p_I);
	// Erases the first element equal to p_value.
	bool erase(const T &p_value) { return erase(find(p_value)); }
	Element *find(const T &p_value);
	void clear() {
		while (_data && _data->first) {
			erase(_data->first);
		}
	}

	T &get(int p_index);
	const T &get(int p_index) const { return const_cast<List *>(this)->get(p_index); }

	void move_to_front(Element *p_I);

	// Stable merge sort; C answers whether its first argument orders before its second.
	template <typename C>
	void sort_custom();
	void sort() { sort_custom<Comparator<T>>(); }

	Iterator begin() { return Iterator(front()); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator begin() const { return ConstIterator(front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }

	List() = default;
	List(const List &p_from) {
		for (const T &value : p_from) {
			push_back(value);
		}
	}
	List &operator=(const List &p_from) {
		if (this != &p_from) {
			clear();
			for (const T &value : p_from) {
				push_back(value);
			}
		}
		return *this;
	}
	~List();
};

template <typename T>
template <typename V>
typename List<T>::Element *List<T>::_push_back(V &&p_value) {
	if (!_ensure_data()) {
		return nullptr;
	}
	Element *n = memnew(Element(static_cast<V &&>(p_value), _data->last, _data));
	if (!n) {
		if (!_data->first) {
			memdelete(_data);
			_data = nullptr;
		}
		return nullptr;
	}
	if (_data->last) {
		_data->last->next_ptr = n;
	}
	_data->last = n;
	if (!_data->first) {
		_data->first = n;
	}
	_data->size_cache++;
	return n;
}

template <typename T>
template <typename V>
typename List<T>::Element *List<T>::_push_front(V &&p_value) {
	if (!_ensure_data()) {
		return nullptr;
	}
	Element *n = memnew(Element(static_cast<V &&>(p_value), nullptr, _data));
	if (!n) {
		if (!_data->first) {
			memdelete(_data);
			_data = nullptr;
		}
		return nullptr;
	}
	n->next_ptr = _data->first;
	if (_data->first) {
		_data->first->prev_ptr = n;
	}
	_data->first = n;
	if (!_data->last) {
		_data->last = n;
	}
	_data->size_cache++;
	return n;
}

template <typename T>
bool List<T>::erase(Element *p_I) {
	if (!_data || !p_I) {
		return false;
	}
	const bool erased = _data->erase(p_I);
	if (_data->size_cache == 0) {
		memdelete(_data);
		_data = nullptr;
	}
	return erased;
}

template <typename T>
typename List<T>::Element *List<T>::find(const T &p_value) {
	for (Element *e = front(); e; e = e->next_ptr) {
		if (e->value == p_value) {
			return e;
		}
	}
	return nullptr;
}

template <typename T>
T &List<T>::get(int p_index) {
	CRASH_BAD_INDEX(p_index, size());
	Element *e = _data->first;
	for (int i = 0; i < p_index; i++) {
		e = e->next_ptr;
	}
	return e->value;
}

template <typename T>
void List<T>::move_to_front(Element *p_I) {
	ERR_FAIL_NULL(p_I);
	ERR_FAIL_COND(p_I->data != _data);
	if (_data->first == p_I) {
		return;
	}
	_data->unlink(p_I);
	p_I->next_ptr = _data->first;
	_data->first->prev_ptr = p_I;
	_data->first = p_I;
}

template <typename T>
template <typename C>
typename List<T>::Element *List<T>::_merge(Element *p_a, Element *p_b, C &p_less) {
	Element *head = nullptr;
	Element **tail = &head;
	while (p_a && p_b) {
		// Ties take the earlier run first: that keeps the sort stable.
		Element *&taken = p_less(p_b->value, p_a->value) ? p_b : p_a;
		*tail = taken;
		tail = &taken->next_ptr;
		taken = taken->next_ptr;
	}
	*tail = p_a ? p_a : p_b;
	return head;
}

template <typename T>
template <typename C>
typename List<T>::Element *List<T>::_sort_run(Element *&r_cursor, int p_count, C &p_less) {
	if (p_count == 1) {
		Element *single = r_cursor;
		r_cursor = r_cursor->next_ptr;
		single->next_ptr = nullptr;
		return single;
	}
	const int half = p_count / 2;
	Element *a = _sort_run(r_cursor, half, p_less);
	Element *b = _sort_run(r_cursor, p_count - half, p_less);
	return _merge(a, b, p_less);
}

template <typename T>
template <typename C>
void List<T>::sort_custom() {
	if (size() < 2) {
		return;
	}
	C less;
	Element *cursor = _data->first;
	Element *sorted = _sort_run(cursor, _data->size_cache, less);
	Element *prev = nullptr;
	for (Element *e = sorted; e; e = e->next_ptr) {
		e->prev_ptr = prev;
		prev = e;
	}
	_data->first = sorted;
	_data->last = prev;
}

template <typename T>
List<T>::~List() {
	clear();
	if (_data) {
		ERR_FAIL_COND(_data->size_cache);
		memdelete(_data);
	}
}
