#pragma once

// A growable array of plain values stored in fixed-size pages borrowed from a
// shared page pool.
//
// Appending never moves existing elements; two arrays over one pool merge by
// handing pages over instead of copying; emptying an array returns its pages to
// the pool, which keeps them for the next user until it is destroyed, so after
// warm-up filling and clearing arrays allocates nothing. Elements are written by
// copying and vacated without a destructor call, hence plain values only.
//
// Thread safety: an array belongs to one thread at a time. Its pool may be shared by
// arrays on many threads: taking and returning pages are serialised by the pool's
// spin lock. A pool must outlive its arrays, and every array must be cleared or
// reset before the pool is destroyed.

#include "core/os/memory.h"
#include "core/os/spin_lock.h"
#include "core/templates/raw_array.h"

#include <cstdint>
#include <type_traits>

template <typename T>
class PagedArrayPool {
	T **all_pages = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t *free_page_ids = nullptr;
	uint32_t pages_available = 0;
	uint32_t page_size = 4096;
	SpinLock spin_lock;

	// Adds one page to the pool and the stack of free pages (lock held). False when
	// memory ran out; the pool is unchanged then.
	bool _add_page() {
		const uint32_t count = pages_allocated + 1;
		if (!realloc_array(all_pages, count) || !realloc_array(free_page_ids, count)) {
			return false;
		}
		T *page = static_cast<T *>(Memory::alloc_static(sizeof(T) * page_size));
		if (!page) {
			return false;
		}
		all_pages[pages_allocated] = page;
		free_page_ids[0] = pages_allocated;
		pages_allocated = count;
		pages_available = 1;
		return true;
	}

public:
	static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

	// Elements per page; a power of two.
	uint32_t get_page_size() const { return page_size; }
	uint32_t get_pages_allocated() const { return pages_allocated; }
	uint32_t get_pages_available() const { return pages_available; }

	// Sets the number of elements per page; refused once the pool has pages, and for
	// a size that is not a power of two.
	void configure(uint32_t p_page_size) {
		ERR_FAIL_COND(pages_allocated > 0);
		ERR_FAIL_COND(p_page_size == 0 || (p_page_size & (p_page_size - 1)) != 0);
		page_size = p_page_size;
	}

	// A free page and its id in r_page_id; null when memory ran out.
	T *take_page(uint32_t &r_page_id) {
		spin_lock.lock();
		if (pages_available == 0 && !_add_page()) {
			spin_lock.unlock();
			return nullptr;
		}
		pages_available--;
		r_page_id = free_page_ids[pages_available];
		T *page = all_pages[r_page_id];
		spin_lock.unlock();
		return page;
	}

	void return_page(uint32_t p_page_id) {
		spin_lock.lock();
		free_page_ids[pages_available] = p_page_id;
		pages_available++;
		spin_lock.unlock();
	}

	PagedArrayPool() = default;
	PagedArrayPool(const PagedArrayPool &) = delete;
	PagedArrayPool &operator=(const PagedArrayPool &) = delete;

	// Frees the pool. Pages still in use are reported and left to the arrays that
	// hold them; the free pages and the pool's own arrays are freed all the same.
	~PagedArrayPool() {
		if (pages_available < pages_allocated) {
			err_print_error_with_message(FUNCTION_STR, __FILE__, __LINE__,
										 "Condition \"pages_available < pages_allocated\" is true.",
										 "Pages in use exist at exit in PagedArrayPool");
		}
		for (uint32_t i = 0; i < pages_available; i++) {
			Memory::free_static(all_pages[free_page_ids[i]]);
		}
		if (all_pages) {
			Memory::free_static(all_pages);
		}
		if (free_page_ids) {
			Memory::free_static(free_page_ids);
		}
	}
};

template <typename T>
class PagedArray {
	PagedArrayPool<T> *page_pool = nullptr;
	T **pages = nullptr;
	uint32_t *pool_ids = nullptr;
	uint32_t max_pages_used = 0;
	uint32_t page_shift = 0;
	uint32_t page_mask = 0;
	uint64_t count = 0;

	uint32_t _pages_in_use() const { return count == 0 ? 0 : uint32_t(((count - 1) >> page_shift) + 1); }

	// Makes room for at least p_entries page entries, doubling the capacity. False
	// when memory ran out; the arrays stay as they were.
	bool _reserve_pages(uint32_t p_entries) {
		if (p_entries <= max_pages_used) {
			return true;
		}
		uint32_t new_max = max_pages_used == 0 ? 1 : max_pages_used;
		while (new_max < p_entries) {
			new_max *= 2;
		}
		if (!realloc_array(pages, new_max) || !realloc_array(pool_ids, new_max)) {
			return false;
		}
		max_pages_used = new_max;
		return true;
	}

	void _append_page(T *p_page, uint32_t p_pool_id) {
		const uint32_t index = _pages_in_use();
		pages[index] = p_page;
		pool_ids[index] = p_pool_id;
	}

	T &_element(uint64_t p_index) const { return pages[p_index >> page_shift][p_index & page_mask]; }

public:
	// Binds the array to its pool; refused once the array has had pages.
	void set_page_pool(PagedArrayPool<T> *p_page_pool) {
		ERR_FAIL_COND(max_pages_used > 0);
		ERR_FAIL_NULL(p_page_pool);
		page_pool = p_page_pool;
		const uint32_t page_size = p_page_pool->get_page_size();
		page_mask = page_size - 1;
		page_shift = uint32_t(__builtin_ctz(page_size));
	}

	uint64_t size() const { return count; }
	bool is_empty() const { return count == 0; }

	const T &operator[](uint64_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return _element(p_index);
	}

	T &operator[](uint64_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return _element(p_index);
	}

	void push_back(const T &p_value) {
		if ((count & page_mask) == 0) {
			const uint32_t page_index = _pages_in_use();
			if (page_index + 1 > max_pages_used) {
				ERR_FAIL_NULL(page_pool);
				if (!_reserve_pages(page_index + 1)) {
					return;
				}
			}
			uint32_t pool_id = 0;
			T *page = page_pool->take_page(pool_id);
			if (!page) {
				return;
			}
			pages[page_index] = page;
			pool_ids[page_index] = pool_id;
		}
		memnew_placement(&_element(count), T(p_value));
		count++;
	}

	void pop_back() {
		ERR_FAIL_COND(count == 0);
		// The last element alone in its page: the page goes back to the pool.
		if (((count - 1) & page_mask) == 0) {
			page_pool->return_page(pool_ids[(count - 1) >> page_shift]);
		}
		count--;
	}

	// Moves the last element into the index, then drops the last element.
	void remove_at_unordered(uint64_t p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		_element(p_index) = _element(count - 1);
		pop_back();
	}

	// Moves every element of p_array into this array, handing pages over rather than
	// copying; order is not kept and p_array ends empty. Both must share one pool.
	void merge_unordered(PagedArray<T> &p_array) {
		ERR_FAIL_COND(page_pool != p_array.page_pool);
		ERR_FAIL_COND(&p_array == this);
		const uint64_t page_size = uint64_t(page_mask) + 1;
		const uint64_t remainder = count & page_mask;
		const uint32_t incoming_pages = p_array._pages_in_use();
		// All page entries are reserved first, so that nothing moves unless all can.
		if (!_reserve_pages(_pages_in_use() + incoming_pages)) {
			return;
		}

		// Set the partly filled last page aside so that this array ends on a page boundary.
		T *remainder_page = nullptr;
		uint32_t remainder_id = 0;
		if (remainder != 0) {
			remainder_page = pages[count >> page_shift];
			remainder_id = pool_ids[count >> page_shift];
			count -= remainder;
		}

		for (uint32_t i = 0; i < incoming_pages; i++) {
			const uint32_t page_index = _pages_in_use();
			pages[page_index] = p_array.pages[i];
			pool_ids[page_index] = p_array.pool_ids[i];
			const uint64_t moved = p_array.count < page_size ? p_array.count : page_size;
			count += moved;
			p_array.count -= moved;
		}

		if (remainder_page) {
			_merge_remainder(remainder_page, remainder_id, remainder);
		}
	}

	// Returns every page in use to the pool; the page arrays keep their capacity.
	void clear() {
		const uint32_t pages_in_use = _pages_in_use();
		for (uint32_t i = 0; i < pages_in_use; i++) {
			page_pool->return_page(pool_ids[i]);
		}
		count = 0;
	}

	// As clear, and frees the page arrays, which lets the array be bound again.
	void reset() {
		clear();
		if (pages) {
			Memory::free_static(pages);
		}
		if (pool_ids) {
			Memory::free_static(pool_ids);
		}
		pages = nullptr;
		pool_ids = nullptr;
		max_pages_used = 0;
	}

	PagedArray() = default;
	PagedArray(const PagedArray &) = delete;
	PagedArray &operator=(const PagedArray &) = delete;
	~PagedArray() { reset(); }

private:
	// Puts back the r elements of the page set aside by merge_unordered: first into
	// the free room of the last page, then, if any are left, as a new last page.
	void _merge_remainder(T *p_page, uint32_t p_page_id, uint64_t p_remainder) {
		const uint64_t page_size = uint64_t(page_mask) + 1;
		const uint64_t filled = count & page_mask;
		if (filled != 0) {
			const uint64_t room = page_size - filled;
			const uint64_t moved = room < p_remainder ? room : p_remainder;
			T *last_page = pages[count >> page_shift];
			for (uint64_t i = 0; i < moved; i++) {
				last_page[filled + i] = p_page[p_remainder - moved + i];
			}
			count += moved;
			if (moved == p_remainder) {
				page_pool->return_page(p_page_id);
				return;
			}
			p_remainder -= moved;
		}
		_append_page(p_page, p_page_id);
		count += p_remainder;
	}
};
