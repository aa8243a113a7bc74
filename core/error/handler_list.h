#pragma once

// HandlerList: the one mechanism behind the error-handler and print-handler
// lists. Records belong to whoever registers them (each has a `next` pointer);
// the list links them in place and never allocates or frees one.
//
// One rule for both lists: a record is linked at most once. Adding a record that
// is already linked moves it to the head. Records are called most recently added
// first. Every change and every walk holds the global lock, which is recursive,
// so a handler may add or remove handlers, report or print on its own thread.

#include "core/os/mutex.h"

template <typename Record>
class HandlerList {
	Record *head = nullptr;

	// Unlinks p_record; the caller holds the global lock.
	bool _unlink(const Record *p_record) {
		Record **link = &head;
		while (*link && *link != p_record) {
			link = &(*link)->next;
		}
		if (*link == nullptr) {
			return false;
		}
		*link = (*link)->next;
		return true;
	}

public:
	void add(Record *p_record) {
		MutexLock lock(get_global_lock());
		_unlink(p_record);
		p_record->next = head;
		head = p_record;
	}

	// False when the record is not linked.
	bool remove(const Record *p_record) {
		MutexLock lock(get_global_lock());
		return _unlink(p_record);
	}

	// Calls p_call with every record, most recently added first.
	template <typename Call>
	void call_each(Call &&p_call) {
		MutexLock lock(get_global_lock());
		for (Record *record = head; record; record = record->next) {
			p_call(*record);
		}
	}
};
