#pragma once

// RingBuffer: a first-in first-out ring of 2^k elements addressed through a
// mask. One position always stays free, so equal read and write positions mean
// empty and the ring holds at most 2^k - 1 elements. A new ring has size 1 and
// holds nothing.

#include "core/templates/local_vector.h"

#include <cstdint>

template <typename T>
class RingBuffer {
	LocalVector<T> data;
	uint32_t mask = 0;
	uint32_t read_pos = 0;
	uint32_t write_pos = 0;

public:
	int size() const { return int(data.size()); }
	int data_left() const { return int((write_pos - read_pos) & mask); }
	int space_left() const { return int(mask) - data_left(); }

	// Appends the smaller of p_count and the free space; returns the count written.
	int write(const T *p_elements, int p_count) {
		const int count = p_count < space_left() ? p_count : space_left();
		for (int i = 0; i < count; i++) {
			data[write_pos] = p_elements[i];
			write_pos = (write_pos + 1) & mask;
		}
		return count;
	}

	// Removes the smaller of p_count and the waiting count from the front.
	int read(T *r_elements, int p_count) {
		const int count = p_count < data_left() ? p_count : data_left();
		copy(r_elements, 0, count);
		discard(count);
		return count;
	}

	// Reads p_count elements starting p_offset after the front, without removing them.
	void copy(T *r_elements, int p_offset, int p_count) const {
		for (int i = 0; i < p_count; i++) {
			r_elements[i] = data[(read_pos + uint32_t(p_offset + i)) & mask];
		}
	}

	void discard(int p_count) { read_pos = (read_pos + uint32_t(p_count)) & mask; }
	void clear() { read_pos = write_pos = 0; }

	// Makes the storage 2^p_power elements. Growing keeps the waiting elements
	// in order: the part that wrapped to the start moves behind the old end.
	void resize(int p_power) {
		const uint32_t old_size = data.size();
		const uint32_t new_size = uint32_t(1) << p_power;
		data.resize(new_size);
		if (new_size > old_size && write_pos < read_pos) {
			for (uint32_t i = 0; i < write_pos; i++) {
				data[(old_size + i) & (new_size - 1)] = data[i];
			}
			write_pos = (old_size + write_pos) & (new_size - 1);
		} else {
			read_pos &= new_size - 1;
			write_pos &= new_size - 1;
		}
		mask = new_size - 1;
	}

	RingBuffer() { data.resize(1); }
};
