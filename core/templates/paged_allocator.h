#pragma once

// A pool of objects of one type, carved from pages of page_size objects, with
// a stack of free slots: allocation and release are a counter step and one
// pointer move. Pages are only added, never returned, until _reset or
// destruction; freed slots are reused last-freed-first.
//
// The plain variant is not thread-safe (its user locks around it); with
// thread_safe set every operation runs under the pool's own spin lock.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/os/spin_lock.h"
#include "core/templates/raw_array.h"

#include <cstdint>
#include <cstring>

template <typename T, bool thread_safe = false, uint32_t default_page_size = 4096>
class PagedAllocator {
	static_assert(default_page_size != 0 && (default_page_size & (default_page_size - 1)) == 0);

	// Spin lock of the thread-safe variant; a no-op otherwise.
	class Guard {
		const SpinLock *lock;

	public:
		explicit Guard(const SpinLock *p_lock) : lock(thread_safe ? p_lock : nullptr) {
			if (lock) {
				lock->lock();
			}
		}
		~Guard() {
			if (lock) {
				lock->unlock();
			}
		}
		Guard(const Guard &) = delete;
		Guard &operator=(const Guard &) = delete;
	};

	T **page_pool = nullptr;
	T ***available_pool = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t allocs_available = 0;
	uint32_t page_shift = 0;
	uint32_t page_mask = 0;
	uint32_t page_size = 0;
	SpinLock spin_lock;

	T *&_stack_slot(uint32_t p_position) { return available_pool[p_position >> page_shift][p_position & page_mask]; }
	bool _add_page();
	static void _type_name(char *r_buffer, size_t p_capacity);

public:
	void configure(uint32_t p_page_size);

	// A constructed object, or null when memory ran out (already reported).
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		Guard guard(&spin_lock);
		if (allocs_available == 0 && !_add_page()) {
			return nullptr;
		}
		allocs_available--;
		T *slot = _stack_slot(allocs_available);
		return memnew_placement(slot, T(static_cast<Args &&>(p_args)...));
	}

	void free(T *p_mem);

	// Frees every page; refused while objects are in use unless p_allow_unfreed.
	void _reset(bool p_allow_unfreed);

	uint32_t get_pages_allocated() const { return pages_allocated; }
	uint32_t get_allocs_available() const { return allocs_available; }
	uint32_t get_page_size() const { return page_size; }

	PagedAllocator() { configure(default_page_size); }
	~PagedAllocator();
	PagedAllocator(const PagedAllocator &) = delete;
	PagedAllocator &operator=(const PagedAllocator &) = delete;
};

template <typename T, bool thread_safe, uint32_t default_page_size>
void PagedAllocator<T, thread_safe, default_page_size>::configure(uint32_t p_page_size) {
	Guard guard(&spin_lock);
	ERR_FAIL_COND(page_pool != nullptr);
	ERR_FAIL_COND(p_page_size == 0);
	// The free-slot stack is indexed by shift and mask: only powers of two work.
	ERR_FAIL_COND((p_page_size & (p_page_size - 1)) != 0);
	page_size = p_page_size;
	page_mask = p_page_size - 1;
	page_shift = 0;
	while ((uint32_t(1) << page_shift) != p_page_size) {
		page_shift++;
	}
}

template <typename T, bool thread_safe, uint32_t default_page_size>
bool PagedAllocator<T, thread_safe, default_page_size>::_add_page() {
	// The stack depth is 32-bit: refuse a page that would overflow it.
	if (uint64_t(pages_allocated) * page_size + page_size > UINT32_MAX) {
		ERR_PRINT("PagedAllocator page count limit reached.");
		return false;
	}
	const size_t new_count = size_t(pages_allocated) + 1;
	if (!realloc_array(page_pool, new_count) || !realloc_array(available_pool, new_count)) {
		return false;
	}
	T *page = static_cast<T *>(Memory::alloc_static(size_t(page_size) * sizeof(T)));
	T **slots = page ? static_cast<T **>(Memory::alloc_static(size_t(page_size) * sizeof(T *))) : nullptr;
	if (!slots) {
		if (page) {
			Memory::free_static(page);
		}
		return false;
	}
	page_pool[pages_allocated] = page;
	available_pool[pages_allocated] = slots;
	pages_allocated++;
	for (uint32_t i = 0; i < page_size; i++) {
		_stack_slot(i) = &page[i];
	}
	allocs_available += page_size;
	return true;
}

template <typename T, bool thread_safe, uint32_t default_page_size>
void PagedAllocator<T, thread_safe, default_page_size>::free(T *p_mem) {
	Guard guard(&spin_lock);
	ERR_FAIL_NULL(p_mem);
	// More releases than allocations would write past the free-slot stack.
	ERR_FAIL_COND(uint64_t(allocs_available) >= uint64_t(pages_allocated) * page_size);
	p_mem->~T();
	_stack_slot(allocs_available) = p_mem;
	allocs_available++;
}

template <typename T, bool thread_safe, uint32_t default_page_size>
void PagedAllocator<T, thread_safe, default_page_size>::_reset(bool p_allow_unfreed) {
	Guard guard(&spin_lock);
	if (!p_allow_unfreed) {
		ERR_FAIL_COND(allocs_available < pages_allocated * page_size);
	}
	for (uint32_t i = 0; i < pages_allocated; i++) {
		Memory::free_static(page_pool[i]);
		Memory::free_static(available_pool[i]);
	}
	if (page_pool) {
		Memory::free_static(page_pool);
	}
	if (available_pool) {
		Memory::free_static(available_pool);
	}
	page_pool = nullptr;
	available_pool = nullptr;
	pages_allocated = 0;
	allocs_available = 0;
}

// Writes this build's spelling of T's name, taken from the compiler's
// description of this function, into r_buffer.
template <typename T, bool thread_safe, uint32_t default_page_size>
void PagedAllocator<T, thread_safe, default_page_size>::_type_name(char *r_buffer, size_t p_capacity) {
	const char *text = __PRETTY_FUNCTION__;
	const char *start = text;
	for (const char *c = text; *c; c++) {
		if (c[0] == 'T' && c[1] == ' ' && c[2] == '=' && c[3] == ' ') {
			start = c + 4;
			break;
		}
	}
	size_t length = 0;
	int depth = 0;
	for (const char *c = start; *c && length + 1 < p_capacity; c++) {
		depth += *c == '<' ? 1 : (*c == '>' ? -1 : 0);
		if (depth == 0 && (*c == ';' || *c == ']' || *c == ',')) {
			break;
		}
		r_buffer[length++] = *c;
	}
	r_buffer[length] = 0;
}

template <typename T, bool thread_safe, uint32_t default_page_size>
PagedAllocator<T, thread_safe, default_page_size>::~PagedAllocator() {
	if (allocs_available < pages_allocated * page_size) {
		static constexpr char PREFIX[] = "Pages in use exist at exit in PagedAllocator: ";
		char message[256];
		memcpy(message, PREFIX, sizeof(PREFIX));
		_type_name(message + sizeof(PREFIX) - 1, sizeof(message) - sizeof(PREFIX) + 1);
		ERR_PRINT(message);
		return;
	}
	_reset(false);
}
