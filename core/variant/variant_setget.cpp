#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_callable.h"

// The member table: per type, the records and their interned names, index for
// index. Names are compared by identity, so a look-up scans at most 14 entries.
namespace variant_setget_local {

LocalVector<VariantSetterGetterInfo> member_records[Variant::VARIANT_MAX];
LocalVector<StringName> member_names[Variant::VARIANT_MAX];

} // namespace variant_setget_local

void variant_append_member(Variant::Type p_type, const StringName &p_member, const VariantSetterGetterInfo &p_info) {
	variant_setget_local::member_records[p_type].push_back(p_info);
	variant_setget_local::member_names[p_type].push_back(p_member);
}

const VariantSetterGetterInfo *variant_find_member(Variant::Type p_type, const StringName &p_member) {
	const LocalVector<StringName> &names = variant_setget_local::member_names[p_type];
	for (uint32_t i = 0; i < names.size(); i++) {
		if (names[i] == p_member) {
			return &variant_setget_local::member_records[p_type][i];
		}
	}
	return nullptr;
}

void variant_get_member_names(Variant::Type p_type, List<StringName> *r_names) {
	for (const StringName &name : variant_setget_local::member_names[p_type]) {
		r_names->push_back(name);
	}
}

void Variant::unregister_member_setters_getters() {
	for (int type = 0; type < VARIANT_MAX; type++) {
		variant_setget_local::member_records[type].clear();
		variant_setget_local::member_names[type].clear();
	}
}

bool Variant::has_member(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return variant_find_member(p_type, p_member) != nullptr;
}

Variant::Type Variant::get_member_type(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	const VariantSetterGetterInfo *info = variant_find_member(p_type, p_member);
	return info ? info->member_type : NIL;
}

void Variant::get_member_list(Type p_type, List<StringName> *r_members) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	variant_get_member_names(p_type, r_members);
}

Variant::ValidatedSetter Variant::get_member_validated_setter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantSetterGetterInfo *info = variant_find_member(p_type, p_member);
	return info ? info->validated_setter : nullptr;
}

Variant::ValidatedGetter Variant::get_member_validated_getter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantSetterGetterInfo *info = variant_find_member(p_type, p_member);
	return info ? info->validated_getter : nullptr;
}

Variant::PTRSetter Variant::get_member_ptr_setter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantSetterGetterInfo *info = variant_find_member(p_type, p_member);
	return info ? info->ptr_setter : nullptr;
}

Variant::PTRGetter Variant::get_member_ptr_getter(Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantSetterGetterInfo *info = variant_find_member(p_type, p_member);
	return info ? info->ptr_getter : nullptr;
}

// A name resolves to a member of the type, then an object's property, then a
// dictionary entry; setting never reaches a method.
void Variant::set_named(const StringName &p_member, const Variant &p_value, bool &r_valid) {
	if (!variant_setget_local::member_names[type].is_empty()) {
		const VariantSetterGetterInfo *info = variant_find_member(type, p_member);
		if (info) {
			info->setter(this, &p_value, r_valid);
		} else {
			r_valid = false;
		}
	} else if (type == OBJECT) {
		Object *object = get_validated_object();
		if (object) {
			object->set(p_member, p_value, &r_valid);
		} else {
			r_valid = false;
		}
	} else if (type == DICTIONARY) {
		r_valid = operator Dictionary().set(Variant(p_member), p_value);
	} else {
		r_valid = false;
	}
}

// Reading also resolves a built-in method of the type, as a Callable bound to a
// copy of this value; a dictionary never yields a method.
Variant Variant::get_named(const StringName &p_member, bool &r_valid) const {
	const VariantSetterGetterInfo *info = variant_find_member(type, p_member);
	if (info) {
		Variant result;
		info->getter(this, &result);
		r_valid = true;
		return result;
	}
	if (type == OBJECT) {
		const Object *object = get_validated_object();
		if (!object) {
			r_valid = false;
			return "Instance base is null.";
		}
		return object->get(p_member, &r_valid);
	}
	if (type == DICTIONARY) {
		const Variant *value = operator Dictionary().getptr(Variant(p_member));
		r_valid = value != nullptr;
		return value ? *value : Variant();
	}
	if (has_builtin_method(type, p_member)) {
		r_valid = true;
		return Callable(memnew(VariantCallable(*this, p_member)));
	}
	r_valid = false;
	return Variant();
}
