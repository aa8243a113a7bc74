// Interface functions through which a library makes and refreshes placeholder
// script instances for the scripts of its language.

#include "core/extension/zvextension.h"
#include "core/object/script_instance.h"

namespace zvextension_interface_script_local {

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
	ZVExtension::register_interface_function("placeholder_script_instance_create",
											 ZVExtensionInterfaceFunctionPtr(&placeholder_script_instance_create));
	ZVExtension::register_interface_function("placeholder_script_instance_update",
											 ZVExtensionInterfaceFunctionPtr(&placeholder_script_instance_update));
}
