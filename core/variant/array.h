#pragma once

// Array: the engine's sequence of Variants, a handle to a shared,
// reference-counted record. Copies of a handle are the same array: a change made
// through one is seen through all. The element buffer below the record is
// copy-on-write, so records made by duplication share it until one writes.
//
// A record may be frozen (read-only, for good) and may carry an element type
// that every storing operation and every search enforces (ContainerTypeValidate).
//
// The record's count is atomic, so handles may be copied and dropped on any
// thread; the elements, the read-only slot and the element type are not
// synchronised.

#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <initializer_list>
struct ArrayShared;
struct ContainerTypeValidate;

class Array {
	ArrayShared *_p = nullptr;

	void _ref(const Array &p_from);
	void _unref();
	// Fills the slots from p_from on with the element type's default value.
	void _fill_defaults(int p_from);

public:
	// Writable iteration; on a read-only array each element is seen through the
	// record's scratch slot, so writes through the iterator are lost.
	struct Iterator {
		Variant *element_ptr = nullptr;
		Variant *read_only = nullptr;

		Variant &operator*() const {
			if (read_only != nullptr) {
				*read_only = *element_ptr;
				return *read_only;
			}
			return *element_ptr;
		}
		Iterator &operator++() {
			element_ptr++;
			return *this;
		}
		bool operator==(const Iterator &p_other) const { return element_ptr == p_other.element_ptr; }
		bool operator!=(const Iterator &p_other) const { return element_ptr != p_other.element_ptr; }
	};

	// Both writable forms unshare the element buffer first.
	Iterator begin();
	Iterator end();
	const Variant *begin() const;
	const Variant *end() const;

	int size() const;
	bool is_empty() const;
	// An index out of range is fatal. On a read-only array the writable form
	// yields a scratch copy of the element: writes through it are lost.
	Variant &operator[](int p_index);
	const Variant &operator[](int p_index) const;
	void set(int p_index, const Variant &p_value);
	const Variant &get(int p_index) const;
	Variant front() const;
	Variant back() const;
	// An element chosen by the process-wide random generator.
	Variant pick_random() const;

	void push_back(const Variant &p_value);
	void append(const Variant &p_value) { push_back(p_value); }
	void push_front(const Variant &p_value);
	void append_array(const Array &p_array);
	// A negative position counts from the end; p_pos == size() appends.
	Error insert(int p_pos, const Variant &p_value);
	// New elements get the element type's default value (nil when untyped).
	Error resize(int p_new_size);
	Error reserve(int p_new_size);
	void clear();
	void fill(const Variant &p_value);
	// Removes the first element equal to p_value; a String and a StringName differ here.
	void erase(const Variant &p_value);
	void remove_at(int p_pos);
	Variant pop_back();
	Variant pop_front();
	Variant pop_at(int p_pos);

	bool is_read_only() const;
	void make_read_only();

	// Element type; it can be set once, on an empty, unshared, writable array.
	void set_typed(Variant::Type p_type, const StringName &p_class_name);
	bool is_typed() const;
	bool is_same_typed(const Array &p_other) const;
	Variant::Type get_typed_builtin() const;
	StringName get_typed_class_name() const;
	const ContainerTypeValidate &get_typed() const;
	// Replaces the elements by p_array's, converted to this array's element type
	// (which never changes); on any refusal this array is left as it was. The
	// read-only state is not consulted.
	void assign(const Array &p_array);

	// Searches compare with String and StringName of equal text counted equal.
	int find(const Variant &p_value, int p_from = 0) const;
	int rfind(const Variant &p_value, int p_from = -1) const;
	int count(const Variant &p_value) const;
	bool has(const Variant &p_value) const;
	// The first (last) index from p_from whose element p_callable answers true
	// for; its answers must be bool. A failed call or another answer is reported
	// and gives -1.
	int find_custom(const Callable &p_callable, int p_from = 0) const;
	int rfind_custom(const Callable &p_callable, int p_from = -1) const;
	// The insertion index in an ascending array; not checked to be sorted.
	int bsearch(const Variant &p_value, bool p_before = true) const;
	// As bsearch, ordered by p_callable(a, b) answering whether a is before b.
	int bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before = true) const;
	// The smallest or largest element by the `<` and `>` operators, earliest of
	// equals; nil when empty or when two elements do not compare.
	Variant min() const;
	Variant max() const;
	// Ascending by the `<` operator; values that do not order against each
	// other (NaN, mixed types) end in an unspecified order, every element kept.
	void sort();
	// Ordered by p_callable(a, b) answering whether a is before b; a failed call
	// counts as false. An inconsistent ordering that a scan catches is reported,
	// and every element is kept.
	void sort_custom(const Callable &p_callable);
	// A random permutation drawn from the process-wide random generator.
	void shuffle();
	void reverse();

	// The elements from p_begin (inclusive) to p_end (exclusive) every p_step; negative
	// bounds count from the end, and an end past either side clamps to it.
	// Nested containers are copied with p_deep, shared without.
	Array slice(int p_begin, int p_end = INT32_MAX, int p_step = 1, bool p_deep = false) const;
	// Copies sharing the element buffer until one side writes (shallow), or with
	// nested arrays and dictionaries copied too (deep); objects are shared, and
	// p_mode is passed down to nested duplicates. The copies keep the element
	// type and are always writable.
	Array duplicate(bool p_deep = false) const;
	Array duplicate_deep(DeepDuplicateMode p_mode = DEEP_DUPLICATE_INTERNAL) const;
	Array recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const;

	// Calls p_callable once per element in index order, on the calling thread,
	// over the elements there were at the start (changes p_callable makes to
	// this array are not walked). Any value other than its type's zero counts
	// as true. A failed call is reported and ends the operation with an empty
	// untyped array (filter, map), nil (reduce) or false (any, all).
	// The elements that p_callable keeps, with this array's element type.
	Array filter(const Callable &p_callable) const;
	// p_callable's results, untyped.
	Array map(const Callable &p_callable) const;
	// Folds p_callable(accumulator, element) over the elements; a nil p_accum
	// starts from the first element instead.
	Variant reduce(const Callable &p_callable, const Variant &p_accum = Variant()) const;
	bool any(const Callable &p_callable) const;
	bool all(const Callable &p_callable) const;

	// Element-wise ordering; of two arrays that tie, the shorter is less.
	bool operator<(const Array &p_array) const { return recursive_less(p_array, 0); }
	bool operator>(const Array &p_array) const { return p_array < *this; }
	bool operator<=(const Array &p_array) const { return !(p_array < *this); }
	bool operator>=(const Array &p_array) const { return !(*this < p_array); }
	bool recursive_less(const Array &p_array, int p_recursion_count) const;

	// Whether both handles share one record.
	bool is_same_instance(const Array &p_array) const { return _p == p_array._p; }
	bool operator==(const Array &p_array) const { return recursive_equal(p_array, 0); }
	bool operator!=(const Array &p_array) const { return !recursive_equal(p_array, 0); }
	bool recursive_equal(const Array &p_array, int p_recursion_count) const;
	uint32_t recursive_hash(int p_recursion_count) const;
	uint32_t hash() const { return recursive_hash(0); }

	Array &operator=(const Array &p_array);

	Array();
	Array(std::initializer_list<Variant> p_values);
	Array(const Array &p_array);
	// A new array typed p_type (and p_class_name for objects) holding p_from's elements converted.
	Array(const Array &p_from, Variant::Type p_type, const StringName &p_class_name);
	~Array();
};
