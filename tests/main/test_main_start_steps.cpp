// The start phase's own steps: the main loop object, the autoloads, the main
// scene's path and the boot splash.

#include "main/main_start_steps.h"

#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/object/script_language_extension.h"
#include "core/os/main_loop.h"
#include "core/string/translation_server.h"
#include "drivers/register_driver_types.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "servers/display/display_server_headless.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace test_main_start_steps_local {

class AlertRecordingOS : public TestOS {
public:
	std::vector<std::string> alerts;
	void alert(const String &p_alert, const String &p_title) override {
		alerts.push_back(std::string(p_title.utf8().get_data()) + ": " + p_alert.utf8().get_data());
	}
};

// A table script whose instances are built on a chosen engine class.
class StartTestScript : public TableScript {
public:
	StringName native_base;
	StringName get_instance_base_type() const override { return native_base; }
};

// Serves the test's resources for ".tstart" paths.
class StartServingLoader : public ResourceFormatLoader {
public:
	HashMap<String, Ref<Resource>> resources;
	// Called on every load, before the resource is handed out.
	std::function<void(const String &)> on_load;

	Ref<Resource> load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) override {
		if (on_load) {
			on_load(p_path);
		}
		const Ref<Resource> *resource = resources.getptr(p_path);
		if (r_error) {
			*r_error = resource ? OK : ERR_FILE_NOT_FOUND;
		}
		return resource ? *resource : Ref<Resource>();
	}
	void get_recognized_extensions(List<String> *r_extensions) const override { r_extensions->push_back("tstart"); }
	String get_resource_type(const String &p_path) const override {
		return p_path.ends_with("scene.tstart") ? String("PackedScene") : String("Resource");
	}
};

// Keeps the global constants scripts would see.
class ConstantsLanguage : public ScriptLanguageExtension {
public:
	HashMap<StringName, Variant> constants;
	void add_global_constant(const StringName &p_name, const Variant &p_value) override { constants[p_name] = p_value; }
};

// A headless server that claims the features a test gives it and keeps the icons it is given.
class IconDisplayServer : public DisplayServerHeadless {
public:
	std::vector<Feature> features;
	std::vector<Ref<Image>> icons;
	bool has_feature(Feature p_feature) const override {
		return std::find(features.begin(), features.end(), p_feature) != features.end();
	}
	void set_icon(const Ref<Image> &p_icon) override { icons.push_back(p_icon); }
};

class MainStartStepsTest : public TempDirTest {
protected:
	AlertRecordingOS os;
	ProjectSettings *settings = nullptr;
	Ref<StartServingLoader> serving;
	ConstantsLanguage *language = nullptr;

	static void SetUpTestSuite() {
		if (!ClassDB::class_exists("SceneTree")) {
			ClassDB::register_class<Node>();
			ClassDB::register_class<Window>();
			ClassDB::register_class<SceneTree>();
		}
	}

	void SetUp() override {
		TempDirTest::SetUp();
		os.set_stderr_enabled(false);
		std::ofstream(path_of("project.zorva")) << "config_version=5\n";
		settings = memnew(ProjectSettings);
		ASSERT_EQ(settings->setup(String::from_utf8(root.string().c_str()), String()), OK);
		serving.instantiate();
		ResourceLoader::add_resource_format_loader(serving, true);
		ScriptServer::clear_global_classes();
		language = memnew(ConstantsLanguage);
		ScriptServer::register_language(language);
	}
	void TearDown() override {
		ScriptServer::unregister_language(language);
		memdelete(language);
		ScriptServer::clear_global_classes();
		ResourceLoader::remove_resource_format_loader(serving);
		memdelete(settings);
		TempDirTest::TearDown();
	}

	Ref<StartTestScript> add_script(const char *p_path, const char *p_native_base) {
		Ref<StartTestScript> script(memnew(StartTestScript));
		script->native_base = p_native_base;
		serving->resources[p_path] = script;
		return script;
	}
};

TEST_F(MainStartStepsTest, MainLoopTypes) {
	const Ref<StartTestScript> loop_script = add_script("res://loop.tstart", "MainLoop");
	add_script("res://node.tstart", "Node");
	ScriptServer::add_global_class("MyLoop", "MainLoop", "L", "res://loop.tstart", false, false);
	ScriptServer::add_global_class("NodeLoop", "Node", "L", "res://node.tstart", false, false);
	ScriptServer::add_global_class("LostLoop", "MainLoop", "L", "res://lost.tstart", false, false);
	const struct {
		const char *type;
		const char *created_class;
		const char *alert;
		const char *error;
	} cases[] = {
			{"", "SceneTree", "", ""},
			{"MainLoop", "MainLoop", "", ""},
			{"MyLoop", "MainLoop", "", ""},
			{"Node", "", "", "Invalid MainLoop type."},
			{"Nowhere", "", "ALERT!: Error: MainLoop type doesn't exist: Nowhere", ""},
			{"NodeLoop", "", "ALERT!: Error: Invalid MainLoop script base type: Node",
			 "The global class NodeLoop does not inherit from SceneTree or MainLoop."},
			{"LostLoop", "", "ALERT!: Error: Could not load MainLoop script type: LostLoop",
			 "Could not load global class LostLoop."},
	};
	for (const auto &c : cases) {
		os.alerts.clear();
		ErrorCapture capture;
		MainLoop *main_loop = nullptr;
		const int result = main_create_main_loop(c.type, main_loop);
		const bool created = *c.created_class != '\0';
		EXPECT_EQ(result, created ? 0 : 1) << c.type;
		ASSERT_EQ(main_loop != nullptr, created) << c.type;
		EXPECT_EQ(os.alerts, *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>()) << c.type;
		// A script that fails to load is reported by the loader first.
		const std::vector<std::string> errors = capture.get_shown_errors();
		EXPECT_EQ(errors.empty() ? std::string() : errors.back(), c.error) << c.type;
		if (main_loop) {
			EXPECT_EQ(main_loop->get_class(), c.created_class) << c.type;
			EXPECT_EQ(main_loop->get_script_instance() != nullptr, String(c.type) == "MyLoop") << c.type;
			memdelete(main_loop);
		}
	}
}

TEST_F(MainStartStepsTest, AutoloadsBecomeRootChildrenAndSingletons) {
	add_script("res://first.tstart", "Node");
	add_script("res://second.tstart", "Window");
	add_script("res://object.tstart", "Object");
	serving->resources["res://plain.tstart"] = Ref<Resource>(memnew(Resource));
	// While the first autoload loads, the second's constant already exists and is null.
	std::vector<std::string> seen;
	serving->on_load = [&](const String &p_path) {
		const Variant *constant = language->constants.getptr("Second");
		seen.push_back(std::string(p_path.utf8().get_data()) +
					   (constant ? (constant->get_type() == Variant::NIL ? " null" : " set") : " none"));
	};
	const struct {
		const char *name;
		const char *path;
		bool singleton;
	} entries[] = {
			{"First", "res://first.tstart", false}, {"Missing", "res://missing.tstart", false},
			{"Scene", "res://scene.tstart", false}, {"Base", "res://object.tstart", false},
			{"Plain", "res://plain.tstart", false}, {"Second", "res://second.tstart", true},
	};
	for (const auto &entry : entries) {
		settings->add_autoload({entry.name, entry.path, entry.singleton});
	}
	Window *root = memnew(Window);
	ErrorCapture capture;
	main_load_autoloads(root);

	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Failed loading resource: res://missing.tstart.",
					  "Failed to instantiate an autoload, can't load from path: res://missing.tstart.",
					  "Failed to instantiate an autoload, can't load from path: res://scene.tstart.",
					  "Failed to instantiate an autoload, script 'res://object.tstart' does not inherit from 'Node'.",
					  "Failed to instantiate an autoload, path is not pointing to a scene or a script: "
					  "res://plain.tstart.",
			  }));
	ASSERT_EQ(root->get_child_count(), 2);
	EXPECT_EQ(root->get_child(0)->get_name(), StringName("First"));
	EXPECT_EQ(root->get_child(1)->get_name(), StringName("Second"));
	EXPECT_EQ(root->get_child(1)->get_class(), "Window");
	EXPECT_EQ(static_cast<Object *>(language->constants["Second"]), root->get_child(1));
	EXPECT_FALSE(language->constants.has("First"));
	ASSERT_FALSE(seen.empty());
	EXPECT_EQ(seen.front(), "res://first.tstart null");
	memdelete(root);
}

TEST_F(MainStartStepsTest, MainScenePathsBecomeProjectPaths) {
	std::filesystem::create_directories(path_of("levels"));
	const std::string project = root.string();
	const struct {
		std::string path;
		std::string expected;
	} cases[] = {
			{"res://main.tscn", "res://main.tscn"},
			{"res://levels\\one.tscn", "res://levels/one.tscn"},
			{project + "/levels/one.tscn", "res://levels/one.tscn"},
			{"/elsewhere/one.tscn", "/elsewhere/one.tscn"},
			{"C:/one.tscn", "C:/one.tscn"},
	};
	for (const auto &c : cases) {
		String local;
		EXPECT_EQ(main_localize_scene_path(String::from_utf8(c.path.c_str()), local), 0) << c.path;
		EXPECT_EQ(local, String::from_utf8(c.expected.c_str())) << c.path;
	}
}

TEST_F(MainStartStepsTest, BootSplashChoosesThePicture) {
	register_core_driver_types();
	std::ofstream(path_of("broken.png")) << "not a picture";
	const struct {
		const char *name;
		bool show_image;
		const char *image;
		Vector2i size;
		int stretch_mode;
		bool filter;
		const char *error;
	} cases[] = {
			{"switched off", false, "res://broken.png", Vector2i(1, 1), 4, false, ""},
			{"default", true, "", Vector2i(800, 600), 0, true, ""},
			{"broken png", true, "res://broken.png", Vector2i(800, 600), 0, true,
			 "Non-existing or invalid boot splash at 'res://broken.png'.  Loading default splash."},
			{"missing jpg", true, "res://splash.jpg", Vector2i(800, 600), 0, true,
			 "Non-existing or invalid boot splash at 'res://splash.jpg'. The only supported format is PNG. Loading "
			 "default splash."},
			{"unknown uid", true, "uid://zzzz", Vector2i(800, 600), 0, true, ""},
	};
	for (const auto &c : cases) {
		RenderingServerDefault rendering;
		settings->set_setting("application/boot_splash/show_image", c.show_image);
		settings->set_setting("application/boot_splash/image", c.image);
		settings->set_setting("application/boot_splash/stretch_mode", 4);
		settings->set_setting("application/boot_splash/use_filter", false);
		settings->set_setting("application/boot_splash/bg_color", Color(0.5, 0, 0));
		settings->set_setting("rendering/environment/defaults/default_clear_color", Color(0, 0, 0.5));
		ErrorCapture capture;
		main_setup_boot_logo();
		// A file that cannot be opened is reported by the image loader first.
		const std::vector<std::string> errors = capture.get_shown_errors();
		EXPECT_EQ(errors.empty() ? std::string() : errors.back(), c.error) << c.name;
		const Ref<Image> image = rendering.get_boot_image();
		ASSERT_TRUE(image.is_valid()) << c.name;
		EXPECT_EQ(image->get_size(), c.size) << c.name;
		EXPECT_EQ(int(rendering.get_boot_stretch_mode()), c.stretch_mode) << c.name;
		EXPECT_EQ(rendering.is_boot_image_filtered(), c.filter) << c.name;
		EXPECT_EQ(rendering.get_boot_color(), Color(0.5, 0, 0)) << c.name;
		EXPECT_EQ(rendering.get_default_clear_color(), Color(0, 0, 0.5)) << c.name;
	}
	RenderingServerDefault rendering;
	settings->set_setting("application/boot_splash/show_image", false);
	settings->set_setting("application/boot_splash/stretch_mode", 9);
	main_setup_boot_logo();
	EXPECT_EQ(rendering.get_boot_image()->get_pixel(0, 0), Color(0, 0, 0, 0)) << "invisible";
	EXPECT_EQ(int(rendering.get_boot_stretch_mode()), 9) << "an unknown mode is the renderer's to judge";
	unregister_core_driver_types();
}

TEST_F(MainStartStepsTest, RootWindowTakesTheProjectsSettings) {
	TranslationServer translation;
	IconDisplayServer display;
	const struct {
		const char *mode;
		const char *aspect;
		const char *scale_mode;
		int width;
		int height;
		double scale;
		Window::ContentScaleMode expected_mode;
		Window::ContentScaleAspect expected_aspect;
		Window::ContentScaleStretch expected_stretch;
		Vector2i expected_size;
		float expected_factor;
		const char *error;
	} cases[] = {
			{"viewport", "keep_height", "integer", 640, 360, 2.0, Window::CONTENT_SCALE_MODE_VIEWPORT,
			 Window::CONTENT_SCALE_ASPECT_KEEP_HEIGHT, Window::CONTENT_SCALE_STRETCH_INTEGER, Vector2i(640, 360), 2.0f,
			 ""},
			{"canvas_items", "expand", "fractional", 1, 2, 0.5, Window::CONTENT_SCALE_MODE_CANVAS_ITEMS,
			 Window::CONTENT_SCALE_ASPECT_EXPAND, Window::CONTENT_SCALE_STRETCH_FRACTIONAL, Vector2i(1, 2), 0.5f, ""},
			{"Viewport", "", "Integer", 640, 360, 1.0, Window::CONTENT_SCALE_MODE_DISABLED,
			 Window::CONTENT_SCALE_ASPECT_IGNORE, Window::CONTENT_SCALE_STRETCH_FRACTIONAL, Vector2i(640, 360), 1.0f,
			 ""},
			{"disabled", "keep", "integer", -1, -1, 1.0, Window::CONTENT_SCALE_MODE_DISABLED,
			 Window::CONTENT_SCALE_ASPECT_KEEP, Window::CONTENT_SCALE_STRETCH_INTEGER, Vector2i(), 1.0f,
			 "Condition \"p_size.x < 0\" is true."},
			{"disabled", "keep_width", "integer", 8, 8, 0.0, Window::CONTENT_SCALE_MODE_DISABLED,
			 Window::CONTENT_SCALE_ASPECT_KEEP_WIDTH, Window::CONTENT_SCALE_STRETCH_INTEGER, Vector2i(8, 8), 1.0f,
			 "Condition \"p_factor <= 0\" is true."},
	};
	for (const auto &c : cases) {
		settings->set_setting("display/window/stretch/mode", c.mode);
		settings->set_setting("display/window/stretch/aspect", c.aspect);
		settings->set_setting("display/window/stretch/scale_mode", c.scale_mode);
		settings->set_setting("display/window/size/viewport_width", c.width);
		settings->set_setting("display/window/size/viewport_height", c.height);
		settings->set_setting("display/window/stretch/scale", c.scale);
		settings->set_setting("application/config/auto_accept_quit", false);
		settings->set_setting("application/config/quit_on_go_back", false);
		settings->set_setting("application/config/name", c.mode);
		settings->set_setting("gui/common/snap_controls_to_pixels", false);
		settings->set_setting("gui/common/drag_threshold", "24");
		settings->set_setting("gui/fonts/dynamic_fonts/use_oversampling", false);
		settings->set_setting("rendering/textures/canvas_textures/default_texture_filter", 0);
		settings->set_setting("rendering/textures/canvas_textures/default_texture_repeat", 2.7);
		SceneTree tree;
		ErrorCapture capture;
		main_apply_root_window_settings(&tree);
		const Window *root = tree.get_root();
		std::vector<std::string> errors;
		for (const CapturedError &error : capture.get_errors()) {
			errors.push_back(error.error);
		}
		EXPECT_EQ(errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>()) << c.mode;
		EXPECT_EQ(root->get_content_scale_mode(), c.expected_mode) << c.mode;
		EXPECT_EQ(root->get_content_scale_aspect(), c.expected_aspect) << c.mode;
		EXPECT_EQ(root->get_content_scale_stretch(), c.expected_stretch) << c.mode;
		EXPECT_EQ(root->get_content_scale_size(), c.expected_size) << c.mode;
		EXPECT_EQ(root->get_content_scale_factor(), c.expected_factor) << c.mode;
		EXPECT_FALSE(tree.is_auto_accept_quit()) << c.mode;
		EXPECT_FALSE(tree.is_quit_on_go_back()) << c.mode;
		EXPECT_EQ(display.window_get_title(), c.mode);
		EXPECT_FALSE(root->is_snap_controls_to_pixels_enabled()) << c.mode;
		EXPECT_EQ(root->get_drag_threshold(), 24) << c.mode;
		EXPECT_FALSE(root->is_using_oversampling()) << c.mode;
		EXPECT_EQ(root->get_default_canvas_item_texture_filter(), Window::DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_NEAREST);
		EXPECT_EQ(root->get_default_canvas_item_texture_repeat(), Window::DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_MIRROR);
	}
}

TEST_F(MainStartStepsTest, SubwindowsAreEmbeddedWhenAskedOrWhenTheDisplayHasNone) {
	IconDisplayServer display;
	const struct {
		bool single_window;
		bool setting;
		bool display_subwindows;
		bool embedded;
	} cases[] = {
			{false, false, true, false},
			{true, false, true, true},
			{false, true, true, true},
			{false, false, false, true},
	};
	for (const auto &c : cases) {
		display.features = c.display_subwindows ? std::vector<DisplayServer::Feature>{DisplayServer::FEATURE_SUBWINDOWS}
												: std::vector<DisplayServer::Feature>();
		settings->set_setting("display/window/subwindows/embed_subwindows", c.setting);
		Window root;
		main_embed_subwindows(&root, c.single_window);
		EXPECT_EQ(root.is_embedding_subwindows(), c.embedded) << c.single_window << c.setting << c.display_subwindows;
	}
}

TEST_F(MainStartStepsTest, TheBuiltInIconOnlyWhenShownAndNoneIsSet) {
	register_core_driver_types();
	IconDisplayServer display;
	const struct {
		bool icon_feature;
		bool icon_set;
		size_t icons;
	} cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
	for (const auto &c : cases) {
		display.icons.clear();
		display.features = c.icon_feature ? std::vector<DisplayServer::Feature>{DisplayServer::FEATURE_ICON}
										  : std::vector<DisplayServer::Feature>();
		main_set_default_icon(c.icon_set);
		ASSERT_EQ(display.icons.size(), c.icons) << c.icon_feature << c.icon_set;
		if (c.icons) {
			EXPECT_EQ(display.icons[0]->get_size(), Vector2i(128, 128));
			EXPECT_EQ(display.icons[0]->get_format(), Image::FORMAT_RGBA8);
		}
	}
	unregister_core_driver_types();
}

TEST_F(MainStartStepsTest, AMainSceneFailsToLoadUntilScenesExist) {
	serving->resources["res://main.tstart"] = Ref<Resource>(memnew(Resource));
	SceneTree tree;
	ErrorCapture capture;
	bool icon_set = true;
	EXPECT_EQ(main_load_main_scene(&tree, "res://main.tstart", icon_set), 1);
	ASSERT_FALSE(capture.get_errors().empty());
	EXPECT_EQ(capture.get_errors().back().error, "Parameter \"scene\" is null.");
	EXPECT_EQ(capture.get_shown_errors().back(), "Failed loading scene: res://main.tstart.");
	EXPECT_EQ(tree.get_root()->get_child_count(), 0);
}

} // namespace test_main_start_steps_local
