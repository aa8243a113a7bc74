#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test_script_language_extension_local {

// A language object, optionally answered by a script; freed with the holder.
struct ExtensionTestLanguage {
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = nullptr;

	explicit ExtensionTestLanguage(bool p_scripted = true) {
		if (p_scripted) {
			script = memnew(ScriptTestInstance);
			language->set_script_instance(script);
		}
	}
	~ExtensionTestLanguage() { memdelete(language); }
	ScriptLanguageExtension *operator->() const { return language; }
};

Dictionary dict(std::initializer_list<std::pair<const char *, Variant>> p_entries) {
	Dictionary result;
	for (const auto &entry : p_entries) {
		result[entry.first] = entry.second;
	}
	return result;
}

Array array(std::initializer_list<Variant> p_values) {
	Array result;
	for (const Variant &value : p_values) {
		result.push_back(value);
	}
	return result;
}

std::vector<std::string> shown_errors(const ErrorCapture &p_capture) {
	return p_capture.get_shown_errors();
}

TEST(ScriptLanguageExtension, RequiredVirtualsReportOnceForTheWholeProcessOptionalOnesNever) {
	ExtensionTestLanguage first(false), second(false);
	ErrorCapture capture;
	EXPECT_TRUE(first->get_reserved_words().is_empty());
	EXPECT_TRUE(second->get_reserved_words().is_empty());
	EXPECT_TRUE(first->get_doc_comment_delimiters().is_empty());
	EXPECT_EQ(first->preferred_file_name_casing(), ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Required virtual method ScriptLanguageExtension::_get_reserved_words must "
			  "be overridden before calling.");
	EXPECT_EQ(capture.get_errors()[0].function, "ScriptLanguageExtension::_zvvirtual__get_reserved_words_call");
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_ERROR);
}

// What a script override's answer becomes, operation by operation.
TEST(ScriptLanguageExtension, ScriptAnswersAreConvertedToTheOperationsTypes) {
	struct Case {
		const char *virtual_name;
		Variant answer;
		std::function<String(ScriptLanguageExtension *)> ask;
		String expected;
	};
	const Ref<Resource> not_a_script(memnew(Resource));
	const Case cases[] = {
			{"_get_name", 42, [](auto *p) { return p->get_name(); }, "42"},
			{"_get_name", Variant(), [](auto *p) { return p->get_name(); }, "<null>"},
			{"_is_control_flow_keyword", "false", [](auto *p) { return itos(p->is_control_flow_keyword("if")); }, "1"},
			{"_is_control_flow_keyword", "", [](auto *p) { return itos(p->is_control_flow_keyword("if")); }, "0"},
			{"_debug_get_stack_level_count", "3", [](auto *p) { return itos(p->debug_get_stack_level_count()); }, "3"},
			{"_debug_get_stack_level_count", 2.9, [](auto *p) { return itos(p->debug_get_stack_level_count()); }, "2"},
			{"_find_function", 7.9, [](auto *p) { return itos(p->find_function("f", "")); }, "7"},
			{"_get_string_delimiters", array({"\"", 1}),
			 [](auto *p) { return String(",").join(p->get_string_delimiters()); }, "\",1"},
			{"_make_template", Variant(not_a_script.ptr()),
			 [](auto *p) { return itos(p->make_template("", "", "").is_null()); }, "1"},
			{"_open_in_external_editor", 2,
			 [](auto *p) { return itos(p->open_in_external_editor(Ref<Script>(), 1, 1)); }, "2"},
			{"_open_in_external_editor", 1000,
			 [](auto *p) { return itos(p->open_in_external_editor(Ref<Script>(), 1, 1)); }, itos(FAILED)},
			{"_preferred_file_name_casing", 1, [](auto *p) { return itos(p->preferred_file_name_casing()); }, "1"},
			{"_handles_global_class_type", "no", [](auto *p) { return itos(p->handles_global_class_type("T")); }, "1"},
	};
	for (const Case &c : cases) {
		ExtensionTestLanguage language;
		language.script->answer(c.virtual_name, c.answer);
		EXPECT_EQ(c.ask(language.language), c.expected)
				<< c.virtual_name << " " << c.answer.stringify().utf8().get_data();
	}
}

TEST(ScriptLanguageExtension, ScriptOverridesReceiveTheArgumentsInOrder) {
	ExtensionTestLanguage language;
	Array received;
	language.script->methods["_debug_parse_stack_level_expression"] = [&](const Variant **p_args, int p_count) {
		for (int i = 0; i < p_count; i++) {
			received.push_back(*p_args[i]);
		}
		return Variant("value");
	};
	EXPECT_EQ(language->debug_parse_stack_level_expression(3, "a + b", -1, 5), String("value"));
	EXPECT_EQ(received.size(), 4);
	EXPECT_EQ(Variant(received).stringify(), String("[3, \"a + b\", -1, 5]"));
}

TEST(ScriptLanguageExtension, LibraryImplementationsAreLookedUpOncePerObjectByNameAndHash) {
	ScriptTestLibrary library;
	library.implementations["_is_control_flow_keyword"] = [](const void *const *p_args, void *r_ret) {
		*static_cast<uint8_t *>(r_ret) = *static_cast<const String *>(p_args[0]) == "if" ? 1 : 0;
	};
	ExtensionTestLanguage first(false), second(false);
	library.attach(first.language);
	library.attach(second.language);
	EXPECT_TRUE(first->is_control_flow_keyword("if"));
	EXPECT_FALSE(first->is_control_flow_keyword("x"));
	EXPECT_TRUE(second->is_control_flow_keyword("if"));
	ASSERT_EQ(library.lookups.size(), 2u);
	EXPECT_EQ(library.hook_calls, 3);

	MethodInfo expected(PropertyInfo(Variant::BOOL, ""), "_is_control_flow_keyword", PropertyInfo(Variant::STRING, ""));
	expected.flags = METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST | METHOD_FLAG_VIRTUAL_REQUIRED;
	EXPECT_EQ(library.lookups[0].second, expected.get_signature_hash());

	// Nothing provided: looked up once, then the none-found mark answers.
	ErrorCapture capture;
	first->get_comment_delimiters();
	first->get_comment_delimiters();
	EXPECT_EQ(std::count_if(library.lookups.begin(), library.lookups.end(),
							[](const auto &p_lookup) { return p_lookup.first == "_get_comment_delimiters"; }),
			  1);
	ScriptTestLibrary::detach(first.language);
	ScriptTestLibrary::detach(second.language);
}

TEST(ScriptLanguageExtension, AnAnsweringScriptHidesTheLibraryAndAFailingOneDoesNot) {
	ScriptTestLibrary library;
	library.implementations["_get_type"] = [](const void *const *, void *r_ret) {
		*static_cast<String *>(r_ret) = "LibraryType";
	};
	ExtensionTestLanguage answering, silent;
	answering.script->answer("_get_type", "ScriptType");
	library.attach(answering.language);
	library.attach(silent.language);
	EXPECT_EQ(answering->get_type(), String("ScriptType"));
	EXPECT_TRUE(library.lookups.empty());
	EXPECT_EQ(silent->get_type(), String("LibraryType"));
	EXPECT_EQ(silent.script->calls, std::vector<std::string>{"_get_type"});
	ScriptTestLibrary::detach(answering.language);
	ScriptTestLibrary::detach(silent.language);

	ScriptTestLibrary direct(false);
	direct.implementations["_get_extension"] = nullptr;
	ExtensionTestLanguage plain(false);
	direct.attach(plain.language);
	EXPECT_EQ(plain->get_extension(), String("direct"));
	ScriptTestLibrary::detach(plain.language);
}

TEST(ScriptLanguageExtension, BuiltInTemplatesSkipElementsMissingAKey) {
	ExtensionTestLanguage language;
	const Dictionary complete = dict({{"inherit", "Node"},
									  {"name", "Empty"},
									  {"description", "d"},
									  {"content", "c"},
									  {"id", "12"},
									  {"origin", 2.9}});
	Dictionary partial = complete.duplicate();
	partial.erase("id");
	partial.erase("content");
	language.script->answer("_get_built_in_templates", array({complete, partial, complete}));
	ErrorCapture capture;
	const Vector<ScriptLanguage::ScriptTemplate> templates = language->get_built_in_templates("Node");
	ASSERT_EQ(templates.size(), 2);
	EXPECT_EQ(templates[0].inherit, String("Node"));
	EXPECT_EQ(templates[0].id, 12);
	EXPECT_EQ(templates[0].origin, 2);
	EXPECT_EQ(shown_errors(capture),
			  std::vector<std::string>{"Condition \"!d.has(\"content\")\" is true. Continuing."});
}

TEST(ScriptLanguageExtension, ValidationFillsOnlyTheContainersGiven) {
	ExtensionTestLanguage language;
	Array flags;
	language.script->methods["_validate"] = [&](const Variant **p_args, int) {
		flags = array({*p_args[2], *p_args[3], *p_args[4], *p_args[5]});
		return dict(
				{{"valid", "false"},
				 {"functions", array({"a", 1})},
				 {"errors", array({dict({{"line", "12"}, {"column", 3.9}, {"message", "m"}}),
								   dict({{"line", 1}, {"message", "no column"}}), 7})},
				 {"warnings",
				  array({dict(
						  {{"start_line", 1}, {"end_line", 2}, {"code", 3}, {"string_code", "W"}, {"message", "w"}})})},
				 {"safe_lines", array({4, 4, 7})}});
	};
	List<String> functions;
	List<ScriptLanguage::ValidationError> errors;
	errors.push_back(ScriptLanguage::ValidationError());
	List<ScriptLanguage::ValidationWarning> warnings;
	HashSet<int> safe_lines;
	ErrorCapture capture;
	EXPECT_TRUE(language->validate("src", "res://a.src", &functions, &errors, &warnings, &safe_lines));
	EXPECT_EQ(Variant(flags).stringify(), String("[true, true, true, true]"));
	EXPECT_EQ(functions.size(), 2);
	EXPECT_EQ(functions.back()->get(), String("1"));
	ASSERT_EQ(errors.size(), 2);
	EXPECT_EQ(errors.back()->get().line, 12);
	EXPECT_EQ(errors.back()->get().column, 3);
	EXPECT_EQ(errors.back()->get().path, String());
	EXPECT_EQ(warnings.size(), 1);
	EXPECT_EQ(safe_lines.size(), 2u);
	EXPECT_EQ(shown_errors(capture),
			  (std::vector<std::string>{"Condition \"!err.has(\"column\")\" is true. Continuing.",
										"Condition \"!err.has(\"line\")\" is true. Continuing."}));

	EXPECT_TRUE(language->validate("src", "", nullptr, nullptr, nullptr, nullptr));
	EXPECT_EQ(Variant(flags).stringify(), String("[false, false, false, false]"));
	language.script->answer("_validate", dict({{"errors", array({dict({{"line", 1}})})}}));
	EXPECT_FALSE(language->validate("src", "", nullptr, &errors, nullptr, nullptr));
	EXPECT_EQ(errors.size(), 2);
}

TEST(ScriptLanguageExtension, CompletionAppendsOptionsAndStopsAtTheFirstMissingKey) {
	ExtensionTestLanguage language;
	const Dictionary option = dict({{"kind", 1},
									{"display", "ready"},
									{"insert_text", "ready()"},
									{"font_color", Color(1, 0, 0)},
									{"icon", 5},
									{"default_value", 3},
									{"location", 0},
									{"matches", array({0, 2, 5, 1})}});
	Dictionary odd = option.duplicate();
	odd["matches"] = array({1, 2, 3});
	Dictionary no_icon = option.duplicate();
	no_icon.erase("icon");
	language.script->answer("_complete_code", dict({{"result", 0},
													{"options", array({option, no_icon, 5, odd, option})},
													{"force", true},
													{"call_hint", "hint"}}));
	List<ScriptLanguage::CodeCompletionOption> options;
	options.push_back(ScriptLanguage::CodeCompletionOption());
	bool force = false;
	String hint;
	ErrorCapture capture;
	EXPECT_EQ(language->complete_code("", "", nullptr, &options, force, hint), OK);
	EXPECT_EQ(options.size(), 3);
	const ScriptLanguage::CodeCompletionOption &added = options.back()->get();
	EXPECT_EQ(added.display, String("ready"));
	EXPECT_TRUE(added.icon.is_null());
	ASSERT_EQ(added.matches.size(), 2);
	EXPECT_EQ(added.matches[1], (Pair<int32_t, int32_t>(5, 1)));
	EXPECT_TRUE(force);
	EXPECT_EQ(hint, String("hint"));
	EXPECT_EQ(shown_errors(capture),
			  (std::vector<std::string>{"Condition \"!op.has(\"icon\")\" is true. Continuing.",
										"Condition \"!op.has(\"kind\")\" is true. Continuing.",
										"Condition \"matches.size() & 1\" is true. Continuing."}));

	language.script->answer("_complete_code", dict({{"result", 0}, {"call_hint", "other"}}));
	force = false;
	EXPECT_EQ(language->complete_code("", "", nullptr, nullptr, force, hint), ERR_UNAVAILABLE);
	EXPECT_FALSE(force);
	EXPECT_EQ(hint, String("hint"));
	language.script->answer("_complete_code", dict({{"options", array({option})}}));
	EXPECT_EQ(language->complete_code("", "", nullptr, &options, force, hint), ERR_UNAVAILABLE);
	EXPECT_EQ(options.size(), 3);
}

TEST(ScriptLanguageExtension, LookUpWritesEveryFieldOnlyOnceTypeIsPresent) {
	ExtensionTestLanguage language;
	ScriptLanguage::SymbolLookup lookup;
	lookup.class_name = "Stale";
	language.script->answer("_lookup_code", dict({{"result", 0}}));
	ErrorCapture capture;
	EXPECT_EQ(language->lookup_code("", "", "", nullptr, lookup), ERR_UNAVAILABLE);
	EXPECT_EQ(lookup.class_name, String("Stale"));
	EXPECT_EQ(shown_errors(capture),
			  std::vector<std::string>{"Condition \"!ret.has(\"type\")\" is true. Returning: ERR_UNAVAILABLE"});

	language.script->answer("_lookup_code",
							dict({{"result", 0}, {"type", 4}, {"location", "12"}, {"is_deprecated", 1}}));
	EXPECT_EQ(language->lookup_code("", "", "", nullptr, lookup), OK);
	EXPECT_EQ(lookup.type, ScriptLanguage::LOOKUP_RESULT_CLASS_METHOD);
	EXPECT_EQ(lookup.class_name, String());
	EXPECT_EQ(lookup.location, 12);
	EXPECT_TRUE(lookup.is_deprecated);
	EXPECT_FALSE(lookup.is_bitfield);
}

TEST(ScriptLanguageExtension, IndentationWithoutAnswerKeepsTheSourceText) {
	ExtensionTestLanguage silent(false), answering;
	String code = "keep";
	ErrorCapture capture;
	silent->auto_indent_code(code, 0, 1);
	EXPECT_EQ(code, String("keep"));
	EXPECT_EQ(capture.get_errors().size(), 1u);
	answering.script->answer("_auto_indent_code", 7);
	answering->auto_indent_code(code, 0, 1);
	EXPECT_EQ(code, String("7"));
}

TEST(ScriptLanguageExtension, VariablesAreAppendedFromTheirOwnKeysOnly) {
	ExtensionTestLanguage language;
	language.script->answer("_debug_get_stack_level_locals",
							dict({{"locals", array({"a", 5})}, {"values", array({1, 2})}}));
	language.script->answer("_debug_get_stack_level_members", dict({{"locals", array({"x"})}, {"values", array({3})}}));
	language.script->answer("_debug_get_globals", 17);
	List<String> names;
	names.push_back("old");
	List<Variant> values;
	language->debug_get_stack_level_locals(0, &names, &values);
	language->debug_get_stack_level_members(0, &names, &values);
	language->debug_get_globals(&names, &values);
	language->debug_get_stack_level_locals(0, nullptr, &values);
	EXPECT_EQ(names.size(), 3);
	EXPECT_EQ(names.back()->get(), String("5"));
	EXPECT_EQ(values.size(), 5);
}

TEST(ScriptLanguageExtension, StackSnapshotSkipsFramesMissingAKey) {
	ExtensionTestLanguage language;
	language.script->answer("_debug_get_current_stack_info",
							array({dict({{"file", "a.src"}, {"line", 1}}), dict({{"func", "f"}}),
								   dict({{"file", 9}, {"func", "g"}, {"line", "12"}})}));
	ErrorCapture capture;
	const Vector<ScriptLanguage::StackInfo> stack = language->debug_get_current_stack_info();
	ASSERT_EQ(stack.size(), 1);
	EXPECT_EQ(stack[0].file, String("9"));
	EXPECT_EQ(stack[0].line, 12);
	EXPECT_EQ(shown_errors(capture), (std::vector<std::string>{"Condition \"!d.has(\"func\")\" is true. Continuing.",
															   "Condition \"!d.has(\"file\")\" is true. Continuing."}));
	language.script->answer("_debug_get_current_stack_info", array({dict({}), 4}));
	EXPECT_TRUE(language->debug_get_current_stack_info().is_empty());
}

TEST(ScriptLanguageExtension, PublicListsAppendAfterWhatTheCallerHolds) {
	ExtensionTestLanguage language;
	language.script->answer("_get_recognized_extensions", array({1, "x"}));
	language.script->answer("_get_public_functions", array({dict({{"name", "f"}, {"flags", 1}}), dict({})}));
	Dictionary constants;
	constants[0] = dict({{"name", "A"}, {"value", 1}});
	constants[1] = dict({{"name", 5}, {"value", "x"}});
	constants["B"] = dict({{"name", "B"}});
	language.script->answer("_get_public_constants", constants);

	List<String> extensions;
	extensions.push_back("a");
	language->get_recognized_extensions(&extensions);
	EXPECT_EQ(extensions.size(), 3);
	EXPECT_EQ(extensions.back()->get(), String("x"));
	List<MethodInfo> functions;
	language->get_public_functions(&functions);
	ASSERT_EQ(functions.size(), 2);
	EXPECT_EQ(functions.front()->get().name, String("f"));
	EXPECT_EQ(functions.back()->get().name, String());
	List<Pair<String, Variant>> pairs;
	ErrorCapture capture;
	language->get_public_constants(&pairs);
	ASSERT_EQ(pairs.size(), 2);
	EXPECT_EQ(pairs.back()->get().first, String("5"));
	EXPECT_EQ(shown_errors(capture), std::vector<std::string>{"Condition \"!d.has(\"name\")\" is true. Continuing."});
}

TEST(ScriptLanguageExtension, GlobalClassNameWritesOnlyTheOutValuesAsked) {
	ExtensionTestLanguage language;
	String base = "unchanged";
	bool is_tool = false;
	bool is_abstract = true;
	language.script->answer("_get_global_class_name", dict({{"base_type", "Node"}}));
	EXPECT_EQ(language->get_global_class_name("res://a.src", &base, nullptr, &is_abstract, &is_tool), String());
	EXPECT_EQ(base, String("unchanged"));
	language.script->answer("_get_global_class_name", dict({{"name", "Foo"}, {"is_tool", 1}}));
	EXPECT_EQ(language->get_global_class_name("res://a.src", &base, nullptr, &is_abstract, &is_tool), String("Foo"));
	EXPECT_TRUE(is_tool);
	EXPECT_TRUE(is_abstract);
	EXPECT_EQ(base, String("unchanged"));
}

// A language answering more records than it was offered must not send the
// caller past its buffer.
TEST(ScriptLanguageExtension, ProfilingCountsStayWithinTheBuffer) {
	ExtensionTestLanguage language;
	ScriptLanguage::ProfilingInfo records[4];
	for (const auto &[answer, expected] : {std::pair<Variant, int>{2.9, 2}, {"3", 3}, {99, 4}, {-5, 0}}) {
		language.script->answer("_profiling_get_frame_data", answer);
		EXPECT_EQ(language->profiling_get_frame_data(records, 4), expected) << answer.stringify().utf8().get_data();
	}
}

} // namespace test_script_language_extension_local
