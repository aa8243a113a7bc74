#include "core/config/project_settings.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_script_server_local {

// A language answered by a script: name, extension and type, and a record of
// what the server asked of it. Unregistered and freed with the holder.
struct ServerTestLanguage {
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = memnew(ScriptTestInstance);

	ServerTestLanguage(const char *p_name, const char *p_extension, const char *p_type) {
		script->answer("_get_name", p_name);
		script->answer("_get_extension", p_extension);
		script->answer("_get_type", p_type);
		for (const char *hook : {"_init", "_finish", "_thread_enter", "_thread_exit"}) {
			script->answer(hook, Variant());
		}
		language->set_script_instance(script);
	}
	~ServerTestLanguage() {
		ScriptServer::unregister_language(language);
		memdelete(language);
	}
	int64_t count(const char *p_call) const { return std::count(script->calls.begin(), script->calls.end(), p_call); }
};

// Clears the global class table around a test.
struct GlobalClassTable {
	GlobalClassTable() { ScriptServer::clear_global_classes(); }
	~GlobalClassTable() { ScriptServer::clear_global_classes(); }
};

TEST(ScriptServer, DuplicatesAreRefusedByExtensionThenNameThenType) {
	ServerTestLanguage registered("Alpha", "alp", "AlphaScript");
	ASSERT_EQ(ScriptServer::register_language(registered.language), OK);
	struct Case {
		const char *name, *extension, *type, *condition, *message;
	};
	const Case cases[] = {
			{"Alpha", "alp", "AlphaScript",
			 "Condition \"other_language->get_extension() == p_language->get_extension()\" is true. Returning: "
			 "ERR_ALREADY_EXISTS",
			 "A script language with extension 'alp' is already registered."},
			{"Alpha", "bet", "AlphaScript",
			 "Condition \"other_language->get_name() == p_language->get_name()\" is true. Returning: "
			 "ERR_ALREADY_EXISTS",
			 "A script language with name 'Alpha' is already registered."},
			{"Beta", "bet", "AlphaScript",
			 "Condition \"other_language->get_type() == p_language->get_type()\" is true. Returning: "
			 "ERR_ALREADY_EXISTS",
			 "A script language with type 'AlphaScript' is already registered."},
	};
	for (const Case &c : cases) {
		ServerTestLanguage candidate(c.name, c.extension, c.type);
		ErrorCapture capture;
		EXPECT_EQ(ScriptServer::register_language(candidate.language), ERR_ALREADY_EXISTS) << c.message;
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, c.condition);
		EXPECT_EQ(capture.get_errors()[0].message, c.message);
	}
	EXPECT_EQ(ScriptServer::get_language_count(), 1);
}

TEST(ScriptServer, SixteenLanguagesFitAndTheSeventeenthIsRefused) {
	std::vector<std::unique_ptr<ServerTestLanguage>> languages;
	for (int i = 0; i <= ScriptServer::MAX_LANGUAGES; i++) {
		const std::string id = std::to_string(i);
		languages.push_back(
				std::make_unique<ServerTestLanguage>(("L" + id).c_str(), ("l" + id).c_str(), ("T" + id).c_str()));
	}
	for (int i = 0; i < ScriptServer::MAX_LANGUAGES; i++) {
		ASSERT_EQ(ScriptServer::register_language(languages[i]->language), OK);
	}
	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::register_language(languages.back()->language), ERR_UNAVAILABLE);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"_language_count >= MAX_LANGUAGES\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(capture.get_errors()[0].message, "Script languages limit has been reach, cannot register more.");
	EXPECT_EQ(ScriptServer::register_language(nullptr), ERR_INVALID_PARAMETER);
}

TEST(ScriptServer, UnregisteringMovesTheLastLanguageIntoTheGap) {
	ServerTestLanguage first("A", "a", "TA"), second("B", "b", "TB"), third("C", "c", "TC");
	for (ServerTestLanguage *language : {&first, &second, &third}) {
		ASSERT_EQ(ScriptServer::register_language(language->language), OK);
	}
	EXPECT_EQ(ScriptServer::unregister_language(first.language), OK);
	EXPECT_EQ(ScriptServer::unregister_language(first.language), ERR_DOES_NOT_EXIST);
	ASSERT_EQ(ScriptServer::get_language_count(), 2);
	EXPECT_EQ(ScriptServer::get_language(0), third.language);
	EXPECT_EQ(ScriptServer::get_language(1), second.language);
	for (int index : {-1, 2}) {
		ErrorCapture capture;
		EXPECT_EQ(ScriptServer::get_language(index), nullptr);
		EXPECT_EQ(capture.get_errors().size(), 1u) << index;
	}
}

TEST(ScriptServer, LanguagesStartWithTheServerOrAtOnceWhenLateAndHearOfThreadsOnce) {
	ServerTestLanguage early("Early", "e", "TE"), late("Late", "l", "TL");
	ASSERT_EQ(ScriptServer::register_language(early.language), OK);
	EXPECT_TRUE(ScriptServer::capture_script_backtraces(false).is_empty());
	ScriptServer::thread_enter();
	EXPECT_EQ(early.count("_thread_enter"), 0);
	EXPECT_EQ(early.count("_init"), 0);

	ScriptServer::init_languages();
	EXPECT_EQ(early.count("_init"), 1);
	ASSERT_EQ(ScriptServer::register_language(late.language), OK);
	EXPECT_EQ(late.count("_init"), 1);

	ScriptServer::thread_exit();
	ScriptServer::thread_enter();
	ScriptServer::thread_enter();
	ScriptServer::thread_exit();
	ScriptServer::thread_exit();
	for (const ServerTestLanguage *language : {&early, &late}) {
		EXPECT_EQ(language->count("_thread_enter"), 1);
		EXPECT_EQ(language->count("_thread_exit"), 1);
	}
	ScriptServer::finish_languages();
	EXPECT_EQ(early.count("_finish"), 1);
	EXPECT_EQ(late.count("_finish"), 1);
	EXPECT_FALSE(ScriptServer::are_languages_initialized());
}

TEST(ScriptServer, EveryErrorCarriesTheBacktraceOfEachLanguage) {
	ServerTestLanguage sample("Sample", "smp", "SampleScript");
	Array frames;
	Dictionary frame;
	frame["file"] = "main.src";
	frame["func"] = "ready";
	frame["line"] = 12;
	frames.push_back(frame);
	sample.script->answer("_debug_get_current_stack_info", frames);
	ASSERT_EQ(ScriptServer::register_language(sample.language), OK);
	ScriptServer::init_languages();
	{
		CaptureOS os;
		PrintingReadyScope ready(true);
		ERR_PRINT("boom");
		const std::vector<std::string> texts = os.logger->get_texts(true);
		ASSERT_EQ(texts.size(), 3u);
		EXPECT_EQ(texts[2], "   Sample backtrace (most recent call first):\n       [0] ready (main.src:12)\n");
	}
	ScriptServer::finish_languages();
}

TEST(ScriptServer, GlobalClassesRefuseCyclesAndResolveTheirNativeBase) {
	GlobalClassTable table;
	{
		ErrorCapture capture;
		ScriptServer::add_global_class("Alpha", "Alpha", "L", "res://alpha.src", false, false);
		ScriptServer::add_global_class("Beta", "Alpha", "L", "res://beta.src", false, false);
		ScriptServer::add_global_class("Alpha", "Beta", "L", "res://alpha.src", false, false);
		ASSERT_EQ(capture.get_errors().size(), 2u);
		EXPECT_EQ(capture.get_errors()[0].message, "Cyclic inheritance in script class.");
		EXPECT_FALSE(ScriptServer::is_global_class("Alpha"));
	}
	ScriptServer::add_global_class("Alpha", "Node", "L", "res://alpha.src", false, false);
	ScriptServer::add_global_class("Gamma", "Beta", "L", "res://gamma.src", false, false);
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Gamma"), StringName("Node"));
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Alpha"), StringName("Node"));
	EXPECT_EQ(ScriptServer::get_global_class_path("Gamma"), String("res://gamma.src"));

	// Re-adding Alpha under Gamma closes a loop the add-time check cannot see;
	// the walk stops at the table's size and says so.
	ScriptServer::add_global_class("Alpha", "Gamma", "L", "res://alpha.src", false, false);
	ErrorCapture capture;
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Gamma"), StringName());
	EXPECT_EQ(ScriptServer::get_global_class_path("Missing"), String());
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message, "Cyclic inheritance in script class.");
	EXPECT_EQ(capture.get_errors()[1].error, "Condition \"!global_classes.has(p_class)\" is true. Returning: String()");
}

TEST(ScriptServer, GlobalClassListSortsOnlyWhatItAppends) {
	GlobalClassTable table;
	for (const char *name : {"b", "A", "a"}) {
		ScriptServer::add_global_class(name, "Node", "L", "res://x.src", false, false);
	}
	LocalVector<StringName> list;
	list.push_back("Zeta");
	ScriptServer::get_global_class_list(list);
	ASSERT_EQ(list.size(), 4u);
	const char *expected[] = {"Zeta", "A", "a", "b"};
	for (uint32_t i = 0; i < list.size(); i++) {
		EXPECT_EQ(list[i], StringName(expected[i])) << i;
	}
}

TEST(ScriptServer, StartUpReadsTheProjectClassListOnceAndSkipsIncompleteEntries) {
	GlobalClassTable table;
	ProjectSettings *owned = ProjectSettings::get_singleton() ? nullptr : memnew(ProjectSettings);
	Dictionary complete;
	complete["class"] = "Player";
	complete["language"] = "L";
	complete["path"] = "res://player.src";
	complete["base"] = "Node";
	complete["is_abstract"] = false;
	complete["is_tool"] = 1;
	Dictionary incomplete = complete.duplicate();
	incomplete["class"] = "Enemy";
	incomplete.erase("is_tool");
	Array classes;
	classes.push_back(complete);
	classes.push_back(incomplete);
	classes.push_back(5);
	ProjectSettings::get_singleton()->set_setting("_global_script_classes", classes);

	ScriptServer::init_languages();
	EXPECT_TRUE(ScriptServer::is_global_class("Player"));
	EXPECT_FALSE(ScriptServer::is_global_class("Enemy"));
	EXPECT_EQ(ScriptServer::get_global_class_path("Player"), String("res://player.src"));
	EXPECT_FALSE(ProjectSettings::get_singleton()->has_setting("_global_script_classes"));
	ScriptServer::finish_languages();
	EXPECT_FALSE(ScriptServer::is_global_class("Player"));
	if (owned) {
		memdelete(owned);
	}
}

} // namespace test_script_server_local
