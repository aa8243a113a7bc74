#include "core/config/project_settings.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace test_project_settings_bind_local {

class ProjectSettingsBindTest : public FileFixtureTest {
protected:
	TestOS os;
	ProjectSettings settings;

	Variant call(const char *p_method, std::initializer_list<Variant> p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		const Variant result = settings.callp(p_method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
		return result;
	}
};

TEST_F(ProjectSettingsBindTest, SettingsByNameWithDefaults) {
	EXPECT_EQ(call("get_setting", {"no/such"}).get_type(), Variant::NIL);
	EXPECT_EQ(int64_t(call("get_setting", {"no/such", 5})), 5);
	call("set_setting", {"my/value", 3});
	EXPECT_TRUE(bool(call("has_setting", {"my/value"})));
	EXPECT_EQ(int64_t(call("get_setting", {"my/value", 5})), 3);
	call("set_setting", {"my/value", Variant()});
	EXPECT_FALSE(settings.has_setting("my/value")) << "a null value removes the setting";
	EXPECT_TRUE(ClassDB::has_signal("ProjectSettings", "settings_changed"));
}

TEST_F(ProjectSettingsBindTest, RevertOffersTheInitialValueExceptForEditorOverrides) {
	settings.set_setting("r/value", Array({1, 2}));
	settings.set_initial_value("r/value", Array({1}));
	settings.set_setting("editor_overrides/x", 1);
	Object &object = settings;
	EXPECT_TRUE(object.property_can_revert(StringName("r/value")));
	EXPECT_FALSE(object.property_can_revert(StringName("editor_overrides/x")));
	EXPECT_FALSE(object.property_can_revert(StringName("r/missing")));
	EXPECT_EQ(Array(object.property_get_revert(StringName("r/value"))).size(), 1);
}

TEST_F(ProjectSettingsBindTest, AddPropertyInfoChecksItsFields) {
	settings.set_setting("p/size", 4);
	struct Case {
		Dictionary info;
		const char *error; // empty when accepted
	};
	Dictionary no_name;
	no_name["type"] = Variant::INT;
	Dictionary no_type;
	no_type["name"] = "p/size";
	Dictionary bad_type;
	bad_type["name"] = "p/size";
	bad_type["type"] = 39;
	Dictionary missing_setting;
	missing_setting["name"] = "p/none";
	missing_setting["type"] = Variant::INT;
	Dictionary good;
	good["name"] = "p/size";
	good["type"] = Variant::INT;
	good["hint"] = PROPERTY_HINT_RANGE;
	good["hint_string"] = "0,8";
	const Case cases[] = {
			{no_name, "Property info is missing \"name\" field."},
			{no_type, "Property info is missing \"type\" field."},
			{bad_type, "Index pinfo.type = 39 is out of bounds (Variant::VARIANT_MAX = 39)."},
			{missing_setting, "Condition \"!has_setting(pinfo.name)\" is true."},
			{good, ""},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		call("add_property_info", {c.info});
		const std::vector<std::string> shown = capture.get_shown_errors();
		if (*c.error) {
			EXPECT_EQ(shown, std::vector<std::string>{c.error});
		} else {
			EXPECT_TRUE(shown.empty());
		}
	}
}

TEST_F(ProjectSettingsBindTest, GlobalClassListIsReadOnce) {
	ErrorCapture capture;
	EXPECT_TRUE(settings.get_global_class_list().is_empty());
	EXPECT_TRUE(settings.get_global_class_list().is_empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Could not load global script cache."});
}

} // namespace test_project_settings_bind_local
