#pragma once

// A read-only view of a run of elements that someone else owns. The owner must
// keep the elements alive and unmoved while the view is used.

#include "core/error/error_macros.h"

#include <cstdint>

template <typename T>
class Span {
	const T *_ptr = nullptr;
	uint64_t _len = 0;

public:
	constexpr Span() = default;
	constexpr Span(const T *p_ptr, uint64_t p_len) : _ptr(p_ptr), _len(p_len) {}
	template <uint64_t N>
	constexpr Span(const T (&p_array)[N]) : _ptr(p_array), _len(N) {}

	constexpr uint64_t size() const { return _len; }
	constexpr bool is_empty() const { return _len == 0; }
	constexpr const T *ptr() const { return _ptr; }

	const T &operator[](uint64_t p_idx) const {
		CRASH_COND(p_idx >= _len);
		return _ptr[p_idx];
	}

	constexpr const T *begin() const { return _ptr; }
	constexpr const T *end() const { return _ptr + _len; }

	// First index at or after p_from holding a value equal to p_value, or -1.
	int64_t find(const T &p_value, uint64_t p_from = 0) const {
		for (uint64_t i = p_from; i < _len; i++) {
			if (_ptr[i] == p_value) {
				return int64_t(i);
			}
		}
		return -1;
	}
};
