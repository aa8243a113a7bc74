// Script: what every script does whatever its language, and its script-facing methods.

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_language.h"

Script::Script() {
	_add_ancestry(ANCESTRY_SCRIPT);
}

void Script::reload_from_file() {
	Resource::reload_from_file();
}

TypedArray<Dictionary> Script::_get_script_property_list() {
	List<PropertyInfo> list;
	get_script_property_list(&list);
	TypedArray<Dictionary> result;
	for (const PropertyInfo &info : list) {
		result.push_back(info.to_dict());
	}
	return result;
}

TypedArray<Dictionary> Script::_get_script_method_list() {
	List<MethodInfo> list;
	get_script_method_list(&list);
	TypedArray<Dictionary> result;
	for (const MethodInfo &info : list) {
		result.push_back(info.to_dict());
	}
	return result;
}

TypedArray<Dictionary> Script::_get_script_signal_list() {
	List<MethodInfo> list;
	get_script_signal_list(&list);
	TypedArray<Dictionary> result;
	for (const MethodInfo &info : list) {
		result.push_back(info.to_dict());
	}
	return result;
}

Dictionary Script::_get_script_constant_map() {
	HashMap<StringName, Variant> constants;
	get_constants(&constants);
	Dictionary result;
	for (const KeyValue<StringName, Variant> &entry : constants) {
		result[entry.key] = entry.value;
	}
	return result;
}

Variant Script::_get_property_default_value(const StringName &p_property) {
	Variant value;
	get_property_default_value(p_property, value);
	return value;
}

Variant Script::_get_rpc_config_bind() const {
	// A deep copy: changing the answer never changes the script.
	return get_rpc_config().recursive_duplicate(true, ::DEEP_DUPLICATE_INTERNAL, 0);
}

bool Script::_instance_has(Object *p_object) const {
	if (p_object == nullptr) {
		return false;
	}
	const Object *script = p_object->get_script().get_validated_object();
	return script != nullptr && Object::cast_to<Script>(script) == this;
}

void Script::_bind_methods() {
	ClassDB::bind_method("can_instantiate", &Script::can_instantiate);
	ClassDB::bind_method("has_source_code", &Script::has_source_code);
	ClassDB::bind_method("get_source_code", &Script::get_source_code);
	ClassDB::bind_method("set_source_code", &Script::set_source_code);
	ClassDB::bind_method("reload", &Script::reload, false);
	ClassDB::bind_method("get_base_script", &Script::get_base_script);
	ClassDB::bind_method("get_instance_base_type", &Script::get_instance_base_type);
	ClassDB::bind_method("get_global_name", &Script::get_global_name);
	ClassDB::bind_method("has_script_method", &Script::has_method);
	ClassDB::bind_method("has_script_signal", &Script::has_script_signal);
	ClassDB::bind_method("get_script_property_list", &Script::_get_script_property_list);
	ClassDB::bind_method("get_script_method_list", &Script::_get_script_method_list);
	ClassDB::bind_method("get_script_signal_list", &Script::_get_script_signal_list);
	ClassDB::bind_method("get_script_constant_map", &Script::_get_script_constant_map);
	ClassDB::bind_method("get_property_default_value", &Script::_get_property_default_value);
	ClassDB::bind_method("is_tool", &Script::is_tool);
	ClassDB::bind_method("is_abstract", &Script::is_abstract);
	ClassDB::bind_method("get_rpc_config", &Script::_get_rpc_config_bind);
	ClassDB::bind_method("instance_has", &Script::_instance_has);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "source_code", PROPERTY_HINT_NONE, "", 0),
						  "set_source_code", "get_source_code");
}
