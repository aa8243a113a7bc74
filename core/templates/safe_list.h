#pragma once

// A singly linked list that one thread may change while other threads walk it,
// without a lock.
//
// New elements go to the front. An erased element is unlinked at once, but its node
// (and whatever its deletion function frees) is buried on a retired list and only
// deleted by a `purge_retired` that finds no iterator alive, so a walker standing on
// an erased node can always step on.
//
// Thread safety: any number of threads may iterate and insert at once; erasing is
// done by one thread at a time. Every iterator object counts as a walker for as long
// as it exists; no iterator may outlive the list.

#include "core/os/memory.h"

#include <atomic>
#include <cstdint>

template <typename T>
class SafeList {
public:
	// Runs when an erased element's node is finally deleted.
	using DeletionFunction = void (*)(T p_value);

private:
	struct SafeListNode {
		std::atomic<SafeListNode *> next = nullptr;
		std::atomic<SafeListNode *> retired_next = nullptr;
		DeletionFunction deletion_fn = nullptr;
		T val;

		explicit SafeListNode(const T &p_value) : val(p_value) {}
	};

	std::atomic<SafeListNode *> head = nullptr;
	std::atomic<SafeListNode *> retired_head = nullptr;
	std::atomic<uint32_t> active_iterator_count = 0;

	bool _contains(const SafeListNode *p_node) const {
		for (SafeListNode *node = head.load(); node; node = node->next.load()) {
			if (node == p_node) {
				return true;
			}
		}
		return false;
	}

	void _unlink(SafeListNode *p_node) {
		while (true) {
			SafeListNode *first = head.load();
			for (SafeListNode *node = first; node; node = node->next.load()) {
				if (node->next.load() == p_node) {
					node->next.exchange(p_node->next.load());
					return;
				}
			}
			// No predecessor: the node is the head, unless an insertion just put
			// another node in front of it.
			if (head.compare_exchange_strong(first, p_node->next.load())) {
				return;
			}
		}
	}

	void _bury(SafeListNode *p_node) {
		SafeListNode *retired = retired_head.load();
		do {
			p_node->retired_next.store(retired);
		} while (!retired_head.compare_exchange_weak(retired, p_node));
	}

	static void _delete_node(SafeListNode *p_node) {
		if (p_node->deletion_fn) {
			p_node->deletion_fn(p_node->val);
		}
		memdelete(p_node);
	}

public:
	class Iterator {
		friend class SafeList;

		SafeListNode *cursor = nullptr;
		SafeList *list = nullptr;

		// The walker count rises before the cursor is read, so a purge that sees no
		// walker cannot free a node this iterator is about to reach.
		Iterator(SafeList *p_list, const std::atomic<SafeListNode *> *p_start) : list(p_list) {
			list->active_iterator_count.fetch_add(1);
			cursor = p_start ? p_start->load() : nullptr;
		}

	public:
		Iterator(const Iterator &p_other) : cursor(p_other.cursor), list(p_other.list) {
			list->active_iterator_count.fetch_add(1);
		}

		Iterator &operator=(const Iterator &p_other) {
			if (list != p_other.list) {
				p_other.list->active_iterator_count.fetch_add(1);
				list->active_iterator_count.fetch_sub(1);
				list = p_other.list;
			}
			cursor = p_other.cursor;
			return *this;
		}

		~Iterator() { list->active_iterator_count.fetch_sub(1); }

		T &operator*() const { return cursor->val; }
		T *operator->() const { return &cursor->val; }

		Iterator &operator++() {
			cursor = cursor->next.load();
			return *this;
		}

		bool operator==(const Iterator &p_other) const { return cursor == p_other.cursor; }
		bool is_valid() const { return cursor != nullptr; }
	};

	Iterator begin() { return Iterator(this, &head); }
	Iterator end() { return Iterator(this, nullptr); }

	// Iterator at the first (most recently inserted) element equal to p_value, or end.
	Iterator find(const T &p_value) {
		Iterator it = begin();
		while (it.is_valid() && !(*it == p_value)) {
			++it;
		}
		return it;
	}

	void insert(const T &p_value) {
		SafeListNode *node = memnew(SafeListNode(p_value));
		ERR_FAIL_NULL(node);
		SafeListNode *first = head.load();
		do {
			node->next.store(first);
		} while (!head.compare_exchange_weak(first, node));
	}

	// Unlinks the element and buries its node; nothing when it is no longer listed.
	void erase(const Iterator &p_iterator) {
		SafeListNode *node = p_iterator.cursor;
		if (!node || !_contains(node)) {
			return;
		}
		_unlink(node);
		_bury(node);
	}

	// Erases the first element equal to p_value, running p_deletion_fn on it when its
	// node is deleted; nothing when the value is not listed.
	void erase(const T &p_value, DeletionFunction p_deletion_fn) {
		Iterator it = find(p_value);
		if (!it.is_valid()) {
			return;
		}
		it.cursor->deletion_fn = p_deletion_fn;
		erase(it);
	}

	// Deletes every buried node if no iterator exists; false (and nothing deleted)
	// otherwise.
	bool purge_retired() {
		SafeListNode *retired = retired_head.load();
		do {
			if (active_iterator_count.load() != 0) {
				return false;
			}
		} while (!retired_head.compare_exchange_weak(retired, nullptr));
		while (retired) {
			SafeListNode *next = retired->retired_next.load();
			_delete_node(retired);
			retired = next;
		}
		return true;
	}

	SafeList() = default;
	SafeList(const SafeList &) = delete;
	SafeList &operator=(const SafeList &) = delete;

	// Deletes the buried and the listed nodes; deletion functions run for the buried.
	~SafeList() {
		purge_retired();
		SafeListNode *node = head.load();
		while (node) {
			SafeListNode *next = node->next.load();
			_delete_node(node);
			node = next;
		}
	}
};
