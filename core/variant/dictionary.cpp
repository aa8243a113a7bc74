#include "core/variant/dictionary.h"

#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary_private.h"
#include "core/variant/variant_internal.h"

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
// The incoming record is read before this handle's record is released, since
// p_from may be a value inside it.
void Dictionary::_ref(const Dictionary &p_from) {
	DictionaryPrivate *incoming = p_from._p;
	if (incoming == nullptr || incoming == _p || incoming->refcount.conditional_increment() == 0) {
		return;
	}
	if (_p) {
		_unref();
	}
	_p = incoming;
}

void Dictionary::_unref() {
	ERR_FAIL_NULL(_p);
	if (_p->refcount.decrement() == 0) {
		memdelete(_p->read_only);
		memdelete(_p->fallback_slot);
		memdelete(_p);
	}
	_p = nullptr;
}

int Dictionary::size() const {
	return int(_p->variant_map.size());
}

bool Dictionary::is_empty() const {
	return _p->variant_map.is_empty();
}

// The slot handed out for a refused key; each call resets it.
Variant &Dictionary::_fallback_default() {
	if (_p->fallback_slot == nullptr) {
		_p->fallback_slot = memnew(Variant);
	}
	*_p->fallback_slot = variant_default_of(_p->typed_value.type);
	return *_p->fallback_slot;
}

// The slot of a key that passed its check: the entry (added when missing, with one probe)
// or, on a read-only record, the scratch slot; null when the map refuses the entry (out of
// memory, or at its largest capacity), which it has reported.
namespace dictionary_local {
template <typename K>
Variant *dictionary_slot(DictionaryPrivate *p_record, K &&p_key) {
	if (p_record->read_only) {
		const Variant *value = p_record->variant_map.getptr(p_key);
		*p_record->read_only = value ? *value : variant_default_of(p_record->typed_value.type);
		return p_record->read_only;
	}
	const uint32_t count = p_record->variant_map.size();
	const DictionaryMap::Iterator pair = p_record->variant_map.find_or_insert(static_cast<K &&>(p_key));
	if (!pair) {
		return nullptr;
	}
	if (p_record->variant_map.size() != count && p_record->typed_value.type != Variant::NIL) {
		pair->value = variant_default_of(p_record->typed_value.type);
	}
	return &pair->value;
}
} // namespace dictionary_local

// Untyped keys are looked up as given; typed ones through a validated copy,
// which may convert them. A refused key or entry gets the fallback slot, and
// nothing is stored.
Variant &Dictionary::operator[](const Variant &p_key) {
	Variant *slot = nullptr;
	if (!_p->typed_key.is_typed()) {
		slot = dictionary_local::dictionary_slot(_p, p_key);
	} else {
		Variant key = p_key;
		if (_p->typed_key.validate(key, "use `operator[]`")) {
			slot = dictionary_local::dictionary_slot(_p, static_cast<Variant &&>(key));
		}
	}
	return slot ? *slot : _fallback_default();
}

Variant &Dictionary::operator[](Variant &&p_key) {
	Variant *slot = nullptr;
	if (!_p->typed_key.is_typed() || _p->typed_key.validate(p_key, "use `operator[]`")) {
		slot = dictionary_local::dictionary_slot(_p, static_cast<Variant &&>(p_key));
	}
	return slot ? *slot : _fallback_default();
}

const Variant &Dictionary::operator[](const Variant &p_key) const {
	static const Variant empty;
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "use `operator[]`")) {
		return const_cast<Dictionary *>(this)->_fallback_default();
	}
	const Variant *value = _p->variant_map.getptr(key);
	ERR_FAIL_COND_V_MSG(!value, empty,
						vformat("Bug: Dictionary::operator[] used when there was no value for the given key \"%s\". "
								"Please report.",
								p_key));
	return *value;
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
	if (!_p->typed_key.is_typed()) {
		return _p->variant_map.getptr(p_key);
	}
	Variant key = p_key;
	if (!_p->typed_key.validate(key, "getptr")) {
		return nullptr;
	}
	return _p->variant_map.getptr(key);
}

Variant *Dictionary::getptr(const Variant &p_key) {
	Variant *value = const_cast<Variant *>(static_cast<const Dictionary *>(this)->getptr(p_key));
	if (value == nullptr || _p->read_only == nullptr) {
		return value;
	}
	*_p->read_only = *value;
	return _p->read_only;
}

Variant Dictionary::get_valid(const Variant &p_key) const {
	if (!_p->typed_key.is_typed()) {
		const Variant *value = _p->variant_map.getptr(p_key);
		return value ? *value : Variant();
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get_valid"), Variant());
	const Variant *value = _p->variant_map.getptr(key);
	return value ? *value : Variant();
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *value = getptr(key);
	return value ? *value : p_default;
}

Variant Dictionary::get_or_add(const Variant &p_key, const Variant &p_default) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "get"), p_default);
	const Variant *found = getptr(key);
	if (found) {
		return *found;
	}
	Variant value = p_default;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "add"), value);
	operator[](key) = value;
	return value;
}

bool Dictionary::has(const Variant &p_key) const {
	if (!_p->typed_key.is_typed()) {
		return _p->variant_map.has(p_key);
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has'"), false);
	return _p->variant_map.has(key);
}

bool Dictionary::has_all(const Array &p_keys) const {
	for (int i = 0; i < p_keys.size(); i++) {
		Variant key = p_keys[i];
		ERR_FAIL_COND_V(!_p->typed_key.validate(key, "use 'has_all'"), false);
		if (!_p->variant_map.has(key)) {
			return false;
		}
	}
	return true;
}

Variant Dictionary::find_key(const Variant &p_value) const {
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "find_key"), Variant());
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		if (entry.value.hash_compare(value)) {
			return entry.key;
		}
	}
	return Variant();
}

const Variant *Dictionary::next(const Variant *p_key) const {
	if (p_key == nullptr) {
		return _p->variant_map.is_empty() ? nullptr : &_p->variant_map.begin()->key;
	}
	Variant key = *p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "next"), nullptr);
	DictionaryMap::ConstIterator found = static_cast<const DictionaryMap &>(_p->variant_map).find(key);
	if (!found) {
		return nullptr;
	}
	++found;
	return found ? &found->key : nullptr;
}

bool Dictionary::visit_entries(bool (*p_visit)(void *p_context, const Variant &p_key, const Variant &p_value),
							   void *p_context) const {
	for (const KeyValue<Variant, Variant> &entry : static_cast<const DictionaryMap &>(_p->variant_map)) {
		if (!p_visit(p_context, entry.key, entry.value)) {
			return false;
		}
	}
	return true;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	if (!_p->typed_key.is_typed() && !_p->typed_value.is_typed()) {
		return bool(_p->variant_map.insert(p_key, p_value));
	}
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "set"), false);
	Variant value = p_value;
	ERR_FAIL_COND_V(!_p->typed_value.validate(value, "set"), false);
	// False when the map refuses a new entry; it has reported why.
	return bool(_p->variant_map.insert(static_cast<Variant &&>(key), static_cast<Variant &&>(value)));
}

// The key is checked before the read-only state, unlike set.
bool Dictionary::erase(const Variant &p_key) {
	Variant key = p_key;
	ERR_FAIL_COND_V(!_p->typed_key.validate(key, "erase"), false);
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	return _p->variant_map.erase(key);
}

void Dictionary::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	_p->variant_map.clear();
}

void Dictionary::reserve(int p_new_capacity) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(p_new_capacity < 0, "New capacity must be non-negative.");
	_p->variant_map.reserve(uint32_t(p_new_capacity));
}

void Dictionary::merge(const Dictionary &p_dictionary, bool p_overwrite) {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	// p_dictionary may be a value of this record that an overwrite releases.
	const Dictionary source_owner = p_dictionary;
	for (const KeyValue<Variant, Variant> &entry : source_owner._p->variant_map) {
		Variant key = entry.key;
		ERR_FAIL_COND(!_p->typed_key.validate(key, "merge"));
		Variant value = entry.value;
		ERR_FAIL_COND(!_p->typed_value.validate(value, "merge"));
		if (p_overwrite || !has(key)) {
			operator[](key) = value;
		}
	}
}

Dictionary Dictionary::merged(const Dictionary &p_dictionary, bool p_overwrite) const {
	Dictionary result = duplicate();
	result.merge(p_dictionary, p_overwrite);
	return result;
}

// An array typed like p_typed, or untyped when p_typed is.
static Array typed_array(const ContainerTypeValidate &p_typed) {
	Array result;
	if (p_typed.type != Variant::NIL) {
		result.set_typed(p_typed.type, p_typed.class_name);
	}
	return result;
}

Array Dictionary::keys() const {
	Array result = typed_array(_p->typed_key);
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		result.push_back(entry.key);
	}
	return result;
}

Array Dictionary::values() const {
	Array result = typed_array(_p->typed_value);
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		result.push_back(entry.value);
	}
	return result;
}

void Dictionary::make_read_only() {
	if (_p->read_only == nullptr) {
		_p->read_only = memnew(Variant);
	}
}

bool Dictionary::is_read_only() const {
	return _p->read_only != nullptr;
}
