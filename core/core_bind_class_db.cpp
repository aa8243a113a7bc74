#include "core/core_bind.h"

#include "core/object/method_bind_templates.h"
#include "core/variant/dictionary.h"

namespace core_bind_class_db_local {

template <typename Names>
PackedStringArray to_packed(const Names &p_names) {
	PackedStringArray result;
	for (const auto &name : p_names) {
		result.push_back(String(name));
	}
	return result;
}

TypedArray<Dictionary> method_infos_to_array(const List<MethodInfo> &p_infos) {
	TypedArray<Dictionary> result;
	for (const MethodInfo &info : p_infos) {
		result.push_back(info.to_dict());
	}
	return result;
}

} // namespace core_bind_class_db_local

namespace CoreBind::Special {

using core_bind_class_db_local::to_packed;

void ClassDB::_bind_methods() {
	using Self = ClassDB;
	::ClassDB::bind_method("get_class_list", &Self::get_class_list);
	::ClassDB::bind_method("get_inheriters_from_class", &Self::get_inheriters_from_class);
	::ClassDB::bind_method("get_parent_class", &Self::get_parent_class);
	::ClassDB::bind_method("class_exists", &Self::class_exists);
	::ClassDB::bind_method("is_parent_class", &Self::is_parent_class);
	::ClassDB::bind_method("can_instantiate", &Self::can_instantiate);
	::ClassDB::bind_method("instantiate", &Self::instantiate);
	::ClassDB::bind_method("class_get_api_type", &Self::class_get_api_type);
	::ClassDB::bind_method("class_has_signal", &Self::class_has_signal);
	::ClassDB::bind_method("class_get_signal", &Self::class_get_signal);
	::ClassDB::bind_method("class_get_signal_list", &Self::class_get_signal_list, false);
	::ClassDB::bind_method("class_get_property_list", &Self::class_get_property_list, false);
	::ClassDB::bind_method("class_get_property_getter", &Self::class_get_property_getter);
	::ClassDB::bind_method("class_get_property_setter", &Self::class_get_property_setter);
	::ClassDB::bind_method("class_get_property", &Self::class_get_property);
	::ClassDB::bind_method("class_set_property", &Self::class_set_property);
	::ClassDB::bind_method("class_get_property_default_value", &Self::class_get_property_default_value);
	::ClassDB::bind_method("class_has_method", &Self::class_has_method, false);
	::ClassDB::bind_method("class_get_method_argument_count", &Self::class_get_method_argument_count, false);
	::ClassDB::bind_method("class_get_method_list", &Self::class_get_method_list, false);
	MethodInfo call_static("class_call_static", PropertyInfo(Variant::STRING_NAME, "class"),
						   PropertyInfo(Variant::STRING_NAME, "method"));
	::ClassDB::bind_vararg_method("class_call_static", &Self::class_call_static, call_static);
	::ClassDB::bind_method("class_get_integer_constant_list", &Self::class_get_integer_constant_list, false);
	::ClassDB::bind_method("class_has_integer_constant", &Self::class_has_integer_constant);
	::ClassDB::bind_method("class_get_integer_constant", &Self::class_get_integer_constant);
	::ClassDB::bind_method("class_has_enum", &Self::class_has_enum, false);
	::ClassDB::bind_method("class_get_enum_list", &Self::class_get_enum_list, false);
	::ClassDB::bind_method("class_get_enum_constants", &Self::class_get_enum_constants, false);
	::ClassDB::bind_method("class_get_integer_constant_enum", &Self::class_get_integer_constant_enum, false);
	::ClassDB::bind_method("is_class_enum_bitfield", &Self::is_class_enum_bitfield, false);
	::ClassDB::bind_method("is_class_enabled", &Self::is_class_enabled);
	BIND_ENUM_CONSTANT(API_CORE);
	BIND_ENUM_CONSTANT(API_EDITOR);
	BIND_ENUM_CONSTANT(API_EXTENSION);
	BIND_ENUM_CONSTANT(API_EDITOR_EXTENSION);
	BIND_ENUM_CONSTANT(API_NONE);
}

PackedStringArray ClassDB::get_class_list() const {
	LocalVector<StringName> classes;
	::ClassDB::get_class_list(classes);
	return to_packed(classes);
}

PackedStringArray ClassDB::get_inheriters_from_class(const StringName &p_class) const {
	LocalVector<StringName> classes;
	::ClassDB::get_inheriters_from_class(p_class, classes);
	return to_packed(classes);
}

StringName ClassDB::get_parent_class(const StringName &p_class) const {
	return ::ClassDB::get_parent_class(p_class);
}

bool ClassDB::class_exists(const StringName &p_class) const {
	return ::ClassDB::class_exists(p_class);
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) const {
	return ::ClassDB::is_parent_class(p_class, p_inherits);
}

bool ClassDB::can_instantiate(const StringName &p_class) const {
	return ::ClassDB::can_instantiate(p_class);
}

Variant ClassDB::instantiate(const StringName &p_class) const {
	Object *object = ::ClassDB::instantiate(p_class);
	if (object == nullptr) {
		return Variant();
	}
	if (!object->is_ref_counted()) {
		return Variant(object);
	}
	// The value becomes the object's only owner.
	const Ref<RefCounted> held(static_cast<RefCounted *>(object));
	return Variant(static_cast<const Object *>(held.ptr()));
}

ClassDB::APIType ClassDB::class_get_api_type(const StringName &p_class) const {
	return APIType(::ClassDB::get_api_type(p_class));
}

bool ClassDB::class_has_signal(const StringName &p_class, const StringName &p_signal) const {
	return ::ClassDB::has_signal(p_class, p_signal);
}

Dictionary ClassDB::class_get_signal(const StringName &p_class, const StringName &p_signal) const {
	MethodInfo signal;
	return ::ClassDB::get_signal(p_class, p_signal, &signal) ? signal.to_dict() : Dictionary();
}

TypedArray<Dictionary> ClassDB::class_get_signal_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> signals;
	if (::ClassDB::class_exists(p_class)) {
		::ClassDB::get_signal_list(p_class, &signals, p_no_inheritance);
	}
	return core_bind_class_db_local::method_infos_to_array(signals);
}

TypedArray<Dictionary> ClassDB::class_get_property_list(const StringName &p_class, bool p_no_inheritance) const {
	List<PropertyInfo> properties;
	::ClassDB::get_property_list(p_class, &properties, p_no_inheritance);
	return property_list_to_array(properties);
}

StringName ClassDB::class_get_property_getter(const StringName &p_class, const StringName &p_property) {
	return ::ClassDB::get_property_getter(p_class, p_property);
}

StringName ClassDB::class_get_property_setter(const StringName &p_class, const StringName &p_property) {
	return ::ClassDB::get_property_setter(p_class, p_property);
}

Variant ClassDB::class_get_property(Object *p_object, const StringName &p_property) const {
	ERR_FAIL_NULL_V_MSG(p_object, Variant(), "Required object \"rp_object\" is null.");
	Variant value;
	::ClassDB::get_property(p_object, p_property, value);
	return value;
}

Error ClassDB::class_set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const {
	ERR_FAIL_NULL_V_MSG(p_object, ERR_INVALID_PARAMETER, "Required object \"rp_object\" is null.");
	bool valid = false;
	if (!::ClassDB::set_property(p_object, p_property, p_value, &valid)) {
		return ERR_UNAVAILABLE;
	}
	return valid ? OK : ERR_INVALID_DATA;
}

Variant ClassDB::class_get_property_default_value(const StringName &p_class, const StringName &p_property) const {
	return ::ClassDB::get_property_default_value(p_class, p_property);
}

bool ClassDB::class_has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) const {
	return ::ClassDB::has_method(p_class, p_method, p_no_inheritance);
}

int ClassDB::class_get_method_argument_count(const StringName &p_class, const StringName &p_method,
											 bool p_no_inheritance) const {
	return ::ClassDB::get_method_argument_count(p_class, p_method, nullptr, p_no_inheritance);
}

TypedArray<Dictionary> ClassDB::class_get_method_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> methods;
	::ClassDB::get_method_list(p_class, &methods, p_no_inheritance);
	return core_bind_class_db_local::method_infos_to_array(methods);
}

Variant ClassDB::class_call_static(const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) {
	if (p_argcount < 2) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		return Variant();
	}
	for (int i = 0; i < 2; i++) {
		const Variant::Type type = p_arguments[i]->get_type();
		if (type != Variant::STRING && type != Variant::STRING_NAME) {
			r_call_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
			return Variant();
		}
	}
	MethodBind *bind = ::ClassDB::get_method(StringName(*p_arguments[0]), StringName(*p_arguments[1]));
	ERR_FAIL_NULL_V_MSG(bind, Variant(), "Cannot find static method.");
	ERR_FAIL_COND_V_MSG(!bind->is_static(), Variant::NIL, "Method is not static.");
	return bind->call(nullptr, p_arguments + 2, p_argcount - 2, r_call_error);
}

PackedStringArray ClassDB::class_get_integer_constant_list(const StringName &p_class, bool p_no_inheritance) const {
	List<String> constants;
	::ClassDB::get_integer_constant_list(p_class, &constants, p_no_inheritance);
	return to_packed(constants);
}

bool ClassDB::class_has_integer_constant(const StringName &p_class, const StringName &p_name) const {
	return ::ClassDB::has_integer_constant(p_class, p_name);
}

int64_t ClassDB::class_get_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool found = false;
	const int64_t value = ::ClassDB::get_integer_constant(p_class, p_name, &found);
	ERR_FAIL_COND_V(!found, 0);
	return value;
}

bool ClassDB::class_has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::has_enum(p_class, p_name, p_no_inheritance);
}

PackedStringArray ClassDB::class_get_enum_list(const StringName &p_class, bool p_no_inheritance) const {
	List<StringName> enums;
	if (::ClassDB::class_exists(p_class)) {
		::ClassDB::get_enum_list(p_class, &enums, p_no_inheritance);
	}
	return to_packed(enums);
}

PackedStringArray ClassDB::class_get_enum_constants(const StringName &p_class, const StringName &p_enum,
													bool p_no_inheritance) const {
	List<StringName> constants;
	::ClassDB::get_enum_constants(p_class, p_enum, &constants, p_no_inheritance);
	return to_packed(constants);
}

StringName ClassDB::class_get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
													bool p_no_inheritance) const {
	return ::ClassDB::get_integer_constant_enum(p_class, p_name, p_no_inheritance);
}

bool ClassDB::is_class_enum_bitfield(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance) const {
	return ::ClassDB::is_enum_bitfield(p_class, p_enum, p_no_inheritance);
}

bool ClassDB::is_class_enabled(const StringName &p_class) const {
	return ::ClassDB::is_class_enabled(p_class);
}

} // namespace CoreBind::Special
