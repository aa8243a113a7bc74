#include "core/config/engine.h"

#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_engine_local {

String text_of(const Variant &p_value) {
	return p_value;
}

// The registry only stores and returns object pointers, so plain addresses
// stand in for objects.
Object *fake_object(int &p_storage) {
	return reinterpret_cast<Object *>(&p_storage);
}

// Reports and printed lines land in a capture logger instead of the terminal.
class EngineTest : public testing::Test {
protected:
	CaptureOS os;
};

TEST_F(EngineTest, StartsWithTheDocumentedSettings) {
	Engine engine;
	EXPECT_EQ(Engine::get_singleton(), &engine);
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine.get_effective_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine.get_max_physics_steps_per_frame(), 8);
	EXPECT_EQ(engine.get_effective_max_physics_steps_per_frame(), 8);
	EXPECT_EQ(engine.get_max_fps(), 0);
	EXPECT_EQ(engine.get_physics_jitter_fix(), 0.5);
	EXPECT_EQ(engine.get_frames_per_second(), 1.0);
	EXPECT_EQ(engine.get_time_scale(), 1.0);
	EXPECT_EQ(engine.get_frame_delay(), 0u);
	EXPECT_EQ(engine.get_frames_drawn(), 0u);
	EXPECT_EQ(engine.get_physics_frames(), 0u);
	EXPECT_EQ(engine.get_process_frames(), 0u);
	EXPECT_TRUE(engine.is_printing_header());
}

TEST_F(EngineTest, SingletonPointerIsClearedOnlyByItsOwner) {
	{
		Engine first;
		{
			Engine second;
			EXPECT_EQ(Engine::get_singleton(), &second);
		}
		EXPECT_EQ(Engine::get_singleton(), nullptr);
	}
	EXPECT_EQ(Engine::get_singleton(), nullptr);
}

TEST_F(EngineTest, SettersClampOrRefuseOutOfRangeValues) {
	struct Case {
		const char *name;
		std::function<void(Engine &)> set;
		std::function<double(const Engine &)> get;
		double expected;
		const char *error; // Shown text of the one expected report, or null.
	};
	const std::vector<Case> cases = {
			{"ticks 0", [](Engine &e) { e.set_physics_ticks_per_second(0); },
			 [](const Engine &e) { return e.get_physics_ticks_per_second(); }, 60,
			 "Engine iterations per second must be greater than 0."},
			{"ticks -3", [](Engine &e) { e.set_physics_ticks_per_second(-3); },
			 [](const Engine &e) { return e.get_effective_physics_ticks_per_second(); }, 60,
			 "Engine iterations per second must be greater than 0."},
			{"ticks 30", [](Engine &e) { e.set_physics_ticks_per_second(30); },
			 [](const Engine &e) { return e.get_effective_physics_ticks_per_second(); }, 30, nullptr},
			{"steps 0", [](Engine &e) { e.set_max_physics_steps_per_frame(0); },
			 [](const Engine &e) { return e.get_max_physics_steps_per_frame(); }, 8,
			 "Maximum number of physics steps per frame must be greater than 0."},
			{"steps 3", [](Engine &e) { e.set_max_physics_steps_per_frame(3); },
			 [](const Engine &e) { return e.get_effective_max_physics_steps_per_frame(); }, 3, nullptr},
			{"fps -5", [](Engine &e) { e.set_max_fps(-5); }, [](const Engine &e) { return e.get_max_fps(); }, 0,
			 nullptr},
			{"fps 144", [](Engine &e) { e.set_max_fps(144); }, [](const Engine &e) { return e.get_max_fps(); }, 144,
			 nullptr},
			{"latency 0", [](Engine &e) { e.set_audio_output_latency(0); },
			 [](const Engine &e) { return e.get_audio_output_latency(); }, 1, nullptr},
			{"latency 25", [](Engine &e) { e.set_audio_output_latency(25); },
			 [](const Engine &e) { return e.get_audio_output_latency(); }, 25, nullptr},
			{"jitter -1", [](Engine &e) { e.set_physics_jitter_fix(-1.0); },
			 [](const Engine &e) { return e.get_physics_jitter_fix(); }, 0.0, nullptr},
			{"time scale 0.25", [](Engine &e) { e.set_time_scale(0.25); },
			 [](const Engine &e) { return e.get_effective_time_scale(); }, 0.25, nullptr},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Engine engine;
		ErrorCapture capture;
		c.set(engine);
		EXPECT_EQ(c.get(engine), c.expected);
		const std::vector<std::string> expected_errors =
				c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
		EXPECT_EQ(capture.get_shown_errors(), expected_errors);
	}
}

TEST_F(EngineTest, RefusedSettingReportsTheFailedCondition) {
	Engine engine;
	ErrorCapture capture;
	engine.set_physics_ticks_per_second(0);
	engine.set_max_physics_steps_per_frame(-1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"p_ips <= 0\" is true.");
	EXPECT_EQ(errors[1].error, "Condition \"p_max_physics_steps <= 0\" is true.");
}

TEST_F(EngineTest, SingletonRegistryKeepsTheFirstRegistration) {
	Engine engine;
	int first = 0;
	int second = 0;
	int other = 0;
	ErrorCapture capture;
	engine.add_singleton(Engine::Singleton("Performance", fake_object(first), "Performance"));
	engine.add_singleton(Engine::Singleton("Performance", fake_object(second)));
	engine.add_singleton(Engine::Singleton("Time", fake_object(other)));

	EXPECT_EQ(engine.get_singleton_object("Performance"), fake_object(first));
	EXPECT_TRUE(engine.has_singleton("Time"));
	EXPECT_FALSE(engine.has_singleton("Missing"));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"singleton_ptrs.has(p_singleton.name)\" is true.");
	EXPECT_EQ(errors[0].message, "Can't register singleton 'Performance' because it already exists.");

	List<Engine::Singleton> records;
	engine.get_singletons(&records);
	ASSERT_EQ(records.size(), 2);
	EXPECT_EQ(records.front()->get().name, StringName("Performance"));
	EXPECT_EQ(records.front()->get().class_name, StringName("Performance"));
	EXPECT_FALSE(records.front()->get().user_created);
	EXPECT_FALSE(records.front()->get().editor_only);
	EXPECT_EQ(records.back()->get().name, StringName("Time"));
}

TEST_F(EngineTest, MissingSingletonIsReportedAndNull) {
	Engine engine;
	ErrorCapture capture;
	EXPECT_EQ(engine.get_singleton_object("Nowhere"), nullptr);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"!E\" is true. Returning: nullptr");
	EXPECT_EQ(errors[0].message, "Failed to retrieve non-existent singleton 'Nowhere'.");
}

TEST_F(EngineTest, HeaderIsPrintedUnlessTurnedOff) {
	Engine engine;
	ErrorCapture capture;
	engine.print_header("Zorva v4.7.2");
	engine.set_print_header(false);
	engine.print_header("hidden");
	EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{"Zorva v4.7.2"});
}

TEST_F(EngineTest, VersionInfo) {
	Engine engine;
	Dictionary info = engine.get_version_info();
	const Array keys = info.keys();
	const char *const expected_keys[] = {"major", "minor", "patch",		"hex",	 "status",
										 "build", "hash",  "timestamp", "string"};
	ASSERT_EQ(keys.size(), 9);
	for (int i = 0; i < 9; i++) {
		EXPECT_EQ(text_of(keys[i]), String(expected_keys[i]));
	}
	EXPECT_EQ(int64_t(info["major"]), 4);
	EXPECT_EQ(int64_t(info["minor"]), 7);
	EXPECT_EQ(int64_t(info["patch"]), 2);
	EXPECT_EQ(int64_t(info["hex"]), 263938);
	EXPECT_EQ(info["timestamp"].get_type(), Variant::INT);
	EXPECT_EQ(text_of(info["status"]), String("stable"));
	EXPECT_EQ(text_of(info["build"]), String("custom_build"));
	const String hash = text_of(info["hash"]);
	EXPECT_TRUE(hash == "unknown" || hash.length() == 40);
	EXPECT_EQ(text_of(info["string"]), String("4.7.2-stable (custom_build)"));
}

TEST(Engine, VersionStringLeavesOutAZeroPatch) {
	EXPECT_EQ(Engine::make_version_string(4, 7, 0, "stable", "custom_build"), String("4.7-stable (custom_build)"));
	EXPECT_EQ(Engine::make_version_string(5, 0, 1, "beta2", "ci"), String("5.0.1-beta2 (ci)"));
}

TEST(Engine, StringListsBecomeArrays) {
	const char *const names[] = {"Ana", "J\xc3\xb6rg", nullptr};
	const Array listed = Engine::strings_to_array(names);
	ASSERT_EQ(listed.size(), 2);
	EXPECT_EQ(text_of(listed[1]), String(U"J\u00f6rg"));
	const Array counted = Engine::strings_to_array(names, 1);
	ASSERT_EQ(counted.size(), 1);
	EXPECT_EQ(text_of(counted[0]), String("Ana"));
}

} // namespace test_engine_local
