#pragma once

// Array: the engine's sequence of Variants, a handle to a shared,
// reference-counted record. Copies of a handle are the same array: a change made
// through one is seen through all.
//
// This holds what values need of it: shared storage, size, element access,
// growth, equality and hashing. The record's count is atomic, so handles may be
// copied and dropped on any thread; the elements are not synchronised.

#include "core/variant/variant.h"

#include <initializer_list>
struct ArrayPrivate;

class Array {
	ArrayPrivate *_p = nullptr;

	void _ref(const Array &p_from);
	void _unref();

public:
	int size() const;
	bool is_empty() const;
	// An index out of range is fatal.
	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;
	void set(int p_index, const Variant &p_value);
	const Variant &get(int p_index) const;
	void push_back(const Variant &p_value);
	// New elements are nil.
	Error resize(int p_new_size);
	void clear();

	// Whether both handles share one record.
	bool is_same_instance(const Array &p_array) const { return _p == p_array._p; }
	bool recursive_equal(const Array &p_array, int p_recursion_count) const;
	uint32_t recursive_hash(int p_recursion_count) const;
	uint32_t hash() const { return recursive_hash(0); }

	Array &operator=(const Array &p_array);

	Array();
	Array(std::initializer_list<Variant> p_values);
	Array(const Array &p_array);
	~Array();
};
