#pragma once

// The engine's one in-place array sort: an introsort (median-of-three quicksort
// with a depth limit, heap sort past the limit, one final insertion pass) and a
// heap-based partial sort that orders only the first k elements.
//
// Works on a raw array given by pointer and count; ranges are half-open index
// pairs [first, last). Allocates nothing; not stable.
//
// The comparator C answers whether its first argument orders strictly before its
// second. For a strict weak ordering the result is ascending. For any other
// comparison (NaN keys, values of unrelated kinds, an arbitrary callback) every
// scan still stays inside the range it was given and the array ends as a
// permutation of its input in unspecified order. With Validate set, each scan
// stopped that way reports "bad comparison function; sorting will be broken".

#include "core/error/error_macros.h"
#include "core/templates/comparator.h"

#include <cstdint>
#include <utility>

#define SORT_ARRAY_REPORT_BAD_COMPARE()                                                                                \
	if (Validate) {                                                                                                    \
		ERR_PRINT("bad comparison function; sorting will be broken");                                                  \
	} else                                                                                                             \
		((void)0)

template <typename T, typename C = Comparator<T>, bool Validate = false>
class SortArray {
	static constexpr int64_t INTROSORT_THRESHOLD = 16;

	static void swap_elements(T &p_a, T &p_b) {
		T tmp = std::move(p_a);
		p_a = std::move(p_b);
		p_b = std::move(tmp);
	}

	// Moves the hole at p_hole down to a leaf, then lets p_value rise back to its
	// place; indexes are relative to p_first, the heap holds p_len elements.
	void adjust_heap(int64_t p_first, int64_t p_hole, int64_t p_len, T p_value, T *p_array) const {
		const int64_t top = p_hole;
		int64_t child = 2 * p_hole + 2;
		while (child < p_len) {
			if (compare(p_array[p_first + child], p_array[p_first + child - 1])) {
				child--;
			}
			p_array[p_first + p_hole] = std::move(p_array[p_first + child]);
			p_hole = child;
			child = 2 * p_hole + 2;
		}
		if (child == p_len) {
			p_array[p_first + p_hole] = std::move(p_array[p_first + child - 1]);
			p_hole = child - 1;
		}
		int64_t parent = (p_hole - 1) / 2;
		while (p_hole > top && compare(p_array[p_first + parent], p_value)) {
			p_array[p_first + p_hole] = std::move(p_array[p_first + parent]);
			p_hole = parent;
			parent = (p_hole - 1) / 2;
		}
		p_array[p_first + p_hole] = std::move(p_value);
	}

	void make_heap(int64_t p_first, int64_t p_last, T *p_array) const {
		const int64_t len = p_last - p_first;
		if (len < 2) {
			return;
		}
		for (int64_t parent = (len - 2) / 2; parent >= 0; parent--) {
			adjust_heap(p_first, parent, len, std::move(p_array[p_first + parent]), p_array);
		}
	}

	// Moves the heap top to p_result and sifts p_value (taken from p_result) into the heap.
	void pop_heap(int64_t p_first, int64_t p_len, int64_t p_result, T p_value, T *p_array) const {
		p_array[p_result] = std::move(p_array[p_first]);
		adjust_heap(p_first, 0, p_len, std::move(p_value), p_array);
	}

	int64_t median_of_3_index(int64_t p_a, int64_t p_b, int64_t p_c, const T *p_array) const {
		if (compare(p_array[p_a], p_array[p_b])) {
			if (compare(p_array[p_b], p_array[p_c])) {
				return p_b;
			}
			return compare(p_array[p_a], p_array[p_c]) ? p_c : p_a;
		}
		if (compare(p_array[p_a], p_array[p_c])) {
			return p_a;
		}
		return compare(p_array[p_b], p_array[p_c]) ? p_c : p_b;
	}

	static int64_t bitlog(int64_t p_n) {
		int64_t k = 0;
		for (; p_n > 1; p_n >>= 1) {
			k++;
		}
		return k;
	}

	void final_insertion_sort(int64_t p_len, T *p_array) const {
		if (p_len <= INTROSORT_THRESHOLD) {
			insertion_sort(0, p_len, p_array);
			return;
		}
		insertion_sort(0, INTROSORT_THRESHOLD, p_array);
		for (int64_t i = INTROSORT_THRESHOLD; i < p_len; i++) {
			unguarded_linear_insert(i, std::move(p_array[i]), p_array);
		}
	}

public:
	C compare;

	void sort(T *p_array, int64_t p_len) const {
		if (p_len <= 0) {
			return;
		}
		introsort(0, p_len, p_array, bitlog(p_len) * 2);
		final_insertion_sort(p_len, p_array);
	}

	// Leaves in [p_first, p_middle), ascending, the elements that order first in [p_first, p_last).
	void partial_sort(int64_t p_first, int64_t p_last, int64_t p_middle, T *p_array) const {
		make_heap(p_first, p_middle, p_array);
		for (int64_t i = p_middle; i < p_last; i++) {
			if (compare(p_array[i], p_array[p_first])) {
				pop_heap(p_first, p_middle - p_first, i, std::move(p_array[i]), p_array);
			}
		}
		for (int64_t m = p_middle - 1; m > p_first; m--) {
			pop_heap(p_first, m - p_first, m, std::move(p_array[m]), p_array);
		}
	}

	void introsort(int64_t p_first, int64_t p_last, T *p_array, int64_t p_max_depth) const {
		while (p_last - p_first > INTROSORT_THRESHOLD) {
			if (p_max_depth == 0) {
				partial_sort(p_first, p_last, p_last, p_array);
				return;
			}
			p_max_depth--;
			const int64_t pivot = median_of_3_index(p_first, p_first + (p_last - p_first) / 2, p_last - 1, p_array);
			const int64_t cut = partitioner(p_first, p_last, pivot, p_array);
			introsort(cut, p_last, p_array, p_max_depth);
			p_last = cut;
		}
	}

	// Splits [p_first, p_last) around the element at p_pivot and returns the split
	// point. The pivot is followed by location as swaps move it, so it is never
	// copied; both scans stop at the range's ends whatever the comparator answers.
	int64_t partitioner(int64_t p_first, int64_t p_last, int64_t p_pivot, T *p_array) const {
		const int64_t range_first = p_first;
		const int64_t range_last = p_last;
		const int64_t unmodified_pivot = p_pivot;
		while (true) {
			while (p_first != unmodified_pivot && compare(p_array[p_first], p_array[p_pivot])) {
				if (p_first == range_last - 1) {
					SORT_ARRAY_REPORT_BAD_COMPARE();
					break;
				}
				p_first++;
			}
			p_last--;
			while (p_last != unmodified_pivot && compare(p_array[p_pivot], p_array[p_last])) {
				if (p_last == range_first) {
					SORT_ARRAY_REPORT_BAD_COMPARE();
					break;
				}
				p_last--;
			}
			if (!(p_first < p_last)) {
				return p_first;
			}
			if (p_pivot == p_first) {
				p_pivot = p_last;
			} else if (p_pivot == p_last) {
				p_pivot = p_first;
			}
			swap_elements(p_array[p_first], p_array[p_last]);
			p_first++;
		}
	}

	void insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_first == p_last) {
			return;
		}
		for (int64_t i = p_first + 1; i < p_last; i++) {
			T value = std::move(p_array[i]);
			if (compare(value, p_array[p_first])) {
				for (int64_t k = i; k > p_first; k--) {
					p_array[k] = std::move(p_array[k - 1]);
				}
				p_array[p_first] = std::move(value);
			} else {
				unguarded_linear_insert(i, std::move(value), p_array, p_first);
			}
		}
	}

	// Inserts p_value into the sorted run ending before p_last. A consistent order
	// always meets an element that p_value does not order before; the bound
	// p_first only catches comparators that are not.
	void unguarded_linear_insert(int64_t p_last, T p_value, T *p_array, int64_t p_first = 0) const {
		int64_t next = p_last - 1;
		while (compare(p_value, p_array[next])) {
			if (next == p_first) {
				SORT_ARRAY_REPORT_BAD_COMPARE();
				break;
			}
			p_array[p_last] = std::move(p_array[next]);
			p_last = next;
			next--;
		}
		p_array[p_last] = std::move(p_value);
	}
};

#undef SORT_ARRAY_REPORT_BAD_COMPARE
