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
#include "drivers/register_driver_types.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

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
	main_setup_boot_logo();
	EXPECT_EQ(rendering.get_boot_image()->get_pixel(0, 0), Color(0, 0, 0, 0)) << "invisible";
	unregister_core_driver_types();
}

} // namespace test_main_start_steps_local
