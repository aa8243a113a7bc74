// Dictionary operations that descend into nested values: equality, hashing and
// duplication. Each counts its depth and stops past 100 levels, so a dictionary
// that holds itself is reported instead of overflowing the stack.

#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/dictionary_private.h"

namespace {

constexpr int MAX_RECURSION = 100;

} // namespace

// Entry order does not matter; values compare without NaN equality.
bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (size() != p_dictionary.size()) {
		return false;
	}
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return true;
	}
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		const Variant *other = p_dictionary._p->variant_map.getptr(entry.key);
		if (other == nullptr || !entry.value.hash_compare(*other, p_recursion_count + 1, false)) {
			return false;
		}
	}
	return true;
}

// Depends on the entry order, unlike equality.
uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	uint32_t hash = hash_murmur3_one_32(Variant::DICTIONARY);
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		hash = hash_murmur3_one_32(entry.key.recursive_hash(p_recursion_count + 1), hash);
		hash = hash_murmur3_one_32(entry.value.recursive_hash(p_recursion_count + 1), hash);
	}
	return hash_fmix32(hash);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	Dictionary result;
	result._p->typed_key = _p->typed_key;
	result._p->typed_value = _p->typed_value;
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return result;
	}
	result._p->variant_map.reserve(_p->variant_map.size());
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		if (p_deep) {
			const Variant key = entry.key.recursive_duplicate(true, p_mode, p_recursion_count + 1);
			result[key] = entry.value.recursive_duplicate(true, p_mode, p_recursion_count + 1);
		} else {
			result[entry.key] = entry.value;
		}
	}
	// The outermost copy ends the resource copies it started.
	if (p_deep && p_recursion_count == 0) {
		Resource::end_variant_duplication();
	}
	return result;
}

Dictionary Dictionary::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, DEEP_DUPLICATE_NONE, 0);
}

Dictionary Dictionary::duplicate_deep(DeepDuplicateMode p_mode) const {
	return recursive_duplicate(true, p_mode, 0);
}
