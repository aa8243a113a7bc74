#pragma once

// A vector whose storage lies inside the object, for a small bound known when the
// code is written. It never allocates: appending past CAPACITY is refused with a
// report, and reading past the size is fatal.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/templates/span.h"

#include <cstdint>
#include <new>

template <typename T, uint32_t CAPACITY>
class FixedVector {
	static_assert(CAPACITY > 0);

	uint32_t _size = 0;
	alignas(T) uint8_t _data[sizeof(T) * CAPACITY];

	T *_ptr() { return std::launder(reinterpret_cast<T *>(_data)); }
	const T *_ptr() const { return std::launder(reinterpret_cast<const T *>(_data)); }

	void _destroy_from(uint32_t p_index) {
		for (uint32_t i = p_index; i < _size; i++) {
			_ptr()[i].~T();
		}
		_size = p_index;
	}

	void _copy_from(const FixedVector &p_other) {
		for (uint32_t i = 0; i < p_other._size; i++) {
			new (&_ptr()[i]) T(p_other._ptr()[i]);
		}
		_size = p_other._size;
	}

public:
	uint32_t size() const { return _size; }
	bool is_empty() const { return _size == 0; }
	T *ptr() { return _ptr(); }
	const T *ptr() const { return _ptr(); }
	Span<T> span() const { return Span<T>(_ptr(), _size); }
	operator Span<T>() const { return span(); }

	T *begin() { return _ptr(); }
	T *end() { return _ptr() + _size; }
	const T *begin() const { return _ptr(); }
	const T *end() const { return _ptr() + _size; }

	void push_back(const T &p_value) {
		ERR_FAIL_COND(_size >= CAPACITY);
		new (&_ptr()[_size]) T(p_value);
		_size++;
	}

	void push_back(T &&p_value) {
		ERR_FAIL_COND(_size >= CAPACITY);
		new (&_ptr()[_size]) T(static_cast<T &&>(p_value));
		_size++;
	}

	// Grows with value-initialised (zeroed) elements or drops trailing ones.
	Error resize_initialized(uint32_t p_size) {
		ERR_FAIL_COND_V(p_size > CAPACITY, ERR_OUT_OF_MEMORY);
		if (p_size < _size) {
			_destroy_from(p_size);
			return OK;
		}
		for (uint32_t i = _size; i < p_size; i++) {
			new (&_ptr()[i]) T();
		}
		_size = p_size;
		return OK;
	}

	T &operator[](uint32_t p_index) {
		CRASH_COND(p_index >= _size);
		return _ptr()[p_index];
	}

	const T &operator[](uint32_t p_index) const {
		CRASH_COND(p_index >= _size);
		return _ptr()[p_index];
	}

	FixedVector() = default;
	FixedVector(const FixedVector &p_other) { _copy_from(p_other); }

	FixedVector &operator=(const FixedVector &p_other) {
		if (this != &p_other) {
			_destroy_from(0);
			_copy_from(p_other);
		}
		return *this;
	}

	~FixedVector() { _destroy_from(0); }
};
