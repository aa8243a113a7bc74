#pragma once

// Copy-on-write array storage under Vector, String and CharStringT.
//
// An owner holds one pointer: null for no block, else the first element of a
// block laid out as a 24-byte header (reference count, capacity, size; 64-bit
// each) followed by the elements. Copies share the block; the first write
// through an owner whose block is shared moves that owner to a private copy.
//
// Thread-safety: owners on different threads may share, copy and release one
// block freely (the count is atomic, and a copy taken from a block whose last
// owner is releasing it ends up empty). One owner object must not be written
// by two threads at once, nor read while another thread writes it.
//
// Elements are relocated with raw memory moves when an unshared block grows,
// shrinks or opens a gap: element types must not point into themselves.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/safe_refcount.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
class CowData {
public:
	using Size = int64_t;
	using USize = uint64_t;

private:
	static_assert(alignof(T) <= 8, "elements follow a 24-byte header");

	static constexpr size_t CAPACITY_OFFSET = 8;
	static constexpr size_t SIZE_OFFSET = 16;
	static constexpr size_t DATA_OFFSET = 24;

	T *_ptr = nullptr;

	uint8_t *_block() const { return reinterpret_cast<uint8_t *>(_ptr) - DATA_OFFSET; }
	AtomicCounter<USize> *_refcount() const { return reinterpret_cast<AtomicCounter<USize> *>(_block()); }
	USize *_capacity_ptr() const { return reinterpret_cast<USize *>(_block() + CAPACITY_OFFSET); }
	Size *_size_ptr() const { return reinterpret_cast<Size *>(_block() + SIZE_OFFSET); }
	bool _is_shared() const { return _refcount()->get() != 1; }
	bool _is_inside(const T *p_value) const { return _ptr && p_value >= _ptr && p_value < _ptr + size(); }

	static USize _grow(USize p_capacity) { return MAX<USize>(2, p_capacity + (p_capacity + 1) / 2); }
	// Capacity that holds p_needed elements: unchanged when they fit, else grown.
	static USize _growth_target(USize p_capacity, USize p_needed) {
		return p_needed > p_capacity ? MAX(p_needed, _grow(p_capacity)) : p_capacity;
	}
	// Capacity for p_size elements: shrinks only below a quarter of the capacity.
	static USize _shrink_target(USize p_capacity, USize p_size) {
		return p_size < p_capacity / 4 ? MAX<USize>(2, p_size + (p_size + 1) / 2) : p_capacity;
	}
	// Byte size of a block of p_capacity elements; false when it does not fit size_t.
	static bool _block_bytes(USize p_capacity, size_t *r_bytes) {
		if (p_capacity > (SIZE_MAX - DATA_OFFSET) / sizeof(T)) {
			return false;
		}
		*r_bytes = DATA_OFFSET + p_capacity * sizeof(T);
		return true;
	}

	static void _destroy(T *p_elements, Size p_count) {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (Size i = 0; i < p_count; i++) {
				p_elements[i].~T();
			}
		}
	}
	static void _copy(T *p_to, const T *p_from, Size p_count) {
		if constexpr (std::is_trivially_copyable_v<T>) {
			if (p_count > 0) {
				memcpy(static_cast<void *>(p_to), p_from, size_t(p_count) * sizeof(T));
			}
		} else {
			for (Size i = 0; i < p_count; i++) {
				memnew_placement(&p_to[i], T(p_from[i]));
			}
		}
	}
	static void _relocate(T *p_to, T *p_from, Size p_count) {
		if (p_count > 0) {
			memmove(static_cast<void *>(p_to), static_cast<const void *>(p_from), size_t(p_count) * sizeof(T));
		}
	}
	static void _release(T *p_ptr);

	Error _alloc_exact(USize p_capacity);
	Error _realloc_exact(USize p_capacity);
	Error _copy_to_new_buffer(USize p_capacity, Size p_head, Size p_gap, Size p_tail);
	Error _copy_on_write();
	Error _grow_to(Size p_size);
	// Makes room for one more element at p_pos (size grows by one); the slot is left unconstructed.
	Error _open_gap(Size p_pos);

	template <typename V>
	Error _insert(Size p_pos, V &&p_value);

	// The owner's pointer and the error after a step taken out of line.
	struct _Step {
		T *ptr;
		Error err;
	};
	// The out-of-line steps of the hot paths work on a stand-in owner and hand the pointer back, so
	// the real owner's address is never taken there. An owner whose address stays within its
	// function (a local vector being filled) can then live in a register: the count's acquire load
	// makes the compiler read again any memory other threads might reach, so an owner whose address
	// had been passed out would have its pointer reloaded before the size of every append.
	//
	// _on_stand_in runs p_step on a stand-in owner of p_ptr and hands back its pointer; the
	// stand-in lets go of the block without releasing it.
	template <typename F>
	static _Step _on_stand_in(T *p_ptr, F &&p_step) {
		CowData owner;
		owner._ptr = p_ptr;
		const Error err = p_step(owner);
		const _Step step = {owner._ptr, err};
		owner._ptr = nullptr;
		return step;
	}
	template <typename V>
	__attribute__((noinline)) static _Step _push_back_slow(T *p_ptr, V p_value) {
		return _on_stand_in(
				p_ptr, [&](CowData &r_owner) { return r_owner._insert(r_owner.size(), static_cast<V &&>(p_value)); });
	}
	__attribute__((noinline)) static _Step _private_copy(T *p_ptr) {
		return _on_stand_in(p_ptr, [](CowData &r_owner) {
			return r_owner._copy_to_new_buffer(r_owner.capacity(), r_owner.size(), 0, 0);
		});
	}

	// Appends in place when the block is private and has room; else takes the general insert path.
	//
	// The pointer, size and capacity are read before the reference count. While this owner holds
	// the block nobody else writes them (a shared block is never written, a private one only by its
	// owner), so the early reads are not a race. The count's acquire load orders the writes below
	// after the reads of any owner that has just let the block go. Small trivially copyable values
	// go to the slow path by value, so that the caller's variable never has its address taken
	// either.
	template <typename V>
	Error _push_back(V &&p_value) {
		T *const ptr = _ptr;
		if (ptr) {
			Size *const size_field = _size_ptr();
			const Size count = *size_field;
			if (USize(count) < *_capacity_ptr() && !_is_shared()) {
				memnew_placement(ptr + count, T(static_cast<V &&>(p_value)));
				*size_field = count + 1;
				return OK;
			}
		}
		_Step step;
		if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void *)) {
			step = _push_back_slow<T>(ptr, T(p_value));
		} else {
			step = _push_back_slow<V &&>(ptr, static_cast<V &&>(p_value));
		}
		_ptr = step.ptr;
		return step.err;
	}

public:
	Size size() const { return _ptr ? *_size_ptr() : 0; }
	USize capacity() const { return _ptr ? *_capacity_ptr() : 0; }
	bool is_empty() const { return size() == 0; }
	const T *ptr() const { return _ptr; }
	T *ptrw() {
		CRASH_COND(_copy_on_write());
		return _ptr;
	}

	const T &get(Size p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		return _ptr[p_index];
	}
	void set(Size p_index, const T &p_value) {
		ERR_FAIL_INDEX(p_index, size());
		CRASH_COND(_copy_on_write());
		_ptr[p_index] = p_value;
	}

	Error resize(Size p_size);
	// Room for at least p_size elements; p_exact takes exactly p_size instead of the growth rule.
	Error reserve(Size p_size, bool p_exact = false);
	Error insert(Size p_pos, const T &p_value) { return _insert(p_pos, p_value); }
	Error insert(Size p_pos, T &&p_value) { return _insert(p_pos, static_cast<T &&>(p_value)); }
	Error push_back(const T &p_value) { return _push_back(p_value); }
	Error push_back(T &&p_value) { return _push_back(static_cast<T &&>(p_value)); }
	void remove_at(Size p_index);

	void _ref(const CowData &p_from);
	void _unref();

	CowData() = default;
	CowData(const CowData &p_from) { _ref(p_from); }
	CowData(CowData &&p_from) : _ptr(p_from._ptr) { p_from._ptr = nullptr; }
	~CowData() { _unref(); }
	CowData &operator=(const CowData &p_from) {
		_ref(p_from);
		return *this;
	}
	CowData &operator=(CowData &&p_from) {
		if (_ptr != p_from._ptr) {
			_unref();
			_ptr = p_from._ptr;
			p_from._ptr = nullptr;
		}
		return *this;
	}
};

template <typename T>
void CowData<T>::_release(T *p_ptr) {
	uint8_t *block = reinterpret_cast<uint8_t *>(p_ptr) - DATA_OFFSET;
	if (reinterpret_cast<AtomicCounter<USize> *>(block)->decrement() != 0) {
		return;
	}
	_destroy(p_ptr, *reinterpret_cast<Size *>(block + SIZE_OFFSET));
	Memory::free_static(block);
}

template <typename T>
void CowData<T>::_unref() {
	if (!_ptr) {
		return;
	}
	T *old = _ptr;
	_ptr = nullptr;
	_release(old);
}

template <typename T>
void CowData<T>::_ref(const CowData &p_from) {
	if (_ptr == p_from._ptr) {
		return;
	}
	// The new block is taken before the old one is released: p_from may live inside it.
	T *incoming = (p_from._ptr && p_from._refcount()->conditional_increment() != 0) ? p_from._ptr : nullptr;
	_unref();
	_ptr = incoming;
}

template <typename T>
Error CowData<T>::_alloc_exact(USize p_capacity) {
	size_t bytes = 0;
	uint8_t *mem_new = _block_bytes(p_capacity, &bytes) ? static_cast<uint8_t *>(Memory::alloc_static(bytes)) : nullptr;
	ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
	memnew_placement(mem_new, AtomicCounter<USize>(1));
	_ptr = reinterpret_cast<T *>(mem_new + DATA_OFFSET);
	*_capacity_ptr() = p_capacity;
	*_size_ptr() = 0;
	return OK;
}

template <typename T>
Error CowData<T>::_realloc_exact(USize p_capacity) {
	size_t bytes = 0;
	uint8_t *mem_new = _block_bytes(p_capacity, &bytes)
							   ? static_cast<uint8_t *>(Memory::realloc_static(_block(), bytes))
							   : nullptr;
	ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
	_ptr = reinterpret_cast<T *>(mem_new + DATA_OFFSET);
	*_capacity_ptr() = p_capacity;
	return OK;
}

template <typename T>
Error CowData<T>::_copy_to_new_buffer(USize p_capacity, Size p_head, Size p_gap, Size p_tail) {
	T *old = _ptr;
	const Size old_size = size();
	_ptr = nullptr;
	const Error err = _alloc_exact(p_capacity);
	if (err != OK) {
		_ptr = old;
		return err;
	}
	_copy(_ptr, old, p_head);
	_copy(_ptr + p_head + p_gap, old + old_size - p_tail, p_tail);
	*_size_ptr() = p_head + p_gap + p_tail;
	_release(old);
	return OK;
}

template <typename T>
Error CowData<T>::_copy_on_write() {
	if (!_ptr || !_is_shared()) {
		return OK;
	}
	const _Step step = _private_copy(_ptr);
	_ptr = step.ptr;
	return step.err;
}

template <typename T>
Error CowData<T>::_grow_to(Size p_size) {
	if (!_ptr) {
		return _alloc_exact(MAX<USize>(p_size, 2));
	}
	if (!_is_shared()) {
		return USize(p_size) > capacity() ? _realloc_exact(_growth_target(capacity(), p_size)) : OK;
	}
	return _copy_to_new_buffer(_growth_target(capacity(), p_size), size(), 0, 0);
}

template <typename T>
Error CowData<T>::resize(Size p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	const Size current = size();
	if (p_size == current) {
		return OK;
	}
	if (p_size > current) {
		const Error err = _grow_to(p_size);
		if (err != OK) {
			return err;
		}
		if constexpr (!std::is_trivially_constructible_v<T>) {
			for (Size i = current; i < p_size; i++) {
				memnew_placement(&_ptr[i], T);
			}
		}
		*_size_ptr() = p_size;
		return OK;
	}
	if (p_size == 0) {
		_unref();
		return OK;
	}
	const USize target = _shrink_target(capacity(), p_size);
	if (_is_shared()) {
		return _copy_to_new_buffer(target, p_size, 0, 0);
	}
	_destroy(_ptr + p_size, current - p_size);
	if (target != capacity()) {
		const Error err = _realloc_exact(target);
		CRASH_COND(err);
	}
	*_size_ptr() = p_size;
	return OK;
}

template <typename T>
Error CowData<T>::reserve(Size p_size, bool p_exact) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	if (capacity() >= USize(p_size)) {
		if (p_size < size()) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
		return OK;
	}
	const USize target = p_exact ? USize(p_size) : MAX(USize(p_size), _grow(capacity()));
	if (!_ptr) {
		return _alloc_exact(target);
	}
	if (!_is_shared()) {
		return _realloc_exact(target);
	}
	return _copy_to_new_buffer(target, size(), 0, 0);
}

template <typename T>
Error CowData<T>::_open_gap(Size p_pos) {
	const Size old_size = size();
	if (!_ptr) {
		const Error err = _alloc_exact(2);
		if (err == OK) {
			*_size_ptr() = 1;
		}
		return err;
	}
	if (_is_shared()) {
		return _copy_to_new_buffer(_growth_target(capacity(), old_size + 1), p_pos, 1, old_size - p_pos);
	}
	if (USize(old_size) + 1 > capacity()) {
		const Error err = _realloc_exact(_grow(capacity()));
		if (err != OK) {
			return err;
		}
	}
	_relocate(_ptr + p_pos + 1, _ptr + p_pos, old_size - p_pos);
	*_size_ptr() = old_size + 1;
	return OK;
}

template <typename T>
template <typename V>
Error CowData<T>::_insert(Size p_pos, V &&p_value) {
	const Size new_size = size() + 1;
	ERR_FAIL_INDEX_V(p_pos, new_size, ERR_INVALID_PARAMETER);
	if (_is_inside(&p_value)) {
		// The value lives in this block, which the growth may move or free: keep a copy.
		T copy(p_value);
		return _insert(p_pos, static_cast<T &&>(copy));
	}
	const Error err = _open_gap(p_pos);
	if (err != OK) {
		return err;
	}
	memnew_placement(&_ptr[p_pos], T(static_cast<V &&>(p_value)));
	return OK;
}

template <typename T>
void CowData<T>::remove_at(Size p_index) {
	const Size prev_size = size();
	ERR_FAIL_INDEX(p_index, prev_size);
	if (prev_size == 1) {
		_unref();
		return;
	}
	const Size new_size = prev_size - 1;
	const USize target = _shrink_target(capacity(), new_size);
	if (_is_shared()) {
		const Error err = _copy_to_new_buffer(target, p_index, 0, new_size - p_index);
		CRASH_COND(err);
		return;
	}
	_destroy(_ptr + p_index, 1);
	_relocate(_ptr + p_index, _ptr + p_index + 1, new_size - p_index);
	if (target != capacity()) {
		const Error err = _realloc_exact(target);
		CRASH_COND(err);
	}
	*_size_ptr() = new_size;
}
