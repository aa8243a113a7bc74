#pragma once

// An array of values kept grouped by a small integer bin: all elements of one bin
// form one contiguous run, the highest bin at the front and bin 0 at the back, so an
// element changes bin by one swap per bin crossed and no run is ever shifted.
//
// Bin b runs from bin_ends[b + 1] + 1 to bin_ends[b]; the highest bin from 0 to its
// end. An empty bin other than the highest has the end of the bin above it; the
// highest bin is dropped rather than left empty. Subclasses learn every new index of
// an element through `_index_changed`, to keep back-references up to date.
//
// The elements live in a paged array that the owner binds to a page pool before use.
// Not synchronised.

#include "core/templates/local_vector.h"
#include "core/templates/paged_array.h"

#include <cstdint>

template <typename T>
class BinSortedArray {
	PagedArray<T> array;
	LocalVector<uint64_t> bin_ends;

	void _swap(uint64_t p_a, uint64_t p_b) {
		const T value = array[p_a];
		array[p_a] = array[p_b];
		array[p_b] = value;
		_index_changed(array[p_a], p_a);
		_index_changed(array[p_b], p_b);
	}

	uint64_t _highest_bin() const { return bin_ends.size() - 1; }

	uint64_t _move_up(uint64_t p_idx, uint64_t p_bin, uint64_t p_to_bin) {
		while (p_bin < p_to_bin) {
			uint64_t first;
			if (p_bin == _highest_bin()) {
				bin_ends.push_back(0);
				first = 0;
			} else {
				first = ++bin_ends[p_bin + 1];
			}
			if (first != p_idx) {
				_swap(p_idx, first);
			}
			p_idx = first;
			p_bin++;
		}
		return p_idx;
	}

	uint64_t _move_down(uint64_t p_idx, uint64_t p_bin, uint64_t p_to_bin) {
		while (p_bin > p_to_bin) {
			const uint64_t last = bin_ends[p_bin];
			if (last != p_idx) {
				_swap(p_idx, last);
			}
			if (p_bin == _highest_bin() && bin_ends[p_bin] == 0) {
				bin_ends.resize(bin_ends.size() - 1);
			} else {
				bin_ends[p_bin]--;
			}
			p_idx = last;
			p_bin--;
		}
		return p_idx;
	}

protected:
	// Called whenever an element is placed at an index.
	virtual void _index_changed(T &p_value, uint64_t p_new_index) {
		(void)p_value;
		(void)p_new_index;
	}

public:
	void set_page_pool(PagedArrayPool<T> *p_page_pool) { array.set_page_pool(p_page_pool); }
	const PagedArray<T> &get_array() const { return array; }

	// Appends the value and moves it into its bin.
	void insert(const T &p_value, uint64_t p_bin) {
		const uint64_t size = array.size();
		array.push_back(p_value);
		if (array.size() == size) {
			return;
		}
		_index_changed(array[size], size);
		bin_ends[0] = size;
		if (p_bin != 0) {
			move(size, p_bin);
		}
	}

	// Moves the element to the bin and returns its new index.
	uint64_t move(uint64_t p_idx, uint64_t p_bin) {
		ERR_FAIL_UNSIGNED_INDEX_V(p_idx, array.size(), uint64_t(-1));
		uint64_t bin = _highest_bin();
		while (bin > 0 && p_idx > bin_ends[bin]) {
			bin--;
		}
		if (p_bin > bin) {
			return _move_up(p_idx, bin, p_bin);
		}
		return _move_down(p_idx, bin, p_bin);
	}

	void remove_at(uint64_t p_idx) {
		ERR_FAIL_UNSIGNED_INDEX(p_idx, array.size());
		const uint64_t index = move(p_idx, 0);
		const uint64_t last = array.size() - 1;
		if (index != last) {
			_swap(index, last);
		}
		if (bin_ends[0] != 0) {
			bin_ends[0]--;
		}
		array.pop_back();
	}

	// 0 while the array is empty.
	uint64_t get_bin_count() const { return array.size() == 0 ? 0 : bin_ends.size(); }

	uint32_t get_bin_start(uint64_t p_bin) const {
		ERR_FAIL_COND_V(p_bin >= get_bin_count(), ~0U);
		if (p_bin == _highest_bin()) {
			return 0;
		}
		return uint32_t(bin_ends[p_bin + 1] + 1);
	}

	uint32_t get_bin_size(uint64_t p_bin) const {
		ERR_FAIL_COND_V(p_bin >= get_bin_count(), 0);
		if (p_bin == _highest_bin()) {
			return uint32_t(bin_ends[p_bin] + 1);
		}
		return uint32_t(bin_ends[p_bin] - bin_ends[p_bin + 1]);
	}

	void reset() {
		array.reset();
		bin_ends.clear();
		bin_ends.push_back(0);
	}

	BinSortedArray() { bin_ends.push_back(0); }
	BinSortedArray(const BinSortedArray &) = delete;
	BinSortedArray &operator=(const BinSortedArray &) = delete;
	virtual ~BinSortedArray() {
		array.reset();
		bin_ends.reset();
	}
};
