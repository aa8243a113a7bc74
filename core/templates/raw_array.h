#pragma once

// Resizing of the raw arrays that containers keep beside their own counts, through
// the engine allocator. When memory runs out the array is left as it was (the
// allocator has reported it) and the caller sees false.

#include "core/os/memory.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// Resizes an array of byte-copyable values to p_count entries, in place where the
// allocator can; entries past the old end are uninitialised.
template <typename T>
bool realloc_array(T *&r_array, size_t p_count) {
	static_assert(std::is_trivially_copyable_v<T>);
	T *resized = static_cast<T *>(Memory::realloc_static(r_array, p_count * sizeof(T)));
	if (!resized) {
		return false;
	}
	r_array = resized;
	return true;
}

// Resizes an array whose first p_live entries hold values to room for p_room
// entries, keeping each value at its index. Values that cannot be copied as bytes
// are moved into a new array and destroyed in the old one.
template <typename T>
bool relocate_array(T *&r_array, uint32_t p_live, size_t p_room) {
	if constexpr (std::is_trivially_copyable_v<T>) {
		return realloc_array(r_array, p_room);
	} else {
		T *moved = static_cast<T *>(Memory::alloc_static(p_room * sizeof(T)));
		if (!moved) {
			return false;
		}
		for (uint32_t i = 0; i < p_live; i++) {
			memnew_placement(&moved[i], T(std::move(r_array[i])));
			r_array[i].~T();
		}
		if (r_array) {
			Memory::free_static(r_array);
		}
		r_array = moved;
		return true;
	}
}
