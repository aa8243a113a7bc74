#include "core/variant/variant_setget.h"

#include "core/object/object.h"

// Keyed access: Dictionary entries and Object properties by a Variant key. The
// validated forms of the Object row first check that the object still lives, so
// a freed object counts as absent and is never called.
namespace variant_setget_keyed_local {

struct KeyedRecord {
	Variant::ValidatedKeyedSetter validated_setter = nullptr;
	Variant::ValidatedKeyedGetter validated_getter = nullptr;
	Variant::ValidatedKeyedChecker validated_checker = nullptr;
	Variant::PTRKeyedSetter ptr_setter = nullptr;
	Variant::PTRKeyedGetter ptr_getter = nullptr;
	Variant::PTRKeyedChecker ptr_checker = nullptr;
	bool valid = false;
};

KeyedRecord keyed_records[Variant::VARIANT_MAX];

struct KeyedDictionary {
	static void validated_setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		*r_valid = const_cast<Dictionary &>(VariantInternal::get<Dictionary>(*p_base)).set(*p_key, *p_value);
	}
	static void validated_getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Variant *value = VariantInternal::get<Dictionary>(*p_base).getptr(*p_key);
		*r_valid = value != nullptr;
		if (value) {
			*r_value = *value;
		}
	}
	static bool validated_checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		*r_valid = true;
		return VariantInternal::get<Dictionary>(*p_base).has(*p_key);
	}
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		static_cast<Dictionary *>(p_base)->set(*static_cast<const Variant *>(p_key),
											   *static_cast<const Variant *>(p_value));
	}
	// An absent key leaves the result as it was.
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		const Variant *value = static_cast<const Dictionary *>(p_base)->getptr(*static_cast<const Variant *>(p_key));
		if (value) {
			*static_cast<Variant *>(r_value) = *value;
		}
	}
	static uint32_t ptr_checker(const void *p_base, const void *p_key) {
		return static_cast<const Dictionary *>(p_base)->has(*static_cast<const Variant *>(p_key)) ? 1 : 0;
	}
};

// An object's property by a Variant key: a String or StringName names it; other
// keys are refused.
bool property_name_of(const Variant &p_key, StringName &r_name) {
	if (p_key.get_type() != Variant::STRING && p_key.get_type() != Variant::STRING_NAME) {
		return false;
	}
	r_name = p_key;
	return true;
}

void object_set(Object *p_object, const Variant &p_key, const Variant &p_value, bool *r_valid) {
	StringName name;
	if (!property_name_of(p_key, name)) {
		if (r_valid) {
			*r_valid = false;
		}
		return;
	}
	p_object->set(name, p_value, r_valid);
}

Variant object_get(const Object *p_object, const Variant &p_key, bool *r_valid) {
	return p_object->get_by_key(p_key, r_valid);
}

} // namespace variant_setget_keyed_local

struct VariantKeyedSetGetObject {
	static void validated_setter(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			return;
		}
		variant_setget_keyed_local::object_set(object, *p_key, *p_value, r_valid);
	}
	static void validated_getter(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			*r_value = Variant();
			return;
		}
		*r_value = variant_setget_keyed_local::object_get(object, *p_key, r_valid);
	}
	static bool validated_checker(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		const Object *object = p_base->get_validated_object();
		if (!object) {
			*r_valid = false;
			return false;
		}
		*r_valid = true;
		bool found = false;
		variant_setget_keyed_local::object_get(object, *p_key, &found);
		return found;
	}
	static void ptr_setter(void *p_base, const void *p_key, const void *p_value) {
		Object *object = *static_cast<Object **>(p_base);
		ERR_FAIL_NULL(object);
		variant_setget_keyed_local::object_set(object, *static_cast<const Variant *>(p_key),
											   *static_cast<const Variant *>(p_value), nullptr);
	}
	static void ptr_getter(const void *p_base, const void *p_key, void *r_value) {
		const Object *object = *static_cast<Object *const *>(p_base);
		ERR_FAIL_NULL(object);
		*static_cast<Variant *>(r_value) =
				variant_setget_keyed_local::object_get(object, *static_cast<const Variant *>(p_key), nullptr);
	}
	static uint32_t ptr_has(const void *p_base, const void *p_key) {
		const Object *obj = p_base ? *static_cast<Object *const *>(p_base) : nullptr;
		ERR_FAIL_NULL_V(obj, 0);
		bool found = false;
		variant_setget_keyed_local::object_get(obj, *static_cast<const Variant *>(p_key), &found);
		return found ? 1 : 0;
	}
};

namespace variant_setget_keyed_local {

template <typename R>
void add_keyed(Variant::Type p_type, Variant::PTRKeyedChecker p_ptr_checker) {
	KeyedRecord &record = keyed_records[p_type];
	record.validated_setter = &R::validated_setter;
	record.validated_getter = &R::validated_getter;
	record.validated_checker = &R::validated_checker;
	record.ptr_setter = &R::ptr_setter;
	record.ptr_getter = &R::ptr_getter;
	record.ptr_checker = p_ptr_checker;
	record.valid = true;
}

const KeyedRecord *find_keyed(Variant::Type p_type) {
	return keyed_records[p_type].valid ? &keyed_records[p_type] : nullptr;
}

} // namespace variant_setget_keyed_local

void Variant::register_keyed_access() {
	using namespace variant_setget_keyed_local;
	add_keyed<KeyedDictionary>(DICTIONARY, &KeyedDictionary::ptr_checker);
	add_keyed<VariantKeyedSetGetObject>(OBJECT, &VariantKeyedSetGetObject::ptr_has);
}

bool Variant::is_keyed(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, false);
	return variant_setget_keyed_local::keyed_records[p_type].valid;
}

Variant::ValidatedKeyedSetter Variant::get_member_validated_keyed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].validated_setter;
}

Variant::ValidatedKeyedGetter Variant::get_member_validated_keyed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].validated_getter;
}

Variant::ValidatedKeyedChecker Variant::get_member_validated_keyed_checker(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].validated_checker;
}

Variant::PTRKeyedSetter Variant::get_member_ptr_keyed_setter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].ptr_setter;
}

Variant::PTRKeyedGetter Variant::get_member_ptr_keyed_getter(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].ptr_getter;
}

Variant::PTRKeyedChecker Variant::get_member_ptr_keyed_checker(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, VARIANT_MAX, nullptr);
	return variant_setget_keyed_local::keyed_records[p_type].ptr_checker;
}

void Variant::set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid) {
	const variant_setget_keyed_local::KeyedRecord *record = variant_setget_keyed_local::find_keyed(type);
	if (!record) {
		r_valid = false;
		return;
	}
	record->validated_setter(this, &p_key, &p_value, &r_valid);
}

Variant Variant::get_keyed(const Variant &p_key, bool &r_valid) const {
	Variant result;
	const variant_setget_keyed_local::KeyedRecord *record = variant_setget_keyed_local::find_keyed(type);
	if (!record) {
		r_valid = false;
		return result;
	}
	record->validated_getter(this, &p_key, &result, &r_valid);
	return result;
}

bool Variant::has_key(const Variant &p_key, bool &r_valid) const {
	const variant_setget_keyed_local::KeyedRecord *record = variant_setget_keyed_local::find_keyed(type);
	if (!record) {
		r_valid = false;
		return false;
	}
	return record->validated_checker(this, &p_key, &r_valid);
}
