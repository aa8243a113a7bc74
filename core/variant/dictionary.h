#pragma once

// Dictionary: a map from Variant keys to Variant values that keeps the order in
// which keys were first inserted. A handle to a shared, reference-counted
// record: copies of a handle are the same dictionary.
//
// Keys are the same when Variant::hash_compare (with NaN equal to NaN) holds,
// or when one is a String and the other a StringName of the same text.
//
// This holds what values need of it: shared storage, look-up, insertion,
// equality and hashing. The record's count is atomic; the entries are not
// synchronised.

#include "core/variant/variant.h"

struct DictionaryPrivate;

class Dictionary {
	DictionaryPrivate *_p = nullptr;

	void _ref(const Dictionary &p_from);
	void _unref();

public:
	int size() const;
	bool is_empty() const;

	// Inserts a nil value at the end when the key is missing.
	Variant &operator[](const Variant &p_key);
	// A missing key is reported and gives a shared nil value.
	const Variant &operator[](const Variant &p_key) const;
	// The stored value, or null when the key is missing.
	const Variant *getptr(const Variant &p_key) const;
	bool has(const Variant &p_key) const;
	// Stores the value under the key: a new key is appended, an existing one keeps its place.
	bool set(const Variant &p_key, const Variant &p_value);
	bool erase(const Variant &p_key);
	void clear();

	// The keys (values) in entry order, in a new Array.
	Array keys() const;
	Array values() const;

	bool is_same_instance(const Dictionary &p_dictionary) const { return _p == p_dictionary._p; }
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;
	uint32_t recursive_hash(int p_recursion_count) const;
	uint32_t hash() const { return recursive_hash(0); }

	Dictionary &operator=(const Dictionary &p_dictionary);

	Dictionary();
	Dictionary(const Dictionary &p_dictionary);
	~Dictionary();
};
