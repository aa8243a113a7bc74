#include "core/extension/zvextension.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_zvextension_interface_script_local {

using CreateFunction = void *(*)(void *, void *, void *);
using UpdateFunction = void (*)(void *, const void *, const void *);

// The registry is filled when extensions are first loaded; a test run alone fills it here.
template <typename F>
F script_function(const char *p_name) {
	if (ZVExtension::get_interface_function(p_name) == nullptr) {
		ZVExtension::register_interface_functions();
	}
	return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
}

TEST(ZVExtensionInterfaceScript, LibrariesMakeAndRefreshPlaceholders) {
	const CreateFunction create = script_function<CreateFunction>("placeholder_script_instance_create");
	const UpdateFunction update = script_function<UpdateFunction>("placeholder_script_instance_update");
	ASSERT_NE(create, nullptr);
	ASSERT_NE(update, nullptr);

	Ref<ScriptExtension> script;
	script.instantiate();
	ScriptTestInstance *overrides = memnew(ScriptTestInstance);
	overrides->answer("_has_property_default_value", false);
	overrides->answer("_get_constants", Dictionary());
	script->set_script_instance(overrides);
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	Object *owner = memnew(Object);

	ScriptInstance *placeholder = static_cast<ScriptInstance *>(create(language, script.ptr(), owner));
	ASSERT_NE(placeholder, nullptr);
	EXPECT_TRUE(placeholder->is_placeholder());
	EXPECT_EQ(placeholder->get_language(), language);
	EXPECT_EQ(placeholder->get_owner(), owner);

	Array properties;
	properties.push_back(PropertyInfo(Variant::INT, "speed").to_dict());
	Dictionary values;
	values[StringName("speed")] = 4;
	values[7] = 1;
	update(placeholder, &properties, &values);
	Variant speed;
	EXPECT_TRUE(placeholder->get("speed", speed));
	EXPECT_TRUE(same_value(speed, 4));

	ScriptTestInstance not_a_placeholder;
	int not_an_instance = 0;
	ErrorCapture capture;
	update(&not_a_placeholder, &properties, &values);
	update(&not_an_instance, &properties, &values);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>(2, "Unable to update placeholder, expected a PlaceHolderScriptInstance but "
										  "received an invalid type."));

	memdelete(placeholder);
	memdelete(owner);
	memdelete(language);
	script->set_script_instance(nullptr);
}

} // namespace test_zvextension_interface_script_local
