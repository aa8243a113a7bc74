#include "core/variant/variant_setget.h"

#include "core/object/method_info.h"
#include "core/object/object.h"
#include "core/templates/list.h"

// Access by a Variant key dispatches once on the base and the key's type: a
// Dictionary or Object base goes to its keyed access; any other base is read by
// name or by position. Nothing is printed here: the accessors report through
// their flags.
void Variant::set(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	bool valid = false;
	if (type == DICTIONARY || type == OBJECT) {
		set_keyed(p_key, p_value, valid);
	} else if (p_key.type == STRING_NAME || p_key.type == STRING) {
		set_named(StringName(p_key), p_value, valid);
	} else if ((p_key.type == INT || p_key.type == FLOAT) && has_indexing(type)) {
		const int64_t index = p_key.type == INT ? p_key._data._int : double_to_int64(p_key._data._float);
		bool oob = false;
		set_indexed(index, p_value, valid, oob);
		valid = valid && !oob;
	}
	if (r_valid) {
		*r_valid = valid;
	}
}

Variant Variant::get(const Variant &p_key, bool *r_valid) const {
	bool valid = false;
	Variant result;
	if (type == DICTIONARY || type == OBJECT) {
		result = get_keyed(p_key, valid);
	} else if (p_key.type == STRING_NAME || p_key.type == STRING) {
		result = get_named(StringName(p_key), valid);
	} else if (p_key.type == INT || p_key.type == FLOAT) {
		const int64_t index = p_key.type == INT ? p_key._data._int : double_to_int64(p_key._data._float);
		bool oob = false;
		result = get_indexed(index, valid, oob);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return result;
}

void Variant::get_property_list(List<PropertyInfo> *p_list) const {
	if (type == DICTIONARY) {
		const Dictionary dictionary = operator Dictionary();
		for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
			if (key->type == STRING || key->type == STRING_NAME) {
				p_list->push_back(PropertyInfo(dictionary[*key].get_type(), String(*key)));
			}
		}
	} else if (type == OBJECT) {
		const Object *obj = get_validated_object();
		ERR_FAIL_NULL(obj);
		obj->get_property_list(p_list);
	} else {
		List<StringName> members;
		variant_get_member_names(type, &members);
		for (const StringName &member : members) {
			p_list->push_back(PropertyInfo(get_member_type(type, member), member));
		}
	}
}
