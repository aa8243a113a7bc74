// The start-up's hand-over of the core services to the engine, the project's
// translations, and the image codecs that start-up registers.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/input/input_map.h"
#include "core/io/image.h"
#include "core/io/ip.h"
#include "core/io/resource_uid.h"
#include "core/os/time.h"
#include "core/string/translation_server.h"
#include "drivers/register_driver_types.h"
#include "main/main_services.h"
#include "modules/register_module_types.h"
#include "servers/display/display_server_headless.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace test_main_services_local {

class MainServicesTest : public TempDirTest {
protected:
	CaptureOS os;
	ErrorCapture errors;
	Engine engine;
	ProjectSettings settings;
	TranslationServer translation;
	Time time;
	InputMap input_map;
	Input input;

	String file(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }
};

// A display whose touchscreen can be switched on.
class MainServicesTouchDisplay : public DisplayServerHeadless {
public:
	bool touchscreen = false;
	bool has_feature(Feature p_feature) const override { return touchscreen && p_feature == FEATURE_TOUCHSCREEN; }
};

TEST_F(MainServicesTest, InputSwitchesFollowTheProjectAndTheDisplay) {
	MainServicesTouchDisplay *display = memnew(MainServicesTouchDisplay);
	const struct {
		const char *name;
		bool set;
		bool agile;
		bool touch_from_mouse;
		bool mouse_from_touch;
		bool touchscreen;
		bool expect_touch_emulated;
	} cases[] = {
			{"defaults", false, false, false, true, false, false},
			{"all switched", true, true, true, false, false, true},
			{"touchscreen present", true, false, true, true, true, false},
	};
	for (const auto &c : cases) {
		if (c.set) {
			settings.set_setting("input_devices/buffering/agile_event_flushing", c.agile);
			settings.set_setting("input_devices/pointing/emulate_touch_from_mouse", c.touch_from_mouse);
			settings.set_setting("input_devices/pointing/emulate_mouse_from_touch", c.mouse_from_touch);
		}
		display->touchscreen = c.touchscreen;
		input.set_emulate_touch_from_mouse(false);
		input.set_emulate_mouse_from_touch(!c.mouse_from_touch);
		main_apply_input_settings(&input, display);
		EXPECT_EQ(input.is_agile_input_event_flushing(), c.agile) << c.name;
		EXPECT_EQ(input.is_emulating_touch_from_mouse(), c.expect_touch_emulated) << c.name;
		EXPECT_EQ(input.is_emulating_mouse_from_touch(), c.mouse_from_touch) << c.name;
	}
	memdelete(display);
}

TEST_F(MainServicesTest, ProjectInputSettingsBecomeActions) {
	std::ofstream(path_of("project.zorva")) << "config_version=5\n\n[input]\n\n"
											   "crouch={\n\"deadzone\": 0.5,\n\"events\": []\n}\n"
											   "wave={\n\"events\": [null, 3]\n}\n"
											   "broken=\"not an action\"\n"
											   "nameless={\n\"deadzone\": 0.1\n}\n";
	input_map.add_action("stale");
	ASSERT_EQ(settings.setup(String::from_utf8(root.string().c_str()), String()), OK);
	Ref<InputEventKey> space;
	space.instantiate();
	space->set_keycode(KEY_SPACE);
	Dictionary jump;
	jump["deadzone"] = 0.35;
	Array events;
	events.push_back(Variant(space.ptr()));
	jump["events"] = events;
	settings.set_setting("input/jump", jump);
	input_map.load_from_project_settings();

	for (const char *gone : {"stale", "broken", "nameless"}) {
		EXPECT_FALSE(input_map.has_action(gone)) << gone;
	}
	const struct {
		const char *action;
		float deadzone;
		int events;
	} cases[] = {{"jump", 0.35f, 1}, {"crouch", 0.5f, 0}, {"wave", 0.2f, 0}};
	for (const auto &c : cases) {
		ASSERT_TRUE(input_map.has_action(c.action)) << c.action;
		EXPECT_FLOAT_EQ(input_map.action_get_deadzone(c.action), c.deadzone) << c.action;
		EXPECT_EQ(input_map.find_action_events(c.action)->size(), c.events) << c.action;
	}
	EXPECT_TRUE(input_map.action_has_event("jump", space));
}

TEST_F(MainServicesTest, UidCacheReplacesTheTableAndResolvesAutoloads) {
	std::filesystem::create_directories(path_of(".zorva"));
	{
		// One entry: UID 34 ("uid://ba") at "res://game.gd".
		const std::string path = "res://game.gd";
		std::string bytes("\x01\x00\x00\x00\x22\x00\x00\x00\x00\x00\x00\x00", 12);
		bytes += char(path.size());
		bytes += std::string(3, '\0') + path;
		std::ofstream(path_of(".zorva/uid_cache.bin"), std::ios::binary) << bytes;
	}
	std::ofstream(path_of("project.zorva"))
			<< "config_version=5\n\n[autoload]\n\nGame=\"*uid://ba\"\nPlain=\"res://plain.gd\"\n";
	ResourceUID *uids = ResourceUID::get_singleton();
	uids->add_id(500, "res://stale.res");
	ASSERT_EQ(settings.setup(String::from_utf8(root.string().c_str()), String()), OK);

	main_load_uid_cache();
	EXPECT_FALSE(uids->has_id(500));
	EXPECT_EQ(uids->get_id_path(34), "res://game.gd");
	EXPECT_EQ(uids->lookup_path_id("res://game.gd"), 34);
	const ProjectSettings::AutoloadInfo game = settings.get_autoload("Game");
	EXPECT_EQ(game.path, "res://game.gd");
	EXPECT_TRUE(game.is_singleton);
	EXPECT_EQ(settings.get_autoload("Plain").path, "res://plain.gd");
	EXPECT_EQ(settings.get_autoload_order()[0], StringName("Game"));
	uids->remove_id(34);
}

TEST_F(MainServicesTest, TranslationsAndLocaleComeFromTheProject) {
	{
		std::ofstream po(path_of("fr.po"));
		po << "msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\nmsgid \"Hello\"\nmsgstr \"Bonjour\"\n";
	}
	PackedStringArray paths;
	paths.push_back(file("fr.po"));
	paths.push_back(file("missing.po"));
	settings.set_setting("internationalization/locale/translations", paths);

	main_setup_translations("fr");
	EXPECT_EQ(translation.get_locale(), "fr");
	EXPECT_EQ(translation.get_main_domain()->translate("Hello"), StringName("Bonjour"));
	// A listed file that does not load is skipped after its error.
	const std::vector<std::string> shown = errors.get_shown_errors();
	ASSERT_FALSE(shown.empty());
	EXPECT_NE(shown.front().find("missing.po"), std::string::npos) << shown.front();
}

TEST_F(MainServicesTest, EmptyLocaleKeepsTheCurrentOne) {
	const String before = translation.get_locale();
	main_setup_translations(String());
	EXPECT_EQ(translation.get_locale(), before);
	EXPECT_TRUE(errors.get_shown_errors().empty());
	EXPECT_TRUE(settings.has_setting("internationalization/locale/fallback"));
}

TEST_F(MainServicesTest, StartUpCodecsLoadImagesWrittenToDisk) {
	register_core_driver_types();
	for (int level = MODULE_INITIALIZATION_LEVEL_CORE; level <= MODULE_INITIALIZATION_LEVEL_SCENE; level++) {
		initialize_modules(ModuleInitializationLevel(level));
	}
	Ref<Image> written = Image::create_empty(8, 4, false, Image::FORMAT_RGB8);
	written->fill(Color(1, 0, 0));
	written->set_pixel(7, 3, Color(0, 0, 1));

	// The PNG codec is the core driver's, JPEG and WebP come from their modules.
	const struct {
		const char *name;
		Error (*save)(const Ref<Image> &, const String &);
		float tolerance;
	} cases[] = {
			{"picture.png", [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_png(p_path); },
			 0},
			{"picture.jpg",
			 [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_jpg(p_path, 1); }, 0.1f},
			{"picture.webp", [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_webp(p_path); },
			 0},
	};
	for (const auto &c : cases) {
		ASSERT_EQ(c.save(written, file(c.name)), OK) << c.name;
		Ref<Image> loaded = Image::load_from_file(file(c.name));
		ASSERT_TRUE(loaded.is_valid()) << c.name;
		EXPECT_EQ(loaded->get_width(), 8) << c.name;
		EXPECT_EQ(loaded->get_height(), 4) << c.name;
		EXPECT_NEAR(loaded->get_pixel(0, 0).r, 1, c.tolerance) << c.name;
		EXPECT_NEAR(loaded->get_pixel(0, 0).b, 0, c.tolerance) << c.name;
	}
	const Ref<Image> exact = Image::load_from_file(file("picture.png"));
	EXPECT_EQ(exact->get_pixel(7, 3), Color(0, 0, 1));

	for (int level = MODULE_INITIALIZATION_LEVEL_SCENE; level >= MODULE_INITIALIZATION_LEVEL_CORE; level--) {
		uninitialize_modules(ModuleInitializationLevel(level));
	}
	unregister_core_driver_types();
}

} // namespace test_main_services_local
