#include "core/config/engine.h"
#include "core/core_bind_engine.h"
#include "core/object/script_language_extension.h"
#include "core/string/print_string.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_core_bind_engine_local {

// The script-facing singleton over a fresh engine settings object, reached by
// name as scripts reach it.
class CoreBindEngine : public ::testing::Test {
protected:
	::Engine engine;
	CoreBind::Engine *bind = CoreBind::Engine::get_singleton();
	Object plain;

	// The errors reported by calling p_method with the arguments, as shown texts.
	template <typename... Args>
	std::vector<std::string> errors_of(const char *p_method, Args... p_args) {
		ErrorCapture capture;
		bind->call(p_method, p_args...);
		std::vector<std::string> shown;
		for (const CapturedError &error : capture.get_errors()) {
			shown.push_back(error.shown());
		}
		return shown;
	}
};

TEST_F(CoreBindEngine, IsRegisteredByNameWithItsProperties) {
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(bind->get_class(), "Engine");
	struct Case {
		const char *property;
		Variant before_start_up;
	};
	const Case cases[] = {
			{"print_error_messages", true},
			{"print_to_stdout", true},
			{"physics_ticks_per_second", 60},
			{"max_physics_steps_per_frame", 8},
			{"max_fps", 0},
			{"time_scale", 1.0},
			{"physics_jitter_fix", 0.5},
	};
	for (const Case &c : cases) {
		bool valid = false;
		EXPECT_TRUE(same_value(bind->get(c.property, &valid), c.before_start_up)) << c.property;
		EXPECT_TRUE(valid) << c.property;
	}
	EXPECT_FALSE(bool(bind->call("is_editor_hint")));
	EXPECT_EQ(String(bind->call("get_architecture_name")), "x86_64");
}

TEST_F(CoreBindEngine, SettersClampOrRefuseAsTheEngineDoes) {
	struct Case {
		const char *setter, *getter;
		Variant value, stored;
		const char *error;
	};
	const Case cases[] = {
			{"set_physics_jitter_fix", "get_physics_jitter_fix", -1.0, 0.0, nullptr},
			{"set_max_fps", "get_max_fps", -5, 0, nullptr},
			{"set_time_scale", "get_time_scale", -2.0, -2.0, nullptr},
			{"set_physics_ticks_per_second", "get_physics_ticks_per_second", 0, 60,
			 "Engine iterations per second must be greater than 0."},
			{"set_max_physics_steps_per_frame", "get_max_physics_steps_per_frame", -1, 8,
			 "Maximum number of physics steps per frame must be greater than 0."},
			{"set_physics_ticks_per_second", "get_physics_ticks_per_second", 120, 120, nullptr},
	};
	for (const Case &c : cases) {
		const std::vector<std::string> errors = errors_of(c.setter, c.value);
		EXPECT_TRUE(same_value(bind->call(c.getter), c.stored)) << c.setter;
		if (c.error) {
			EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.setter;
		} else {
			EXPECT_TRUE(errors.empty()) << c.setter;
		}
	}
}

TEST_F(CoreBindEngine, PrintSwitchesAreTheProcessWideOnes) {
	bind->set("print_to_stdout", false);
	EXPECT_FALSE(print_to_stdout);
	bind->set("print_to_stdout", true);
	bind->set("print_error_messages", false);
	EXPECT_FALSE(print_error_messages);
	EXPECT_FALSE(bool(bind->call("is_printing_error_messages")));
	bind->set("print_error_messages", true);
	EXPECT_TRUE(print_error_messages);
}

TEST_F(CoreBindEngine, RegistersOnlyNewValidNamesWithAnObject) {
	engine.add_singleton(::Engine::Singleton("Builtin", &plain));
	struct Case {
		const char *name;
		bool with_object;
		const char *error;
	};
	const Case cases[] = {
			{"", true, "Singleton name is not a valid identifier: ''."},
			{"9lives", true, "Singleton name is not a valid identifier: '9lives'."},
			{"my-thing", true, "Singleton name is not a valid identifier: 'my-thing'."},
			{"my thing", true, "Singleton name is not a valid identifier: 'my thing'."},
			{"Builtin", true, "Singleton already registered: 'Builtin'."},
			{"9lives", false, "Required object \"rp_instance\" is null."},
			{"_Mine2", true, nullptr},
			{"_Mine2", true, "Singleton already registered: '_Mine2'."},
	};
	for (const Case &c : cases) {
		const Variant object = c.with_object ? Variant(&plain) : Variant();
		const std::vector<std::string> errors = errors_of("register_singleton", StringName(c.name), object);
		if (c.error) {
			EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.name;
		} else {
			EXPECT_TRUE(errors.empty()) << c.name;
		}
	}
	const PackedStringArray names = bind->call("get_singleton_list");
	ASSERT_EQ(names.size(), 2);
	EXPECT_EQ(names[0], "Builtin");
	EXPECT_EQ(names[1], "_Mine2");
	EXPECT_EQ(bind->call("get_singleton", StringName("_Mine2")).get_validated_object(), &plain);
}

TEST_F(CoreBindEngine, UnregistersOnlyScriptSingletonsAndKeepsTheObject) {
	engine.add_singleton(::Engine::Singleton("Engine", bind));
	EXPECT_EQ(errors_of("unregister_singleton", StringName("Engine")),
			  std::vector<std::string>{"Attempt to remove non-user created singleton: 'Engine'."});
	EXPECT_EQ(errors_of("unregister_singleton", StringName("Nobody")),
			  std::vector<std::string>{"Attempt to remove unregistered singleton: 'Nobody'."});
	for (int round = 0; round < 2; round++) {
		bind->register_singleton("Again", &plain);
		EXPECT_TRUE(bool(bind->call("has_singleton", StringName("Again"))));
		EXPECT_TRUE(errors_of("unregister_singleton", StringName("Again")).empty());
		EXPECT_FALSE(bind->has_singleton("Again"));
	}
	EXPECT_EQ(bind->get_singleton_list().size(), 1);
	EXPECT_EQ(plain.get_class(), "Object");
}

TEST_F(CoreBindEngine, ScriptLanguagesNeedALanguageObject) {
	EXPECT_EQ(errors_of("register_script_language", Variant(&plain)),
			  std::vector<std::string>{"Required object \"rp_language\" is null."});
	EXPECT_EQ(int(bind->call("register_script_language", Variant(&plain))), int(ERR_INVALID_PARAMETER));
	EXPECT_EQ(int(bind->call("unregister_script_language", Variant())), int(ERR_INVALID_PARAMETER));

	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = memnew(ScriptTestInstance);
	script->answer("_get_name", "EngineTest");
	script->answer("_get_extension", "etst");
	script->answer("_get_type", "EngineTestScript");
	for (const char *hook : {"_init", "_finish", "_thread_enter", "_thread_exit"}) {
		script->answer(hook, Variant());
	}
	language->set_script_instance(script);
	const int before = bind->get_script_language_count();
	EXPECT_EQ(int(bind->call("register_script_language", Variant(language))), int(OK));
	EXPECT_EQ(int(bind->call("get_script_language_count")), before + 1);
	EXPECT_EQ(bind->call("get_script_language", before).get_validated_object(), language);
	EXPECT_EQ(int(bind->call("unregister_script_language", Variant(language))), int(OK));
	EXPECT_EQ(int(bind->call("unregister_script_language", Variant(language))), int(ERR_DOES_NOT_EXIST));
	memdelete(language);
	ErrorCapture capture;
	EXPECT_EQ(bind->call("get_script_language", -1).get_validated_object(), nullptr);
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST_F(CoreBindEngine, BacktracesAreTypedToScriptBacktrace) {
	const Array backtraces = bind->call("capture_script_backtraces");
	EXPECT_TRUE(backtraces.is_typed());
	EXPECT_EQ(backtraces.get_typed_class_name(), StringName("ScriptBacktrace"));
}

TEST_F(CoreBindEngine, InformationHasItsShape) {
	const Dictionary version = bind->call("get_version_info");
	EXPECT_EQ(String(version["string"]), "4.7.2-stable (custom_build)");
	EXPECT_EQ(int64_t(version["hex"]), 0x040702);

	const Dictionary authors = bind->call("get_author_info");
	const Array author_keys = authors.keys();
	ASSERT_EQ(author_keys.size(), 4);
	EXPECT_EQ(String(author_keys[0]), "lead_developers");
	EXPECT_EQ(String(author_keys[3]), "developers");
	EXPECT_EQ(Array(authors["developers"])[0].get_type(), Variant::STRING);

	const Dictionary donors = bind->call("get_donor_info");
	ASSERT_EQ(donors.size(), 8);
	EXPECT_EQ(String(donors.keys()[0]), "patrons");
	EXPECT_EQ(String(donors.keys()[7]), "gold_members");

	const Array copyright = bind->call("get_copyright_info");
	ASSERT_GT(copyright.size(), 0);
	EXPECT_EQ(copyright.get_typed_builtin(), Variant::DICTIONARY);
	const Dictionary component = copyright[0];
	const Dictionary part = Array(component["parts"])[0];
	const Array part_keys = part.keys();
	ASSERT_EQ(part_keys.size(), 3);
	EXPECT_EQ(String(part_keys[0]), "files");
	EXPECT_EQ(String(part_keys[1]), "copyright");
	EXPECT_EQ(String(part_keys[2]), "license");

	const Dictionary licenses = bind->call("get_license_info");
	EXPECT_TRUE(licenses.has(part["license"]));
	EXPECT_FALSE(String(bind->call("get_license_text")).is_empty());
}

} // namespace test_core_bind_engine_local
