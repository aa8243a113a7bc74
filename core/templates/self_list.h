#pragma once

// An intrusive list link and the doubly linked list made of such links.
//
// An object carries one `SelfList<T>` per list it can belong to; joining or leaving
// a list allocates nothing and cannot fail for lack of memory. A link is on at most
// one list at a time, exactly when its `_root` is set, and leaves that list when it
// is destroyed, so objects drop out of their lists simply by being deleted.
// A `SelfList<T>::List` owns nothing: its owner empties it before destroying it.
// Neither is synchronised; a list reached from several threads is guarded by its
// owner's lock.

#include "core/error/error_macros.h"

template <typename T>
class SelfList {
public:
	class List {
		SelfList<T> *_first = nullptr;
		SelfList<T> *_last = nullptr;

	public:
		// Puts the link at the head; refused while it is on any list.
		void add(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root);
			p_elem->_root = this;
			p_elem->_next = _first;
			p_elem->_prev = nullptr;
			if (_first) {
				_first->_prev = p_elem;
			} else {
				_last = p_elem;
			}
			_first = p_elem;
		}

		// Puts the link at the tail; refused while it is on any list.
		void add_last(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root);
			p_elem->_root = this;
			p_elem->_next = nullptr;
			p_elem->_prev = _last;
			if (_last) {
				_last->_next = p_elem;
			} else {
				_first = p_elem;
			}
			_last = p_elem;
		}

		// Takes the link off this list; refused when it is on another list or none.
		void remove(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root != this);
			if (p_elem->_next) {
				p_elem->_next->_prev = p_elem->_prev;
			}
			if (p_elem->_prev) {
				p_elem->_prev->_next = p_elem->_next;
			}
			if (_first == p_elem) {
				_first = p_elem->_next;
			}
			if (_last == p_elem) {
				_last = p_elem->_prev;
			}
			p_elem->_next = nullptr;
			p_elem->_prev = nullptr;
			p_elem->_root = nullptr;
		}

		SelfList<T> *first() { return _first; }
		const SelfList<T> *first() const { return _first; }
		SelfList<T> *last() { return _last; }
		const SelfList<T> *last() const { return _last; }

		List() = default;
		List(const List &) = delete;
		List &operator=(const List &) = delete;
	};

private:
	List *_root = nullptr;
	T *_self;
	SelfList<T> *_next = nullptr;
	SelfList<T> *_prev = nullptr;

public:
	bool in_list() const { return _root != nullptr; }
	// Takes the link off its list, if it is on one.
	void remove_from_list() {
		if (_root) {
			_root->remove(this);
		}
	}

	SelfList<T> *next() { return _next; }
	const SelfList<T> *next() const { return _next; }
	SelfList<T> *prev() { return _prev; }
	const SelfList<T> *prev() const { return _prev; }
	T *self() const { return _self; }

	explicit SelfList(T *p_self) : _self(p_self) {}
	SelfList(const SelfList &) = delete;
	SelfList &operator=(const SelfList &) = delete;

	~SelfList() { remove_from_list(); }
};
