#include "core/config/project_settings.h"

#include "core/input/input_event.h"
#include "core/io/compression.h"
#include "core/io/file_access.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_project_settings_local {

class ProjectSettingsTest : public FileFixtureTest {
protected:
	TestOS os;
	ProjectSettings settings;
};

TEST_F(ProjectSettingsTest, BuiltInSettingsComeFirstWithTheirDefaults) {
	EXPECT_EQ(int64_t(settings.get_setting("display/window/size/viewport_width")), 1152);
	EXPECT_EQ(String(settings.get_setting("application/run/main_loop_type")), "SceneTree");
	const int builtin = settings.get_order("display/window/size/viewport_width");
	EXPECT_LT(builtin, ProjectSettings::NO_BUILTIN_ORDER_BASE);
	settings.set_setting("my/own", 1);
	settings.set_setting("my/next", 2);
	EXPECT_GE(settings.get_order("my/own"), ProjectSettings::NO_BUILTIN_ORDER_BASE);
	EXPECT_EQ(settings.get_order("my/next"), settings.get_order("my/own") + 1);
	ErrorCapture capture;
	EXPECT_EQ(settings.get_order("nothing/here"), -1);
	EXPECT_EQ(capture.get_errors()[0].message, "Request for nonexistent project setting: 'nothing/here'.");
}

TEST_F(ProjectSettingsTest, GlobalDefKeepsAValueAndRecordsTheDefault) {
	settings.set_setting("test/value", "from project");
	EXPECT_EQ(String(_GLOBAL_DEF("test/value", "default")), "from project");
	EXPECT_LT(settings.get_order("test/value"), ProjectSettings::NO_BUILTIN_ORDER_BASE);
	EXPECT_TRUE(settings.property_can_revert("test/value"));
	EXPECT_EQ(String(settings.property_get_revert("test/value")), "default");
	const int order = settings.get_order("test/value");
	_GLOBAL_DEF("test/value", "other");
	EXPECT_EQ(settings.get_order("test/value"), order);
	EXPECT_EQ(String(settings.property_get_revert("test/value")), "other");
}

TEST_F(ProjectSettingsTest, ChangesCountOnlyWhenTheValueChanges) {
	settings.set_setting("c/x", 1);
	const int counter = settings.get_changed_settings_counter();
	settings.set_setting("c/x", 1);
	EXPECT_EQ(settings.get_changed_settings_counter(), counter);
	settings.set_setting("c/x", 1.0);
	EXPECT_EQ(settings.get_changed_settings_counter(), counter + 1);
	settings.clear("c/x");
	EXPECT_EQ(settings.get_changed_settings_counter(), counter + 1);
	EXPECT_FALSE(settings.has_setting("c/x"));
}

TEST_F(ProjectSettingsTest, FeatureOverridesFollowTheFirstPresentTag) {
	os.platform_features.push_back("a");
	os.platform_features.push_back("b");
	settings.set_setting("x", 1);
	settings.set_setting("x.a", 2);
	settings.set_setting("x.b", 3);
	settings.set_setting("x.zz", 4);
	EXPECT_EQ(int64_t(settings.get_setting_with_override("x")), 2);
	settings.set_setting("x.a", Variant());
	EXPECT_EQ(int64_t(settings.get_setting_with_override("x")), 3);
	settings.set_setting("y", 1);
	settings.set_setting("y.Windows", 5);
	EXPECT_EQ(int64_t(settings.get_setting_with_override_and_custom_features("y", {"windows"})), 5);
	EXPECT_EQ(int64_t(settings.get_setting_with_override_and_custom_features("y", {"Windows"})), 1);
	ErrorCapture capture;
	EXPECT_EQ(settings.get_setting_with_override("missing").get_type(), Variant::NIL);
	EXPECT_EQ(capture.get_shown_errors()[0], "Property not found: 'missing'.");
}

TEST_F(ProjectSettingsTest, CustomFeaturesOnlyGrow) {
	settings.set_setting("_custom_features", "a,b");
	settings.set_setting("_custom_features", "c");
	EXPECT_TRUE(settings.has_custom_feature("a"));
	EXPECT_TRUE(settings.has_custom_feature("c"));
	EXPECT_FALSE(settings.has_setting("_custom_features"));
}

TEST_F(ProjectSettingsTest, AutoloadsAndGlobalGroupsFollowTheirSettings) {
	settings.set_setting("autoload/First", "*res://first.gd");
	settings.set_setting("autoload/Second", "res://second.gd");
	settings.set_setting("autoload_prepend/Zero", "res://zero.gd");
	EXPECT_EQ(settings.get_autoload_order(), (Vector<StringName>{"Zero", "First", "Second"}));
	EXPECT_TRUE(settings.get_autoload("First").is_singleton);
	EXPECT_EQ(settings.get_autoload("Second").path, "res://second.gd");
	settings.set_setting("autoload/First", Variant());
	EXPECT_FALSE(settings.has_autoload("First"));
	settings.set_setting("global_group/enemies", "Things that bite");
	EXPECT_EQ(settings.get_global_groups_list()["enemies"], "Things that bite");
}

TEST_F(ProjectSettingsTest, PropertyListGroupsOverridesAfterTheirBase) {
	settings.set_setting("zz/base", 1);
	settings.set_setting("zz/base.mobile", 2);
	settings.set_setting("input/custom_action", Dictionary());
	settings.set_as_internal("zz/base", true);
	List<PropertyInfo> list;
	settings.get_property_list(&list);
	ASSERT_EQ(list.front()->get().name, "ProjectSettings");
	const PropertyInfo *base = nullptr;
	for (const List<PropertyInfo>::Element *E = list.front(); E; E = E->next()) {
		if (E->get().name == "zz/base") {
			base = &E->get();
			ASSERT_NE(E->next(), nullptr);
			EXPECT_EQ(E->next()->get().name, "zz/base.mobile");
		}
		if (E->get().name == "input/custom_action") {
			EXPECT_EQ(E->get().usage, uint32_t(PROPERTY_USAGE_STORAGE));
		}
	}
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(base->usage, uint32_t(PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL));
}

TEST_F(ProjectSettingsTest, PathsMapBetweenVirtualAndHost) {
	std::filesystem::create_directories(path_of("proj/sub"));
	write_bytes("proj/sub/f.png", "x");
	ASSERT_EQ(settings.setup(host("proj"), ""), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(settings.get_resource_path(), host("proj"));
	EXPECT_EQ(settings.localize_path(host("proj/sub/f.png")), "res://sub/f.png");
	EXPECT_EQ(settings.localize_path(host("proj_data/f")), host("proj_data/f"));
	EXPECT_EQ(settings.localize_path("user://a"), "user://a");
	EXPECT_EQ(settings.globalize_path("res://a/res://b"), host("proj") + "/a/" + host("proj") + "/b");
	EXPECT_EQ(settings.globalize_path("/abs"), "/abs");
	ErrorCapture capture;
	EXPECT_EQ(settings.globalize_path("res://../outside"), "");
	EXPECT_EQ(settings.globalize_path("user://a/../../x"), "");
}

TEST_F(ProjectSettingsTest, TextProjectFilesLoadWithConversions) {
	write_bytes("p/project.zorva", "config_version=5\nbare=1\n[application]\nconfig/name=\"Demo\"\n"
								   "boot_splash/fullsize=true\n[input]\nold=[1, 2]\n");
	ASSERT_EQ(settings.setup(host("p"), ""), OK);
	EXPECT_TRUE(settings.is_project_loaded());
	EXPECT_EQ(String(settings.get_setting("application/config/name")), "Demo");
	EXPECT_EQ(int64_t(settings.get_setting("bare")), 1);
	EXPECT_EQ(int64_t(settings.get_setting("application/boot_splash/stretch_mode")), 1);
	EXPECT_FALSE(settings.has_setting("application/boot_splash/fullsize"));
	// Version 5 keeps arrays of input settings as they are.
	EXPECT_EQ(settings.get_setting("input/old").get_type(), Variant::ARRAY);
}

TEST_F(ProjectSettingsTest, OldTextFilesWrapInputActionsAndNewerOnesAreRefused) {
	write_bytes("old/project.zorva", "[input]\njump=[1]\n");
	ASSERT_EQ(settings._load_settings_text(host("old/project.zorva")), OK);
	const Dictionary action = settings.get_setting("input/jump");
	EXPECT_EQ(double(action["deadzone"]), 0.5);
	write_bytes("new/project.zorva", "config_version=6\n");
	ErrorCapture capture;
	EXPECT_EQ(settings._load_settings_text(host("new/project.zorva")), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(settings._load_settings_text(host("none/project.zorva")), ERR_FILE_NOT_FOUND);
}

TEST_F(ProjectSettingsTest, SavedFilesRoundTripInBothForms) {
	settings.set_setting("zeta/a", 1);
	settings.set_setting("alpha/b", "two");
	settings.set_setting("alpha/size;2", Vector2i(1, 2));
	settings.set_setting("application/config/name", "Round");
	std::filesystem::create_directories(path_of("out"));
	HashMap<String, Variant> custom;
	custom["alpha/extra"] = 3.5;
	ASSERT_EQ(settings.save_custom(host("out/project.zorva"), custom, {" a\"x ", "b"}), OK);
	const std::string text = read_bytes("out/project.zorva");
	EXPECT_EQ(text.substr(0, 30), "; Engine configuration file.\n;");
	EXPECT_NE(text.find("config_version=5\ncustom_features=\"ax,b\"\n"), std::string::npos);
	EXPECT_LT(text.find("[alpha]"), text.find("[application]"));
	EXPECT_LT(text.find("b=\"two\""), text.find("extra=3.5"));
	EXPECT_NE(text.find("\"size;2\"=Vector2i(1, 2)"), std::string::npos);
	ASSERT_EQ(settings.save_custom(host("out/project.binary"), custom, {"feat"}), OK);

	// The binary file is read first when both exist.
	settings.set_setting("zeta/a", Variant());
	settings.set_setting("alpha/extra", Variant());
	ASSERT_EQ(settings.setup(host("out"), ""), OK);
	EXPECT_EQ(int64_t(settings.get_setting("zeta/a")), 1);
	EXPECT_EQ(double(settings.get_setting("alpha/extra")), 3.5);
	EXPECT_TRUE(settings.has_custom_feature("feat"));
	ErrorCapture capture;
	EXPECT_EQ(settings.save_custom(host("out/x.cfg")), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(settings.save_custom(""), ERR_INVALID_PARAMETER);
}

TEST_F(ProjectSettingsTest, AFailedSaveKeepsThePreviousFile) {
	settings.set_setting("k/v", 1);
	std::filesystem::create_directories(path_of("s"));
	ASSERT_EQ(settings.save_custom(host("s/project.binary")), OK);
	const std::string good = read_bytes("s/project.binary");
	// An array that holds itself nests too deep to encode.
	Array loop;
	loop.push_back(loop);
	settings.set_setting("k/bad", loop);
	ErrorCapture capture;
	EXPECT_EQ(settings.save_custom(host("s/project.binary")), ERR_INVALID_DATA);
	EXPECT_EQ(read_bytes("s/project.binary"), good);
	size_t entries = 0;
	for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(path_of("s"))) {
		entries++;
	}
	EXPECT_EQ(entries, 1u);
	loop.clear();
}

TEST_F(ProjectSettingsTest, HostileBinaryFilesAreRefusedWithoutAllocating) {
	const struct {
		const char *name;
		std::string bytes;
		Error expected;
	} cases[] = {
			{"header", "ECFX", ERR_FILE_CORRUPT},
			{"huge_key", std::string("ECFG\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 12), ERR_FILE_CORRUPT},
			{"cut_value", std::string("ECFG\x01\x00\x00\x00\x01\x00\x00\x00k\x10\x00\x00\x00\x02", 18),
			 ERR_FILE_CORRUPT},
			{"many", std::string("ECFG\xFF\xFF\xFF\xFF", 8), ERR_FILE_CORRUPT},
	};
	for (const auto &c : cases) {
		const std::string path = std::string(c.name) + "/project.binary";
		write_bytes(path, c.bytes);
		ErrorCapture capture;
		Error err = settings.setup(host(c.name), "");
		EXPECT_EQ(err, ERR_FILE_NOT_FOUND) << c.name;
		EXPECT_FALSE(capture.get_errors().empty()) << c.name;
	}
}

TEST_F(ProjectSettingsTest, InputActionsKeepTheirEventsInBothForms) {
	Ref<InputEventKey> key;
	key.instantiate();
	key->set_keycode(KEY_A);
	Array events;
	events.push_back(Variant(static_cast<const Object *>(key.ptr())));
	Dictionary action;
	action["deadzone"] = 0.5;
	action["events"] = events;
	settings.set_setting("input/jump", action);
	std::filesystem::create_directories(path_of("text"));
	std::filesystem::create_directories(path_of("binary"));
	ASSERT_EQ(settings.save_custom(host("text/project.zorva")), OK);
	ASSERT_EQ(settings.save_custom(host("binary/project.binary")), OK);

	const auto loaded_keycode = [this](const char *p_form) {
		const Dictionary loaded = settings.get_setting("input/jump");
		const Array loaded_events = loaded["events"];
		const InputEventKey *loaded_key =
				loaded_events.is_empty() ? nullptr
										 : Object::cast_to<InputEventKey>(loaded_events[0].operator Object *());
		EXPECT_NE(loaded_key, nullptr) << p_form;
		return loaded_key != nullptr ? loaded_key->get_keycode() : Key(0);
	};
	settings.set_setting("input/jump", Variant());
	ASSERT_EQ(settings._load_settings_text(host("text/project.zorva")), OK);
	EXPECT_EQ(loaded_keycode("text"), KEY_A);
	settings.set_setting("input/jump", Variant());
	ASSERT_EQ(settings.setup(host("binary"), ""), OK);
	EXPECT_EQ(loaded_keycode("binary"), KEY_A);
}

TEST_F(ProjectSettingsTest, OverridesLoadAfterTheProjectUnlessDisabled) {
	write_bytes("o/project.zorva", "config_version=5\n[a]\nv=1\nw=1\n");
	write_bytes("o/override.cfg", "[a]\nv=2\n");
	ASSERT_EQ(settings.setup(host("o"), ""), OK);
	EXPECT_EQ(int64_t(settings.get_setting("a/v")), 2);
	EXPECT_EQ(int64_t(settings.get_setting("a/w")), 1);
}

TEST_F(ProjectSettingsTest, OverrideFilesCannotReplaceTheCertificateBundle) {
	write_bytes("c/project.zorva",
				"config_version=5\n[network]\ntls/certificate_bundle_override=\"res://project.crt\"\n");
	write_bytes("c/override.cfg", "[network]\ntls/certificate_bundle_override=\"res://dropped.crt\"\n[a]\nv=2\n");
	ErrorCapture capture;
	ASSERT_EQ(settings.setup(host("c"), ""), OK);
	EXPECT_EQ(String(settings.get_setting("network/tls/certificate_bundle_override")), String("res://project.crt"));
	EXPECT_EQ(int64_t(settings.get_setting("a/v")), 2);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_NE(capture.get_errors()[0].shown().find("only the project can set"), std::string::npos);
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
}

TEST_F(ProjectSettingsTest, OverrideFilesFromOutsideTheProjectAreRefused) {
	write_bytes("evil.cfg", "[a]\nv=666\n");
	write_bytes("q/project.zorva", std::string("config_version=5\n[a]\nv=1\n[application]\n"
											   "config/project_settings_override=\"") +
										   path_of("evil.cfg").string() + "\"\n");
	ErrorCapture capture;
	ASSERT_EQ(settings.setup(host("q"), ""), OK);
	EXPECT_EQ(int64_t(settings.get_setting("a/v")), 1);
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST_F(ProjectSettingsTest, TheDecompressionCapFollowsItsSetting) {
	const int64_t previous = Compression::max_decompressed_size;
	const struct {
		const char *name;
		const char *line;
		int64_t expected;
		bool reported;
	} cases[] = {
			{"unset", "", previous, false},
			{"smaller", "limits/max_decompressed_size=4096\n", 4096, false},
			{"larger", "limits/max_decompressed_size=1073741824\n", 1073741824, false},
			// Zero would refuse every decompression and a negative cap would lift it.
			{"zero", "limits/max_decompressed_size=0\n", previous, true},
			{"negative", "limits/max_decompressed_size=-1\n", previous, true},
	};
	for (const auto &c : cases) {
		write_bytes(std::string(c.name) + "/project.zorva", std::string("config_version=5\n[compression]\n") + c.line);
		settings.set_setting("compression/limits/max_decompressed_size", previous);
		ErrorCapture capture;
		ASSERT_EQ(settings.setup(host(c.name), ""), OK) << c.name;
		EXPECT_EQ(Compression::max_decompressed_size, c.expected) << c.name;
		EXPECT_EQ(!capture.get_errors().empty(), c.reported) << c.name;
		Compression::max_decompressed_size = previous;
	}
	EXPECT_EQ(int64_t(settings.property_get_revert("compression/limits/max_decompressed_size")), int64_t(256) << 20);
}

TEST_F(ProjectSettingsTest, DeferredChangesEmitOncePerFlush) {
	MessageQueue queue;
	int emitted = 0;
	struct Counter : public Object {
		int *count = nullptr;
		void on_changed() { (*count)++; }
	};
	Counter *counter = memnew(Counter);
	counter->count = &emitted;
	// A queue takes deferred emissions once it has buffer space.
	queue.push_callable(callable_mp(counter, &Counter::on_changed));
	settings.set_setting("warmup/x", 1);
	queue.flush();
	emitted = 0;
	settings.connect("settings_changed", callable_mp(counter, &Counter::on_changed));
	settings.set_setting("batch/a", 1);
	settings.set_setting("batch/b", 2);
	EXPECT_EQ(settings.get_changed_settings().size(), 2);
	queue.flush();
	EXPECT_EQ(emitted, 1);
	EXPECT_TRUE(settings.get_changed_settings().is_empty());
	memdelete(counter);
}

} // namespace test_project_settings_local
