// Interface functions through which a library acting as a script language
// makes script instances of its own, makes and refreshes placeholder
// instances, and reads and replaces an object's script instance.

#include "core/extension/script_instance_extension.h"
#include "core/extension/zvextension.h"

namespace zvextension_interface_script_local {

template <typename Info>
void *script_instance_create(const Info *p_info, void *p_instance_data) {
	return ScriptInstanceExtension::create(p_info, p_instance_data);
}

// The library's instance data, when the object's script instance is one of
// p_language's extension instances; null otherwise.
void *object_get_script_instance(const void *p_object, void *p_language) {
	if (p_object == nullptr || p_language == nullptr) {
		return nullptr;
	}
	ScriptInstanceExtension *instance =
			dynamic_cast<ScriptInstanceExtension *>(static_cast<const Object *>(p_object)->get_script_instance());
	if (instance == nullptr || instance->get_language() != static_cast<ScriptLanguage *>(p_language)) {
		return nullptr;
	}
	return instance->get_instance_data();
}

void object_set_script_instance(void *p_object, void *p_script_instance) {
	ERR_FAIL_NULL(p_object);
	static_cast<Object *>(p_object)->set_script_instance(static_cast<ScriptInstance *>(p_script_instance));
}

void *placeholder_script_instance_create(void *p_language, void *p_script, void *p_owner) {
	ScriptLanguage *language = Object::cast_to<ScriptLanguage>(static_cast<Object *>(p_language));
	const Ref<Script> script(Object::cast_to<Script>(static_cast<Object *>(p_script)));
	return memnew(PlaceHolderScriptInstance(language, script, static_cast<Object *>(p_owner)));
}

// p_properties is an Array of property dictionaries, p_values a Dictionary of
// values by name. The instance must be a live placeholder.
void placeholder_script_instance_update(void *p_placeholder, const void *p_properties, const void *p_values) {
	ScriptInstance *instance = static_cast<ScriptInstance *>(p_placeholder);
	ERR_FAIL_COND_MSG(
			!ScriptInstance::is_live(instance) || !instance->is_placeholder(),
			"Unable to update placeholder, expected a PlaceHolderScriptInstance but received an invalid type.");
	const Array &array = *static_cast<const Array *>(p_properties);
	List<PropertyInfo> properties;
	for (int i = 0; i < array.size(); i++) {
		properties.push_back(PropertyInfo::from_dict(array[i].operator Dictionary()));
	}
	const Dictionary &dictionary = *static_cast<const Dictionary *>(p_values);
	HashMap<StringName, Variant> values;
	for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
		const bool is_name = key->get_type() == Variant::STRING_NAME || key->get_type() == Variant::STRING;
		values.insert(is_name ? key->operator StringName() : StringName(), dictionary[*key]);
	}
	static_cast<PlaceHolderScriptInstance *>(instance)->update(properties, values);
}

} // namespace zvextension_interface_script_local

void zvextension_register_script_functions() {
	using namespace zvextension_interface_script_local;
	ZVExtension::register_interface_function(
			"script_instance_create",
			ZVExtensionInterfaceFunctionPtr(&script_instance_create<ZVExtensionScriptInstanceInfo>));
	ZVExtension::register_interface_function(
			"script_instance_create2",
			ZVExtensionInterfaceFunctionPtr(&script_instance_create<ZVExtensionScriptInstanceInfo2>));
	ZVExtension::register_interface_function(
			"script_instance_create3",
			ZVExtensionInterfaceFunctionPtr(&script_instance_create<ZVExtensionScriptInstanceInfo3>));
	ZVExtension::register_interface_function("object_get_script_instance",
											 ZVExtensionInterfaceFunctionPtr(&object_get_script_instance));
	ZVExtension::register_interface_function("object_set_script_instance",
											 ZVExtensionInterfaceFunctionPtr(&object_set_script_instance));
	ZVExtension::register_interface_function("placeholder_script_instance_create",
											 ZVExtensionInterfaceFunctionPtr(&placeholder_script_instance_create));
	ZVExtension::register_interface_function("placeholder_script_instance_update",
											 ZVExtensionInterfaceFunctionPtr(&placeholder_script_instance_update));
}
