#include "core/object/script_virtual_dispatch.h"

Array script_virtual_typed_array(const Array &p_array, Variant::Type p_type) {
	Array typed;
	typed.set_typed(p_type, StringName());
	if (p_array.is_same_typed(typed)) {
		return p_array;
	}
	typed.assign(p_array);
	return typed;
}

void script_virtual_report_missing(const Object *p_object, bool *r_reported, const char *p_function,
								   const StringName &p_virtual) {
	if (__atomic_exchange_n(r_reported, true, __ATOMIC_RELAXED)) {
		return;
	}
	err_print_error(p_function, __FILE__, __LINE__,
					"Required virtual method " + p_object->get_class() + "::" + String(p_virtual) +
							" must be overridden before calling.",
					false, ERROR_TYPE_ERROR);
}

PropertyInfo ScriptVirtualValue<Error>::info() {
	return PropertyInfo(Variant::INT, "", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM,
						enum_class_info_name("Error"));
}

Error ScriptVirtualValue<Error>::checked(int64_t p_value) {
	const int32_t code = int32_t(uint32_t(uint64_t(p_value)));
	return code >= OK && code <= ERR_PRINTER_ON_FIRE ? Error(code) : FAILED;
}

PropertyInfo ScriptVirtualValue<ScriptLanguage::ScriptNameCasing>::info() {
	return PropertyInfo(Variant::INT, "", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM,
						enum_class_info_name("ScriptLanguage::ScriptNameCasing"));
}

ScriptLanguage::ScriptNameCasing ScriptVirtualValue<ScriptLanguage::ScriptNameCasing>::checked(int64_t p_value) {
	const int32_t casing = int32_t(uint32_t(uint64_t(p_value)));
	return casing >= ScriptLanguage::SCRIPT_NAME_CASING_AUTO && casing <= ScriptLanguage::SCRIPT_NAME_CASING_CAMEL_CASE
				   ? ScriptLanguage::ScriptNameCasing(casing)
				   : ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE;
}

Ref<Script> ScriptVirtualValue<Ref<Script>>::from_slot(Slot &p_slot) {
	Ref<Script> result(Object::cast_to<Script>(p_slot));
	RefCounted *carried = Object::cast_to<RefCounted>(p_slot);
	if (carried && carried->unreference()) {
		memdelete(carried);
	}
	return result;
}
