#pragma once

// Dictionary: a map from Variant keys to Variant values that keeps the order in
// which keys were first inserted. A handle to a shared, reference-counted
// record: copies of a handle are the same dictionary; only the duplication
// operations make a new record.
//
// Keys are the same when Variant::hash_compare (with NaN equal to NaN) holds,
// or when one is a String and the other a StringName of the same text.
//
// A record may be made read-only (for good) and may be typed once, while empty
// and unshared, so that keys and values must pass a ContainerTypeValidate.
// Writes through the indexing operator on a read-only record land in a scratch
// slot of the record, never in the entries.
//
// Thread-safety: the record's count is atomic, so handles may be copied and
// dropped on any thread. Entries, typing and slots are not synchronised; the
// indexing operators count as writes on a read-only record.

#include "core/variant/variant.h"

struct DictionaryPrivate;

class Dictionary {
	DictionaryPrivate *_p = nullptr;

	void _ref(const Dictionary &p_from);
	void _unref();
	Variant &_fallback_default();
	Variant &_read_only_default();

public:
	int size() const;
	bool is_empty() const;

	// Inserts the value type's default at the end when the key is missing. On a
	// read-only record it hands out the scratch slot instead.
	Variant &operator[](const Variant &p_key);
	// As above, moving the key into a new entry; a decoder filling a dictionary uses this.
	Variant &operator[](Variant &&p_key);
	// A missing key is reported and gives a shared nil value.
	const Variant &operator[](const Variant &p_key) const;
	// The stored value, or null when the key is missing or refused.
	const Variant *getptr(const Variant &p_key) const;
	// As above; on a read-only record the address of a copy in the scratch slot.
	Variant *getptr(const Variant &p_key);
	Variant get_valid(const Variant &p_key) const;
	Variant get(const Variant &p_key, const Variant &p_default) const;
	Variant get_or_add(const Variant &p_key, const Variant &p_default);
	bool has(const Variant &p_key) const;
	bool has_all(const Array &p_keys) const;
	Variant find_key(const Variant &p_value) const;
	// Iteration: null gives the first key; a key gives the one after it or null.
	const Variant *next(const Variant *p_key = nullptr) const;
	// Visits every entry in entry order without a look-up per key, stopping at the
	// first visit that returns false (then false). The visitor must not change
	// the dictionary.
	bool visit_entries(bool (*p_visit)(void *p_context, const Variant &p_key, const Variant &p_value),
					   void *p_context) const;

	// Stores the value under the key: a new key is appended, an existing one keeps its place.
	bool set(const Variant &p_key, const Variant &p_value);
	bool erase(const Variant &p_key);
	// Keeps the bucket capacity.
	void clear();
	void reserve(int p_new_capacity);
	// Stable by key with the less-than operator; incomparable keys count as not less.
	void sort();
	void merge(const Dictionary &p_dictionary, bool p_overwrite = false);
	Dictionary merged(const Dictionary &p_dictionary, bool p_overwrite = false) const;
	// Replaces the entries with the other's, converted to this typing; ignores read-only.
	void assign(const Dictionary &p_dictionary);

	// The keys (values) in entry order, in a new Array.
	Array keys() const;
	Array values() const;

	void make_read_only();
	bool is_read_only() const;

	bool is_same_instance(const Dictionary &p_dictionary) const { return _p == p_dictionary._p; }
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;
	bool operator==(const Dictionary &p_dictionary) const { return recursive_equal(p_dictionary, 0); }
	bool operator!=(const Dictionary &p_dictionary) const { return !recursive_equal(p_dictionary, 0); }
	uint32_t recursive_hash(int p_recursion_count) const;
	uint32_t hash() const { return recursive_hash(0); }

	// A new, writable record with the same typing.
	Dictionary recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const;
	Dictionary duplicate(bool p_deep = false) const;
	Dictionary duplicate_deep(DeepDuplicateMode p_mode = DEEP_DUPLICATE_INTERNAL) const;

	// Typing; scripts are accepted as Variants and ignored while no script type exists.
	void set_typed(Variant::Type p_key_type, const StringName &p_key_class_name, const Variant &p_key_script,
				   Variant::Type p_value_type, const StringName &p_value_class_name, const Variant &p_value_script);
	bool is_typed() const;
	bool is_typed_key() const;
	bool is_typed_value() const;
	bool is_same_typed(const Dictionary &p_other) const;
	bool is_same_typed_key(const Dictionary &p_other) const;
	bool is_same_typed_value(const Dictionary &p_other) const;
	uint32_t get_typed_key_builtin() const;
	uint32_t get_typed_value_builtin() const;
	StringName get_typed_key_class_name() const;
	StringName get_typed_value_class_name() const;

	Dictionary &operator=(const Dictionary &p_dictionary);

	Dictionary();
	Dictionary(const Dictionary &p_dictionary);
	// A new record typed as given (a refused typing leaves it untyped), filled by assign from p_base.
	Dictionary(const Dictionary &p_base, Variant::Type p_key_type, const StringName &p_key_class_name,
			   const Variant &p_key_script, Variant::Type p_value_type, const StringName &p_value_class_name,
			   const Variant &p_value_script);
	~Dictionary();
};
