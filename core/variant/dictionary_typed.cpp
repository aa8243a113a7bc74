// The typed side of Dictionary: setting the key and value types once, the type
// queries, and assign, which copies another dictionary's entries converted to
// this one's types. A refused assign changes nothing.

#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"
#include "core/variant/dictionary_private.h"

namespace {

// Whether entries typed p_source can be stored under p_target exactly as they are.
bool holds_as_is(const ContainerTypeValidate &p_target, const ContainerTypeValidate &p_source) {
	return p_target == p_source || p_target.type == Variant::NIL ||
		   (p_source.type == Variant::OBJECT && p_target.includes_type(p_source));
}

// Refuses one element; the message names the key for values, the element type for keys.
String element_refusal(const Variant &p_element, const ContainerTypeValidate &p_target, const Variant *p_key) {
	if (p_key == nullptr) {
		return vformat("Unable to convert key from \"%s\" to \"%s\".", Variant::get_type_name(p_element.get_type()),
					   Variant::get_type_name(p_target.type));
	}
	return vformat("Unable to convert value at key \"%s\" from \"%s\" to \"%s\".", p_key->operator String(),
				   Variant::get_type_name(p_element.get_type()), Variant::get_type_name(p_target.type));
}

// Converts r_elements (keys, or values when p_keys is given) from p_source's
// typing to p_target's. On refusal returns false with r_message set; an empty
// message means the two typings cannot be converted at all.
bool convert_elements(const ContainerTypeValidate &p_target, const ContainerTypeValidate &p_source,
					  LocalVector<Variant> &r_elements, const LocalVector<Variant> *p_keys, String &r_message) {
	if (holds_as_is(p_target, p_source)) {
		return true;
	}
	const bool object_side = (p_source.type == Variant::NIL && p_target.type == Variant::OBJECT) ||
							 (p_source.type == Variant::OBJECT && p_source.includes_type(p_target));
	if (!object_side && (p_target.type == Variant::OBJECT || p_source.type == Variant::OBJECT)) {
		return false;
	}
	if (!object_side && p_source.type != Variant::NIL && !Variant::can_convert_strict(p_source.type, p_target.type)) {
		return false;
	}
	for (uint32_t i = 0; i < r_elements.size(); i++) {
		Variant &element = r_elements[i];
		const Variant::Type type = element.get_type();
		bool accepted;
		if (object_side) {
			accepted = type == Variant::NIL ||
					   (type == Variant::OBJECT && p_target._internal_validate_object(element, "assign"));
		} else {
			accepted = (type == p_target.type || Variant::can_convert_strict(type, p_target.type)) &&
					   p_target.validate(element, "assign");
		}
		if (!accepted) {
			r_message = element_refusal(element, p_target, p_keys ? &(*p_keys)[i] : nullptr);
			return false;
		}
	}
	return true;
}

} // namespace

void Dictionary::assign(const Dictionary &p_dictionary) {
	// p_dictionary may be a value of this record, which the assignment releases.
	const Dictionary source_owner = p_dictionary;
	const DictionaryPrivate &source = *source_owner._p;
	if (holds_as_is(_p->typed_key, source.typed_key) && holds_as_is(_p->typed_value, source.typed_value)) {
		if (_p != p_dictionary._p) {
			_p->variant_map = source.variant_map;
		}
		return;
	}
	LocalVector<Variant> keys;
	LocalVector<Variant> values;
	keys.reserve(source.variant_map.size());
	values.reserve(source.variant_map.size());
	for (const KeyValue<Variant, Variant> &entry : source.variant_map) {
		keys.push_back(entry.key);
		values.push_back(entry.value);
	}
	const String whole_refusal =
			vformat("Cannot assign contents of \"Dictionary[%s, %s]\" to \"Dictionary[%s, %s]\".",
					Variant::get_type_name(source.typed_key.type), Variant::get_type_name(source.typed_value.type),
					Variant::get_type_name(_p->typed_key.type), Variant::get_type_name(_p->typed_value.type));
	String message;
	if (!convert_elements(_p->typed_key, source.typed_key, keys, nullptr, message) ||
		!convert_elements(_p->typed_value, source.typed_value, values, &keys, message)) {
		ERR_FAIL_MSG(message.is_empty() ? whole_refusal : message);
	}
	DictionaryMap converted;
	converted.reserve(keys.size());
	for (uint32_t i = 0; i < keys.size(); i++) {
		// A refused entry leaves the dictionary as it was.
		ERR_FAIL_COND(!converted.insert(keys[i], values[i]));
	}
	_p->variant_map = converted;
}

// Scripts are not held: no script type exists yet, so every script argument counts as none.
void Dictionary::set_typed(Variant::Type p_key_type, const StringName &p_key_class_name, const Variant &p_key_script,
						   Variant::Type p_value_type, const StringName &p_value_class_name,
						   const Variant &p_value_script) {
	(void)p_key_script;
	(void)p_value_script;
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	ERR_FAIL_COND_MSG(_p->variant_map.size() > 0, "Type can only be set when dictionary is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when dictionary has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed_key.type != Variant::NIL || _p->typed_value.type != Variant::NIL,
					  "Type can only be set once.");
	ERR_FAIL_COND_MSG((p_key_class_name != StringName() && p_key_type != Variant::OBJECT) ||
							  (p_value_class_name != StringName() && p_value_type != Variant::OBJECT),
					  "Class names can only be set for type OBJECT.");
	_p->typed_key.type = p_key_type;
	_p->typed_key.class_name = p_key_class_name;
	_p->typed_key.container_name = "TypedDictionary.Key";
	_p->typed_value.type = p_value_type;
	_p->typed_value.class_name = p_value_class_name;
	_p->typed_value.container_name = "TypedDictionary.Value";
}

Dictionary::Dictionary(const Dictionary &p_base, Variant::Type p_key_type, const StringName &p_key_class_name,
					   const Variant &p_key_script, Variant::Type p_value_type, const StringName &p_value_class_name,
					   const Variant &p_value_script)
	: Dictionary() {
	set_typed(p_key_type, p_key_class_name, p_key_script, p_value_type, p_value_class_name, p_value_script);
	assign(p_base);
}

bool Dictionary::is_typed() const {
	return is_typed_key() || is_typed_value();
}

bool Dictionary::is_typed_key() const {
	return _p->typed_key.type != Variant::NIL;
}

bool Dictionary::is_typed_value() const {
	return _p->typed_value.type != Variant::NIL;
}

bool Dictionary::is_same_typed(const Dictionary &p_other) const {
	return is_same_typed_key(p_other) && is_same_typed_value(p_other);
}

bool Dictionary::is_same_typed_key(const Dictionary &p_other) const {
	return _p->typed_key == p_other._p->typed_key;
}

bool Dictionary::is_same_typed_value(const Dictionary &p_other) const {
	return _p->typed_value == p_other._p->typed_value;
}

uint32_t Dictionary::get_typed_key_builtin() const {
	return _p->typed_key.type;
}

uint32_t Dictionary::get_typed_value_builtin() const {
	return _p->typed_value.type;
}

StringName Dictionary::get_typed_key_class_name() const {
	return _p->typed_key.class_name;
}

StringName Dictionary::get_typed_value_class_name() const {
	return _p->typed_value.class_name;
}
