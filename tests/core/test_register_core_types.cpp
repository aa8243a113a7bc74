// The core singletons published to the engine at start-up: names, order and
// class names, and a second publication refused name by name.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/translation_server.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_register_core_types_local {

class RegisterCoreSingletonsTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture errors;
	Engine engine;
	ProjectSettings settings;
	TranslationServer translation;
	Time time;
	InputMap input_map;
	Input input;

	std::vector<std::string> published() const {
		List<Engine::Singleton> singletons;
		engine.get_singletons(&singletons);
		std::vector<std::string> names;
		for (const Engine::Singleton &singleton : singletons) {
			names.push_back(String(singleton.name).utf8().get_data());
		}
		return names;
	}
};

TEST_F(RegisterCoreSingletonsTest, TheEarlyFiveThenTheRestInOrder) {
	register_early_core_singletons();
	EXPECT_EQ(published(), (std::vector<std::string>{"Engine", "ProjectSettings", "OS", "Time", "ClassDB"}));
	EXPECT_EQ(engine.get_singleton_object("ProjectSettings"), &settings);
	EXPECT_EQ(engine.get_singleton_object("Time"), &time);

	register_core_singletons();
	const std::vector<std::string> expected = {
			"Engine",
			"ProjectSettings",
			"OS",
			"Time",
			"ClassDB",
			"IP",
			"Geometry2D",
			"Geometry3D",
			"ResourceLoader",
			"ResourceSaver",
			"Marshalls",
			"TranslationServer",
			"Input",
			"InputMap",
			"EngineDebugger",
			"ZVExtensionManager",
			"ResourceUID",
			"WorkerThreadPool",
	};
	EXPECT_EQ(published(), expected);
	EXPECT_EQ(engine.get_singleton_object("Input"), &input);
	EXPECT_EQ(engine.get_singleton_object("InputMap"), &input_map);
	EXPECT_EQ(engine.get_singleton_object("TranslationServer"), &translation);
	EXPECT_EQ(engine.get_singleton_object("OS")->get_class_name(), StringName("OS"));
	EXPECT_EQ(engine.get_singleton_object("WorkerThreadPool")->get_class_name(), StringName("WorkerThreadPool"));

	// Only the resolver's record carries a class name.
	List<Engine::Singleton> singletons;
	engine.get_singletons(&singletons);
	for (const Engine::Singleton &singleton : singletons) {
		EXPECT_EQ(singleton.class_name, singleton.name == StringName("IP") ? StringName("IP") : StringName())
				<< String(singleton.name).utf8().get_data();
	}
	EXPECT_TRUE(errors.get_errors().empty());
}

TEST_F(RegisterCoreSingletonsTest, ASecondPublicationIsRefusedNameByName) {
	register_core_singletons();
	const std::vector<std::string> before = published();
	register_core_singletons();
	EXPECT_EQ(published(), before);
	ASSERT_EQ(errors.get_errors().size(), before.size());
	EXPECT_EQ(errors.get_errors()[0].message, "Can't register singleton 'IP' because it already exists.");
}

} // namespace test_register_core_types_local
