#include "core/extension/script_instance_extension.h"

namespace script_instance_extension_local {

PropertyInfo property_from_record(const ZVExtensionPropertyInfo &p_record) {
	PropertyInfo info;
	info.type = Variant::Type(p_record.type);
	info.name = *static_cast<const StringName *>(p_record.name);
	info.class_name = *static_cast<const StringName *>(p_record.class_name);
	info.hint = PropertyHint(p_record.hint);
	info.hint_string = *static_cast<const String *>(p_record.hint_string);
	info.usage = p_record.usage;
	return info;
}

MethodInfo method_from_record(const ZVExtensionScriptMethodInfo &p_record) {
	MethodInfo info;
	info.name = *static_cast<const StringName *>(p_record.name);
	info.return_value = property_from_record(p_record.return_value);
	info.flags = p_record.flags;
	info.id = p_record.id;
	for (uint32_t i = 0; i < p_record.argument_count; i++) {
		info.arguments.push_back(property_from_record(p_record.arguments[i]));
	}
	const Variant *defaults = static_cast<const Variant *>(p_record.default_arguments);
	for (uint32_t i = 0; i < p_record.default_argument_count; i++) {
		info.default_arguments.push_back(defaults[i]);
	}
	return info;
}

void add_property_state(const void *p_name, const void *p_value, void *p_userdata) {
	static_cast<List<Pair<StringName, Variant>> *>(p_userdata)
			->push_back(Pair<StringName, Variant>(*static_cast<const StringName *>(p_name),
												  *static_cast<const Variant *>(p_value)));
}

// Copies the entries an older form shares with the current one.
template <typename Info>
ZVExtensionScriptInstanceInfo3 *copy_common(const Info *p_info) {
	ZVExtensionScriptInstanceInfo3 *info = memnew(ZVExtensionScriptInstanceInfo3{});
	info->set_func = p_info->set_func;
	info->get_func = p_info->get_func;
	info->get_property_list_func = p_info->get_property_list_func;
	info->property_can_revert_func = p_info->property_can_revert_func;
	info->property_get_revert_func = p_info->property_get_revert_func;
	info->get_owner_func = p_info->get_owner_func;
	info->get_property_state_func = p_info->get_property_state_func;
	info->get_method_list_func = p_info->get_method_list_func;
	info->get_property_type_func = p_info->get_property_type_func;
	info->has_method_func = p_info->has_method_func;
	info->call_func = p_info->call_func;
	info->to_string_func = p_info->to_string_func;
	info->refcount_incremented_func = p_info->refcount_incremented_func;
	info->refcount_decremented_func = p_info->refcount_decremented_func;
	info->get_script_func = p_info->get_script_func;
	info->is_placeholder_func = p_info->is_placeholder_func;
	info->set_fallback_func = p_info->set_fallback_func;
	info->get_fallback_func = p_info->get_fallback_func;
	info->get_language_func = p_info->get_language_func;
	info->free_func = p_info->free_func;
	return info;
}

} // namespace script_instance_extension_local

ScriptInstanceExtension *ScriptInstanceExtension::create(const ZVExtensionScriptInstanceInfo *p_info,
														 void *p_instance) {
	ScriptInstanceExtension *result =
			memnew(ScriptInstanceExtension(script_instance_extension_local::copy_common(p_info), p_instance));
	result->free_native_info = true;
	result->deprecated = memnew(DeprecatedCallbacks);
	result->deprecated->notification_func = p_info->notification_func;
	result->deprecated->free_property_list_func = p_info->free_property_list_func;
	result->deprecated->free_method_list_func = p_info->free_method_list_func;
	return result;
}

ScriptInstanceExtension *ScriptInstanceExtension::create(const ZVExtensionScriptInstanceInfo2 *p_info,
														 void *p_instance) {
	ZVExtensionScriptInstanceInfo3 *info = script_instance_extension_local::copy_common(p_info);
	info->notification_func = p_info->notification_func;
	ScriptInstanceExtension *result = memnew(ScriptInstanceExtension(info, p_instance));
	result->free_native_info = true;
	result->deprecated = memnew(DeprecatedCallbacks);
	result->deprecated->free_property_list_func = p_info->free_property_list_func;
	result->deprecated->free_method_list_func = p_info->free_method_list_func;
	return result;
}

ScriptInstanceExtension *ScriptInstanceExtension::create(const ZVExtensionScriptInstanceInfo3 *p_info,
														 void *p_instance) {
	return memnew(ScriptInstanceExtension(p_info, p_instance));
}

ScriptInstanceExtension::~ScriptInstanceExtension() {
	if (native_info->free_func) {
		native_info->free_func(instance);
	}
	if (free_native_info) {
		memdelete(const_cast<ZVExtensionScriptInstanceInfo3 *>(native_info));
	}
	if (deprecated) {
		memdelete(deprecated);
	}
}

bool ScriptInstanceExtension::set(const StringName &p_name, const Variant &p_value) {
	return native_info->set_func && native_info->set_func(instance, &p_name, &p_value);
}

bool ScriptInstanceExtension::get(const StringName &p_name, Variant &r_ret) const {
	return native_info->get_func && native_info->get_func(instance, &p_name, &r_ret);
}

void ScriptInstanceExtension::get_property_list(List<PropertyInfo> *p_list) const {
	if (native_info->get_property_list_func == nullptr) {
		return;
	}
	uint32_t count = 0;
	const ZVExtensionPropertyInfo *records = native_info->get_property_list_func(instance, &count);
	for (uint32_t i = 0; i < count; i++) {
		p_list->push_back(script_instance_extension_local::property_from_record(records[i]));
	}
	if (native_info->free_property_list_func) {
		native_info->free_property_list_func(instance, records, count);
	} else if (deprecated && deprecated->free_property_list_func) {
		deprecated->free_property_list_func(instance, records);
	}
}

Variant::Type ScriptInstanceExtension::get_property_type(const StringName &p_name, bool *r_is_valid) const {
	if (native_info->get_property_type_func == nullptr) {
		return Variant::NIL;
	}
	ZVExtensionBool valid = 0;
	const uint32_t type = native_info->get_property_type_func(instance, &p_name, &valid);
	if (r_is_valid) {
		*r_is_valid = valid != 0;
	}
	return type < Variant::VARIANT_MAX ? Variant::Type(type) : Variant::NIL;
}

void ScriptInstanceExtension::validate_property(PropertyInfo &p_property) const {
	if (native_info->validate_property_func == nullptr) {
		return;
	}
	StringName name = p_property.name;
	ZVExtensionPropertyInfo record = {uint32_t(p_property.type), &name,
									  &p_property.class_name,	 uint32_t(p_property.hint),
									  &p_property.hint_string,	 p_property.usage};
	if (native_info->validate_property_func(instance, &record)) {
		p_property = script_instance_extension_local::property_from_record(record);
	}
}

bool ScriptInstanceExtension::property_can_revert(const StringName &p_name) const {
	return native_info->property_can_revert_func && native_info->property_can_revert_func(instance, &p_name);
}

bool ScriptInstanceExtension::property_get_revert(const StringName &p_name, Variant &r_ret) const {
	return native_info->property_get_revert_func && native_info->property_get_revert_func(instance, &p_name, &r_ret);
}

Object *ScriptInstanceExtension::get_owner() {
	return native_info->get_owner_func ? static_cast<Object *>(native_info->get_owner_func(instance)) : nullptr;
}

void ScriptInstanceExtension::get_property_state(List<Pair<StringName, Variant>> &r_state) {
	if (native_info->get_property_state_func == nullptr) {
		ScriptInstance::get_property_state(r_state);
		return;
	}
	native_info->get_property_state_func(instance, &script_instance_extension_local::add_property_state, &r_state);
}

void ScriptInstanceExtension::get_method_list(List<MethodInfo> *p_list) const {
	if (native_info->get_method_list_func == nullptr) {
		return;
	}
	uint32_t count = 0;
	const ZVExtensionScriptMethodInfo *records = native_info->get_method_list_func(instance, &count);
	for (uint32_t i = 0; i < count; i++) {
		p_list->push_back(script_instance_extension_local::method_from_record(records[i]));
	}
	if (native_info->free_method_list_func) {
		native_info->free_method_list_func(instance, records, count);
	} else if (deprecated && deprecated->free_method_list_func) {
		deprecated->free_method_list_func(instance, records);
	}
}

bool ScriptInstanceExtension::has_method(const StringName &p_method) const {
	return native_info->has_method_func && native_info->has_method_func(instance, &p_method);
}

int ScriptInstanceExtension::get_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	if (native_info->get_method_argument_count_func == nullptr) {
		return ScriptInstance::get_method_argument_count(p_method, r_is_valid);
	}
	ZVExtensionBool valid = 0;
	const ZVExtensionInt count = native_info->get_method_argument_count_func(instance, &p_method, &valid);
	if (r_is_valid) {
		*r_is_valid = valid != 0;
	}
	return int(count);
}

Variant ScriptInstanceExtension::callp(const StringName &p_method, const Variant **p_args, int p_argcount,
									   Callable::CallError &r_error) {
	Variant result;
	if (native_info->call_func == nullptr) {
		return result;
	}
	ZVExtensionCallError error = {uint32_t(Callable::CallError::CALL_OK), 0, 0};
	native_info->call_func(instance, &p_method, reinterpret_cast<const void *const *>(p_args), p_argcount, &result,
						   &error);
	r_error.error = Callable::CallError::Error(error.error);
	r_error.argument = error.argument;
	r_error.expected = error.expected;
	return result;
}

void ScriptInstanceExtension::notification(int p_notification, bool p_reversed) {
	if (native_info->notification_func) {
		native_info->notification_func(instance, p_notification, p_reversed);
	} else if (deprecated && deprecated->notification_func) {
		deprecated->notification_func(instance, p_notification);
	}
}

String ScriptInstanceExtension::to_string(bool *r_valid) {
	String text;
	if (native_info->to_string_func) {
		ZVExtensionBool valid = 0;
		native_info->to_string_func(instance, &valid, &text);
		if (r_valid) {
			*r_valid = valid != 0;
		}
	}
	return text;
}

void ScriptInstanceExtension::refcount_incremented() {
	if (native_info->refcount_incremented_func) {
		native_info->refcount_incremented_func(instance);
	}
}

bool ScriptInstanceExtension::refcount_decremented() {
	return native_info->refcount_decremented_func && native_info->refcount_decremented_func(instance);
}

Ref<Script> ScriptInstanceExtension::get_script() const {
	if (native_info->get_script_func == nullptr) {
		return Ref<Script>();
	}
	return Ref<Script>(Object::cast_to<Script>(static_cast<Object *>(native_info->get_script_func(instance))));
}

bool ScriptInstanceExtension::is_placeholder() const {
	return native_info->is_placeholder_func && native_info->is_placeholder_func(instance);
}

void ScriptInstanceExtension::property_set_fallback(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (native_info->set_fallback_func) {
		const bool valid = native_info->set_fallback_func(instance, &p_name, &p_value);
		if (r_valid) {
			*r_valid = valid;
		}
	}
}

Variant ScriptInstanceExtension::property_get_fallback(const StringName &p_name, bool *r_valid) {
	Variant value;
	if (native_info->get_fallback_func) {
		const bool valid = native_info->get_fallback_func(instance, &p_name, &value);
		if (r_valid) {
			*r_valid = valid;
		}
	}
	return value;
}

ScriptLanguage *ScriptInstanceExtension::get_language() {
	return native_info->get_language_func
				   ? Object::cast_to<ScriptLanguage>(static_cast<Object *>(native_info->get_language_func(instance)))
				   : nullptr;
}
