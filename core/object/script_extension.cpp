// ScriptExtension: a script whose operations answer through overridable virtuals.

#include "core/object/script_language_extension.h"

#define SVX_DEFINE_CALL_SE(...) SVX_DEFINE_CALL(ScriptExtension, __VA_ARGS__)
#define SVX_DEFINE_PLAIN_SE(...) SVX_DEFINE_PLAIN(ScriptExtension, __VA_ARGS__)
#define SVX_DEFINE_PLAIN_VOID_SE(...) SVX_DEFINE_PLAIN_VOID(ScriptExtension, __VA_ARGS__)
SCRIPT_EXTENSION_VIRTUALS(SVX_DEFINE_CALL_SE, SVX_DEFINE_CALL_SE, SVX_DEFINE_CALL_SE)
SCRIPT_EXTENSION_VIRTUALS(SVX_DEFINE_PLAIN_SE, SVX_DEFINE_PLAIN_VOID_SE, SVX_NOTHING)
#undef SVX_DEFINE_CALL_SE
#undef SVX_DEFINE_PLAIN_SE
#undef SVX_DEFINE_PLAIN_VOID_SE

namespace script_extension_local {

// An address a script hands over as a number is only taken when it names a
// live script instance; a library's answer is trusted as native code.
ScriptInstance *checked_instance(uint64_t p_address, bool p_from_script) {
	ScriptInstance *instance = reinterpret_cast<ScriptInstance *>(uintptr_t(p_address));
	if (instance == nullptr || !p_from_script) {
		return instance;
	}
	ERR_FAIL_COND_V_MSG(!ScriptInstance::is_live(instance), nullptr,
						"The address returned by the script is not a script instance.");
	return instance;
}

} // namespace script_extension_local

void ScriptExtension::placeholder_erased(PlaceHolderScriptInstance *p_placeholder) {
	_zvvirtual__placeholder_erased_call(nullptr, uint64_t(reinterpret_cast<uintptr_t>(p_placeholder)));
}

ScriptInstance *ScriptExtension::instance_create(Object *p_this) {
	uint64_t address = 0;
	_zvvirtual__instance_create_call(&address, p_this);
	return script_extension_local::checked_instance(address, get_script_instance() != nullptr);
}

PlaceHolderScriptInstance *ScriptExtension::placeholder_instance_create(Object *p_this) {
	uint64_t address = 0;
	_zvvirtual__placeholder_instance_create_call(&address, p_this);
	ScriptInstance *instance = script_extension_local::checked_instance(address, get_script_instance() != nullptr);
	ERR_FAIL_COND_V_MSG(instance && !instance->is_placeholder(), nullptr,
						"The created script instance is not a placeholder.");
	return static_cast<PlaceHolderScriptInstance *>(instance);
}

int ScriptExtension::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	Variant count;
	if (_zvvirtual__get_script_method_argument_count_call(&count, p_method) && count.get_type() == Variant::INT) {
		if (r_is_valid) {
			*r_is_valid = true;
		}
		return int(count);
	}
	const MethodInfo info = get_method_info(p_method);
	const bool found = !(info == MethodInfo());
	if (r_is_valid) {
		*r_is_valid = found;
	}
	return found ? int(info.arguments.size()) : 0;
}

MethodInfo ScriptExtension::get_method_info(const StringName &p_method) const {
	Dictionary info;
	_zvvirtual__get_method_info_call(&info, p_method);
	return MethodInfo::from_dict(info);
}

void ScriptExtension::_read_description_list(const Array &p_array, List<MethodInfo> *r_list) const {
	for (int i = 0; i < p_array.size(); i++) {
		const Variant &element = p_array[i];
		r_list->push_back(
				MethodInfo::from_dict(element.get_type() == Variant::DICTIONARY ? Dictionary(element) : Dictionary()));
	}
}

void ScriptExtension::get_script_signal_list(List<MethodInfo> *r_signals) const {
	Array signals;
	_zvvirtual__get_script_signal_list_call(&signals);
	_read_description_list(signals, r_signals);
}

void ScriptExtension::get_script_method_list(List<MethodInfo> *p_list) const {
	Array methods;
	_zvvirtual__get_script_method_list_call(&methods);
	_read_description_list(methods, p_list);
}

void ScriptExtension::get_script_property_list(List<PropertyInfo> *p_list) const {
	Array properties;
	_zvvirtual__get_script_property_list_call(&properties);
	for (int i = 0; i < properties.size(); i++) {
		const Variant &element = properties[i];
		p_list->push_back(PropertyInfo::from_dict(element.get_type() == Variant::DICTIONARY ? Dictionary(element)
																							: Dictionary()));
	}
}

bool ScriptExtension::get_property_default_value(const StringName &p_property, Variant &r_value) const {
	bool has_default = false;
	_zvvirtual__has_property_default_value_call(&has_default, p_property);
	if (!has_default) {
		return false;
	}
	Variant value;
	_zvvirtual__get_property_default_value_call(&value, p_property);
	r_value = value;
	return true;
}

void ScriptExtension::get_constants(HashMap<StringName, Variant> *p_constants) {
	Dictionary constants;
	_zvvirtual__get_constants_call(&constants);
	for (const Variant *key = constants.next(); key; key = constants.next(key)) {
		p_constants->insert(key->operator StringName(), constants[*key]);
	}
}

void ScriptExtension::get_members(HashSet<StringName> *p_members) {
	Array members;
	_zvvirtual__get_members_call(&members);
	for (int i = 0; i < members.size(); i++) {
		p_members->insert(members[i].operator StringName());
	}
}
