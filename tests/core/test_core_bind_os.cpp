#include "core/core_bind_os.h"

#include "core/input/keyboard.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "tests/support/core_bind_test_os.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace test_core_bind_os_local {

Variant os_call(Object *p_os, const char *p_method, std::initializer_list<Variant> p_args,
				Callable::CallError *r_error = nullptr) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	const Variant result = p_os->callp(p_method, pointers.data(), int(pointers.size()), error);
	if (r_error) {
		*r_error = error;
	}
	return result;
}

List<String> string_list(std::initializer_list<const char *> p_items) {
	List<String> result;
	for (const char *item : p_items) {
		result.push_back(String::from_utf8(item));
	}
	return result;
}

PackedStringArray strings(std::initializer_list<const char *> p_items) {
	PackedStringArray result;
	for (const char *item : p_items) {
		result.push_back(String::from_utf8(item));
	}
	return result;
}

class CoreBindOSTest : public testing::Test {
protected:
	CoreBindOSScope scope;
	CoreBindTestOS &engine_os = *scope.engine_os;
	CoreBind::OS *os = scope.os;
};

TEST_F(CoreBindOSTest, MethodsAnswerAsTheEngineOS) {
	engine_os.set_command_line("/opt/zorva/runtime", string_list({"--a", "b"}), string_list({"user"}));
	engine_os.set_low_processor_usage_mode(true);
	engine_os.set_low_processor_usage_mode_sleep_usec(-25);
	engine_os.set_delta_smoothing(true);
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
			{"get_name", {}, "TestOS"},
			{"get_distribution_name", {}, "TestOS"},
			{"get_version", {}, "1.0"},
			{"get_executable_path", {}, "/opt/zorva/runtime"},
			{"get_cmdline_args", {}, strings({"--a", "b"})},
			{"get_cmdline_user_args", {}, strings({"user"})},
			{"get_locale", {}, "en"},
			{"get_locale_language", {}, "en"},
			{"get_data_dir", {}, "."},
			{"get_static_memory_usage", {}, engine_os.get_static_memory_usage()},
			{"is_debug_build", {}, false},
			{"is_stdout_verbose", {}, false},
			{"is_sandboxed", {}, false},
			{"request_permission", {"camera"}, true},
			{"is_in_low_processor_usage_mode", {}, true},
			{"low_processor_usage_mode_sleep_usec", {}, -25},
			{"delta_smoothing", {}, true},
			{"get_main_thread_id", {}, 1},
			{"is_keycode_unicode", {int64_t(KEY_ENTER)}, false},
			{"is_keycode_unicode", {int64_t(KEY_F1)}, false},
			{"is_keycode_unicode", {int64_t(KEY_VOLUMEUP)}, false},
			{"is_keycode_unicode", {int64_t(KEY_KP_5)}, true},
			{"is_keycode_unicode", {int64_t(KEY_SPECIAL)}, true},
			{"is_keycode_unicode", {int64_t('a')}, true},
			{"get_keycode_string", {int64_t(KEY_MASK_SHIFT | KEY_A)}, "Shift+A"},
			{"get_process_exit_code", {12345}, -1},
	};
	for (const auto &c : cases) {
		Variant result;
		if (ClassDB::has_property("OS", c.method)) {
			bool valid = false;
			result = os->get(c.method, &valid);
			ASSERT_TRUE(valid) << c.method;
		} else {
			std::vector<const Variant *> pointers;
			for (const Variant &arg : c.args) {
				pointers.push_back(&arg);
			}
			Callable::CallError error;
			result = os->callp(c.method, pointers.data(), int(pointers.size()), error);
			ASSERT_EQ(error.error, Callable::CallError::CALL_OK) << c.method;
		}
		EXPECT_TRUE(same_value(result, c.expected)) << c.method << " gave " << String(result).utf8().get_data();
	}
}

TEST_F(CoreBindOSTest, LocaleLanguageKeepsTheLanguagePart) {
	const struct {
		const char *locale;
		const char *language;
	} cases[] = {{"en_US", "en"}, {"en", "en"}, {"fil", "fil"}, {"fil_PH", "fil"}, {"", ""}};
	for (const auto &c : cases) {
		engine_os.locale = c.locale;
		EXPECT_EQ(os->get_locale_language(), c.language) << c.locale;
	}
}

TEST_F(CoreBindOSTest, KeycodesFromText) {
	const struct {
		const char *text;
		int64_t code;
	} cases[] = {
			{"", 0},
			{"Shift+", KEY_MASK_SHIFT},
			{"SHIFT+escape", KEY_MASK_SHIFT | KEY_ESCAPE},
			{"Ctrl+Shift+a", KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_A},
			{"Windows+Up", KEY_MASK_META | KEY_UP},
			{"Alt+Nothing", KEY_MASK_ALT},
			{"Bogus+F2", KEY_F2},
			{"Section", KEY_SECTION},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(int64_t(os->find_keycode_from_string(c.text)), c.code) << c.text;
	}
}

TEST_F(CoreBindOSTest, DelaysRefuseNegativesAndNeverWrap) {
	ErrorCapture capture;
	os->delay_usec(-1);
	os->delay_msec(-5);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Can't sleep for -1 microseconds. The delay provided must be greater than or equal to 0 "
					  "microseconds.",
					  "Can't sleep for -5 milliseconds. The delay provided must be greater than or equal to 0 "
					  "milliseconds."}));
	EXPECT_TRUE(engine_os.delays.empty());

	const struct {
		int msec;
		uint64_t total_usec;
	} cases[] = {{0, 0}, {3, 3000}, {4294968, 4294968000ull}, {2147483647, 2147483647000ull}};
	for (const auto &c : cases) {
		engine_os.delays.clear();
		os->delay_msec(c.msec);
		uint64_t total = 0;
		for (uint32_t delay : engine_os.delays) {
			total += delay;
		}
		EXPECT_EQ(total, c.total_usec) << c.msec;
	}
	engine_os.delays.clear();
	os->delay_usec(999);
	EXPECT_EQ(engine_os.delays, std::vector<uint32_t>{999});
}

TEST_F(CoreBindOSTest, FeatureAnswersAreKeptPerObject) {
	engine_os.platform_features.push_back("custom_tag");
	const struct {
		const char *tag;
		bool answer;
	} cases[] = {{"release", true}, {"x86_64", true}, {"nothreads", false}, {"custom_tag", true}, {"other", false}};
	for (const auto &c : cases) {
		EXPECT_EQ(os->has_feature(c.tag), c.answer) << c.tag;
	}
	const int questions = engine_os.platform_feature_questions;
	engine_os.platform_features.clear();
	EXPECT_TRUE(os->has_feature("custom_tag"));
	EXPECT_FALSE(os->has_feature("other"));
	EXPECT_EQ(engine_os.platform_feature_questions, questions);

	engine_os.set_writing_movie(false);
	EXPECT_FALSE(os->has_feature("movie"));
	engine_os.set_writing_movie(true);
	EXPECT_FALSE(os->has_feature("movie"));
}

TEST_F(CoreBindOSTest, EntropyFillsTheRequestedSize) {
	const PackedByteArray first = os_call(os, "get_entropy", {16});
	const PackedByteArray second = os_call(os, "get_entropy", {16});
	EXPECT_EQ(first.size(), 16);
	EXPECT_NE(first, second);
	ErrorCapture capture;
	EXPECT_TRUE(PackedByteArray(os_call(os, "get_entropy", {0})).is_empty());
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_TRUE(PackedByteArray(os_call(os, "get_entropy", {-1})).is_empty());
}

TEST(CoreBindOSEntropyTest, FailureGivesAnEmptyArray) {
	TestOS *engine_os = memnew(TestOS);
	engine_os->set_stderr_enabled(false);
	CoreBind::OS *os = memnew(CoreBind::OS);
	{
		ErrorCapture capture;
		EXPECT_TRUE(os->get_entropy(8).is_empty());
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, "Condition \"err != OK\" is true. Returning: PackedByteArray()");
	}
	memdelete(os);
	memdelete(engine_os);
}

TEST_F(CoreBindOSTest, RestartRequestIsReplacedEachTime) {
	os_call(os, "set_restart_on_exit", {true, strings({"--one", "two"})});
	EXPECT_TRUE(bool(os_call(os, "is_restart_on_exit_set", {})));
	EXPECT_EQ(PackedStringArray(os_call(os, "get_restart_on_exit_arguments", {})), strings({"--one", "two"}));
	os_call(os, "set_restart_on_exit", {false});
	EXPECT_FALSE(bool(os_call(os, "is_restart_on_exit_set", {})));
	EXPECT_TRUE(PackedStringArray(os_call(os, "get_restart_on_exit_arguments", {})).is_empty());
}

TEST_F(CoreBindOSTest, ShellPathsWithEnginePrefixesWarn) {
	ErrorCapture capture;
	os->shell_open("res://icon.png");
	os->shell_show_in_file_manager("user://saves");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(errors[0].error.rfind("Attempting to open an URL with the \"res://\" protocol.", 0), 0u);
	EXPECT_EQ(errors[1].error.rfind("Attempting to explore file path with the \"user://\" protocol.", 0), 0u);
}

using CoreBindOSConcurrency = CoreBindOSTest;

TEST_F(CoreBindOSConcurrency, ThreadIdentifiers) {
	EXPECT_EQ(os->get_main_thread_id(), 1u);
	uint64_t other_caller = 0;
	uint64_t other_main = 0;
	std::thread thread([&] {
		other_caller = os->get_thread_caller_id();
		other_main = os->get_main_thread_id();
	});
	thread.join();
	EXPECT_NE(other_caller, 1u);
	EXPECT_EQ(other_main, 1u);
}

TEST_F(CoreBindOSConcurrency, FeatureCacheFillsFromManyThreads) {
	engine_os.platform_features.push_back("tag_7");
	std::vector<std::thread> threads;
	std::vector<int> answers(4, 0);
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([this, t, &answers] {
			for (int i = 0; i < 50; i++) {
				answers[size_t(t)] += os->has_feature("tag_" + itos(i)) ? 1 : 0;
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(answers, (std::vector<int>{1, 1, 1, 1}));
}

TEST(CoreBindOSRegistrationTest, ScriptsSeeTheEnumerationsAndProperties) {
	// Default values are read from an instance, which asks the engine OS.
	CoreBindOSScope scope;
	const struct {
		const char *constant;
		const char *enumeration;
		int64_t value;
	} cases[] = {
			{"RENDERING_DRIVER_METAL", "RenderingDriver", 3},
			{"SYSTEM_DIR_RINGTONES", "SystemDir", 7},
			{"STD_HANDLE_UNKNOWN", "StdHandleType", 4},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(ClassDB::get_integer_constant("OS", c.constant), c.value) << c.constant;
		EXPECT_EQ(ClassDB::get_integer_constant_enum("OS", c.constant), StringName(c.enumeration));
	}
	EXPECT_EQ(int(ClassDB::get_property_default_value("OS", "low_processor_usage_mode_sleep_usec")), 6900);
	EXPECT_EQ(ClassDB::get_integer_constant("Logger", "ERROR_TYPE_SHADER"), 3);
	EXPECT_TRUE(ClassDB::is_virtual("Logger"));
	List<MethodInfo> methods;
	ClassDB::get_method_list("OS", &methods, true);
	ASSERT_FALSE(methods.is_empty());
	EXPECT_EQ(methods.front()->get().name, "get_entropy");
	EXPECT_EQ(methods.back()->get().name, "remove_logger");
}

} // namespace test_core_bind_os_local
