#pragma once

// Vector: the engine's value-semantics array, a thin class over one CowData.
// Copies share storage; writes copy shared storage first (see cowdata.h for the
// sharing and thread-safety contract). `write[i]` gives a writable element.

#include "core/templates/cowdata.h"
#include "core/templates/sort_array.h"

#include <initializer_list>

template <typename T>
class Vector;

// Writable element access, reached as `vector.write[i]`. It has no state: it sits
// at the address of its Vector and reaches the storage through it.
template <typename T>
class VectorWriteProxy {
public:
	T &operator[](int64_t p_index) {
		CRASH_BAD_INDEX(p_index, ((Vector<T> *)(this))->_cowdata.size());
		return ((Vector<T> *)(this))->_cowdata.ptrw()[p_index];
	}
};

template <typename T>
class Vector {
	friend class VectorWriteProxy<T>;

public:
	using Size = int64_t;

	[[no_unique_address]] VectorWriteProxy<T> write;

private:
	CowData<T> _cowdata;

public:
	Size size() const { return _cowdata.size(); }
	bool is_empty() const { return _cowdata.is_empty(); }
	const T *ptr() const { return _cowdata.ptr(); }
	T *ptrw() { return _cowdata.ptrw(); }
	const T &get(Size p_index) const { return _cowdata.get(p_index); }
	const T &operator[](Size p_index) const { return _cowdata.get(p_index); }
	void set(Size p_index, const T &p_value) { _cowdata.set(p_index, p_value); }

	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	Error reserve(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _cowdata.reserve(p_size);
	}
	Error reserve_exact(Size p_size) {
		ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
		return _cowdata.reserve(p_size, true);
	}
	uint64_t capacity() const { return _cowdata.capacity(); }
	void clear() { _cowdata._unref(); }

	Error push_back(const T &p_value) { return _cowdata.push_back(p_value); }
	Error push_back(T &&p_value) { return _cowdata.push_back(static_cast<T &&>(p_value)); }
	Error insert(Size p_pos, const T &p_value) { return _cowdata.insert(p_pos, p_value); }
	Error insert(Size p_pos, T &&p_value) { return _cowdata.insert(p_pos, static_cast<T &&>(p_value)); }
	void remove_at(Size p_index) { _cowdata.remove_at(p_index); }
	Error append_array(const Vector &p_other);

	// First index at or after p_from holding an equal value, or -1.
	Size find(const T &p_value, Size p_from = 0) const;
	bool has(const T &p_value) const { return find(p_value) != -1; }
	// Removes the first equal value; false when there is none.
	bool erase(const T &p_value);
	void fill(const T &p_value);

	// Reverses the elements in place; a shared block is copied first.
	void reverse() {
		const Size count = size();
		if (count < 2) {
			return;
		}
		T *w = ptrw();
		for (Size i = 0; i < count / 2; i++) {
			T swapped = static_cast<T &&>(w[i]);
			w[i] = static_cast<T &&>(w[count - 1 - i]);
			w[count - 1 - i] = static_cast<T &&>(swapped);
		}
	}

	// Unstable in-place sort by the element type's less-than; a shared block is copied first.
	void sort() { sort_custom<Comparator<T>>(); }
	// The same with the ordering C, constructed from p_args.
	template <typename C, typename... Args>
	void sort_custom(Args &&...p_args) {
		if (size() == 0) {
			return;
		}
		SortArray<T, C> sorter{C(static_cast<Args &&>(p_args)...)};
		sorter.sort(ptrw(), size());
	}

	// Elements from p_begin up to, not including, p_end; negative positions count from the end.
	Vector slice(Size p_begin, Size p_end = INT64_MAX) const;

	bool operator==(const Vector &p_other) const;
	bool operator!=(const Vector &p_other) const { return !(*this == p_other); }

	// Iterating a vector without const copies shared storage first.
	T *begin() { return ptrw(); }
	T *end() { return ptrw() + size(); }
	const T *begin() const { return ptr(); }
	const T *end() const { return ptr() + size(); }

	Vector() = default;
	Vector(std::initializer_list<T> p_init);
	Vector(const Vector &p_from) = default;
	Vector(Vector &&p_from) = default;
	Vector &operator=(const Vector &p_from) = default;
	Vector &operator=(Vector &&p_from) = default;
};

static_assert(sizeof(Vector<int>) == sizeof(void *));

template <typename T>
Vector<T>::Vector(std::initializer_list<T> p_init) {
	if (resize(Size(p_init.size())) != OK) {
		return;
	}
	T *w = ptrw();
	Size i = 0;
	for (const T &value : p_init) {
		w[i++] = value;
	}
}

template <typename T>
Error Vector<T>::append_array(const Vector &p_other) {
	const Size other_size = p_other.size();
	if (other_size == 0) {
		return OK;
	}
	const Size old_size = size();
	const Error err = resize(old_size + other_size);
	if (err != OK) {
		return err;
	}
	// Read through p_other after the resize: it may be this vector.
	T *w = ptrw();
	const T *r = p_other.ptr();
	for (Size i = 0; i < other_size; i++) {
		w[old_size + i] = r[i];
	}
	return OK;
}

template <typename T>
typename Vector<T>::Size Vector<T>::find(const T &p_value, Size p_from) const {
	const T *r = ptr();
	for (Size i = MAX<Size>(p_from, 0); i < size(); i++) {
		if (r[i] == p_value) {
			return i;
		}
	}
	return -1;
}

template <typename T>
bool Vector<T>::erase(const T &p_value) {
	const Size index = find(p_value);
	if (index == -1) {
		return false;
	}
	remove_at(index);
	return true;
}

template <typename T>
void Vector<T>::fill(const T &p_value) {
	if (is_empty()) {
		return;
	}
	const T copy = p_value;
	for (T &element : *this) {
		element = copy;
	}
}

template <typename T>
Vector<T> Vector<T>::slice(Size p_begin, Size p_end) const {
	Vector result;
	const Size s = size();
	Size begin = CLAMP(p_begin, -s, s);
	Size end = CLAMP(p_end, -s, s);
	begin += begin < 0 ? s : 0;
	end += end < 0 ? s : 0;
	ERR_FAIL_COND_V(begin > end, result);
	if (begin == end || result.resize(end - begin) != OK) {
		return result;
	}
	T *w = result.ptrw();
	const T *r = ptr();
	for (Size i = begin; i < end; i++) {
		w[i - begin] = r[i];
	}
	return result;
}

template <typename T>
bool Vector<T>::operator==(const Vector &p_other) const {
	const Size s = size();
	if (s != p_other.size()) {
		return false;
	}
	const T *a = ptr();
	const T *b = p_other.ptr();
	for (Size i = 0; i < s; i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}
