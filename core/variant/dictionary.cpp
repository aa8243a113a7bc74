#include "core/variant/dictionary.h"

#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

struct DictionaryPrivate {
	AtomicRefCount refcount;
	HashMap<Variant, Variant, HashMapHasherDefault, StringLikeVariantComparator> variant_map;
};

Dictionary::Dictionary() {
	_p = memnew(DictionaryPrivate);
	// Without a record the handle stays empty; the allocator has reported it.
	ERR_FAIL_NULL(_p);
	_p->refcount.set(1);
}

Dictionary::Dictionary(const Dictionary &p_dictionary) {
	_ref(p_dictionary);
	// A source record that is being destroyed cannot be shared: start a new one.
	if (_p == nullptr) {
		*this = Dictionary();
	}
}

Dictionary &Dictionary::operator=(const Dictionary &p_dictionary) {
	_ref(p_dictionary);
	return *this;
}

Dictionary::~Dictionary() {
	_unref();
}

// A record that is being destroyed refuses the reference: this handle is unchanged.
void Dictionary::_ref(const Dictionary &p_from) {
	if (p_from._p == nullptr || p_from._p->refcount.conditional_increment() == 0) {
		return;
	}
	if (p_from._p == _p) {
		_p->refcount.decrement();
		return;
	}
	if (_p) {
		_unref();
	}
	_p = p_from._p;
}

void Dictionary::_unref() {
	ERR_FAIL_NULL(_p);
	if (_p->refcount.decrement() == 0) {
		memdelete(_p);
	}
	_p = nullptr;
}

int Dictionary::size() const {
	return _p ? int(_p->variant_map.size()) : 0;
}

bool Dictionary::is_empty() const {
	return size() == 0;
}

Variant &Dictionary::operator[](const Variant &p_key) {
	return _p->variant_map[p_key];
}

const Variant &Dictionary::operator[](const Variant &p_key) const {
	static const Variant empty;
	const Variant *value = getptr(p_key);
	ERR_FAIL_COND_V_MSG(!value, empty,
						vformat("Bug: Dictionary::operator[] used when there was no value for the given key \"%s\". "
								"Please report.",
								p_key));
	return *value;
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
	return _p ? _p->variant_map.getptr(p_key) : nullptr;
}

bool Dictionary::has(const Variant &p_key) const {
	return getptr(p_key) != nullptr;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
	ERR_FAIL_NULL_V(_p, false);
	_p->variant_map[p_key] = p_value;
	return true;
}

bool Dictionary::erase(const Variant &p_key) {
	return _p && _p->variant_map.erase(p_key);
}

void Dictionary::clear() {
	if (_p) {
		_p->variant_map.clear();
	}
}

Array Dictionary::keys() const {
	Array result;
	if (_p) {
		for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
			result.push_back(entry.key);
		}
	}
	return result;
}

Array Dictionary::values() const {
	Array result;
	if (_p) {
		for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
			result.push_back(entry.value);
		}
	}
	return result;
}

// Entry order does not matter; values compare without NaN equality.
bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (size() != p_dictionary.size()) {
		return false;
	}
	if (p_recursion_count > 100) {
		ERR_PRINT("Max recursion reached");
		return true;
	}
	if (_p == nullptr) {
		return true;
	}
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		const Variant *other = p_dictionary.getptr(entry.key);
		if (other == nullptr || !entry.value.hash_compare(*other, p_recursion_count + 1, false)) {
			return false;
		}
	}
	return true;
}

// Depends on the entry order, unlike equality.
uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > 100) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	uint32_t hash = hash_murmur3_one_32(Variant::DICTIONARY);
	if (_p) {
		for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
			hash = hash_murmur3_one_32(entry.key.recursive_hash(p_recursion_count + 1), hash);
			hash = hash_murmur3_one_32(entry.value.recursive_hash(p_recursion_count + 1), hash);
		}
	}
	return hash_fmix32(hash);
}
