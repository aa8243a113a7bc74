#include "core/string/translation.h"

#include "core/string/plural_rules.h"
#include "core/string/translation_server.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_translation_local {

Ref<Translation> new_translation() {
	Ref<Translation> translation;
	translation.instantiate();
	return translation;
}

TEST(Translation, NewTranslationIsEmpty) {
	const Ref<Translation> translation = new_translation();
	EXPECT_EQ(translation->get_locale(), String("en"));
	EXPECT_EQ(translation->get_message_count(), 0);
	EXPECT_TRUE(translation->_get_messages().is_empty());
	EXPECT_EQ(translation->get_plural_rules_override(), String());
}

TEST(Translation, MessagesByContext) {
	const Ref<Translation> translation = new_translation();
	translation->add_message("Hello", "Hallo");
	translation->add_message("Open", "Oeffnen", "menu");
	EXPECT_EQ(translation->get_message("Hello"), StringName("Hallo"));
	EXPECT_EQ(translation->get_message("Hello", "menu"), StringName());
	EXPECT_EQ(translation->get_message("Open"), StringName());
	EXPECT_EQ(translation->get_message("Open", "menu"), StringName("Oeffnen"));
	const PackedStringArray list = translation->_get_message_list();
	ASSERT_EQ(list.size(), translation->get_message_count());
	EXPECT_EQ(list[0], String("Hello"));
	EXPECT_EQ(list[1], String("menu") + String::chr(0x04) + "Open");
	translation->erase_message("Open", "menu");
	translation->erase_message("Absent");
	EXPECT_EQ(translation->get_message_count(), 1);
}

TEST(Translation, PluralMessages) {
	const Ref<Translation> translation = new_translation();
	translation->set_locale("de");
	translation->add_plural_message("apple", {"Apfel", "Aepfel"});
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 1), StringName("Apfel"));
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 5), StringName("Aepfel"));
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 0), StringName("Aepfel"));
	EXPECT_EQ(translation->get_message("apple"), StringName("Apfel"));
	Vector<String> forms;
	forms.push_back("Apfel");
	forms.push_back("Aepfel");
	EXPECT_EQ(translation->get_translated_message_list(), forms);

	// A singular message replaces every form and keeps the count.
	translation->add_message("apple", "Obst");
	EXPECT_EQ(translation->get_message_count(), 1);

	ErrorCapture capture;
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 5), StringName());
	EXPECT_EQ(translation->get_plural_message("apple", "apples", -1), StringName());
	translation->add_plural_message("pear", Vector<String>());
	EXPECT_EQ(translation->get_message_count(), 1);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Plural index returned or number of plural translations is not valid.");
	EXPECT_EQ(shown[1].rfind("N passed into translation to get a plural message should not be negative.", 0), 0u);
	EXPECT_EQ(shown[2], "Parameter vector p_plural_xlated_texts passed in is empty.");
}

TEST(Translation, PluralRulesFollowLocaleAndOverride) {
	const Ref<Translation> translation = new_translation();
	translation->add_plural_message("file", {"one", "few", "many"});
	translation->set_locale("ru");
	EXPECT_EQ(translation->get_plural_message("file", "files", 3), StringName("few"));
	translation->set_locale("de_DE");
	EXPECT_EQ(translation->get_locale(), String("de_DE"));
	EXPECT_EQ(translation->get_plural_message("file", "files", 3), StringName("few"));
	EXPECT_EQ(translation->resolve_plural_rules()->get_nplurals(), 2);

	translation->set_plural_rules_override("nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);");
	EXPECT_EQ(translation->get_plural_message("file", "files", 3), StringName("many"));
	translation->set_locale("ja");
	EXPECT_EQ(translation->get_plural_message("file", "files", 3), StringName("many"));

	// An invalid override falls back to the locale's rules, then the default.
	translation->set_plural_rules_override("garbage");
	translation->set_locale("xx");
	ErrorCapture capture;
	EXPECT_EQ(translation->resolve_plural_rules()->get_rule_text(), String("(n != 1)"));
	EXPECT_FALSE(capture.get_errors().empty());
}

TEST(Translation, StoredFormRoundTrips) {
	const Ref<Translation> source = new_translation();
	source->add_message("Hello", "Hallo");
	source->add_plural_message("apple", {"Apfel", "Aepfel"}, "fruit");
	const Dictionary stored = source->_get_messages();
	ASSERT_EQ(stored.size(), 2);
	const Array first_key = stored.keys()[0];
	EXPECT_EQ(first_key.size(), 2);
	EXPECT_EQ(first_key[0].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(StringName(first_key[1]), StringName("Hello"));

	const Ref<Translation> restored = new_translation();
	restored->_set_messages(stored);
	EXPECT_EQ(restored->_get_message_list(), source->_get_message_list());
	EXPECT_EQ(restored->get_translated_message_list(), source->get_translated_message_list());
}

TEST(Translation, SetMessagesRefusesMalformedEntries) {
	Dictionary stored;
	stored["Hello"] = "Hallo";
	stored["Count"] = 5;
	Array empty_value_key;
	empty_value_key.push_back("");
	empty_value_key.push_back("Empty");
	stored[empty_value_key] = Array();
	stored[7] = "seven";
	Array short_key;
	short_key.push_back("only");
	stored[short_key] = "x";
	Array good_key;
	good_key.push_back("menu");
	good_key.push_back("Open");
	Array good_forms;
	good_forms.push_back("Oeffnen");
	stored[good_key] = good_forms;

	const Ref<Translation> translation = new_translation();
	ErrorCapture capture;
	translation->_set_messages(stored);
	EXPECT_EQ(translation->get_message("Hello"), StringName("Hallo"));
	EXPECT_EQ(translation->get_message("Count"), StringName());
	EXPECT_EQ(translation->get_message("Open", "menu"), StringName("Oeffnen"));
	EXPECT_EQ(translation->get_message_count(), 3);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "No translated strings for untranslated string 'Empty' with context ''.");
	EXPECT_EQ(shown[1], "Invalid key type in messages dictionary: int.");
	EXPECT_EQ(shown[2], "Invalid key in messages dictionary: expected [context, source text], got [\"only\"].");
}

TEST(Translation, IncompatibleTextsWarnButAreStored) {
	const Ref<Translation> translation = new_translation();
	ErrorCapture capture;
	translation->add_message("", "empty");
	translation->add_message(String("a") + String::chr(4), "x", String("c") + String::chr(4));
	EXPECT_EQ(translation->get_message_count(), 2);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(errors[0].shown(), "Both context and the untranslated string are empty. This may cause issues with the "
								 "translation system and external tools.");
	EXPECT_EQ(errors[1].shown().rfind("Found EOT character (0x04) within context", 0), 0u);
	EXPECT_EQ(errors[2].shown().rfind("Found EOT character (0x04) within untranslated string", 0), 0u);
}

TEST(Translation, MessageKeyHashMixesBothNames) {
	const Translation::MessageKey plain{StringName(), StringName("a")};
	const Translation::MessageKey swapped{StringName("a"), StringName()};
	EXPECT_NE(plain.hash(), swapped.hash());
	// The two stored name hashes through the MurmurHash3 steps from the fixed seed.
	EXPECT_EQ((Translation::MessageKey{StringName(), StringName()}.hash()), 0x9B13ECCFu);
}

TEST(Translation, ScriptOverridesAnswerBeforeTheStoredMessages) {
	const Ref<Translation> translation = new_translation();
	translation->add_message("Hello", "Hallo");
	ScriptTestInstance *script = memnew(ScriptTestInstance);
	translation->set_script_instance(script);
	// No override defined: the stored messages answer.
	EXPECT_EQ(translation->get_message("Hello"), StringName("Hallo"));

	struct Case {
		Variant answer;
		StringName expected;
	};
	const Case cases[] = {
			{StringName("name"), StringName("name")},
			{String("text"), StringName("text")},
			{42, StringName()},
	};
	for (const Case &c : cases) {
		script->answer("_get_message", c.answer);
		script->answer("_get_plural_message", c.answer);
		EXPECT_EQ(translation->get_message("Hello", "ctx"), c.expected);
		// Overrides also receive negative counts, which the stored look-up refuses.
		EXPECT_EQ(translation->get_plural_message("Hello", "Hellos", -1, "ctx"), c.expected);
	}
	std::vector<std::string> arguments;
	script->methods[StringName("_get_plural_message")] = [&](const Variant **p_args, int p_count) {
		for (int i = 0; i < p_count; i++) {
			arguments.push_back(p_args[i]->stringify().utf8().get_data());
		}
		return Variant(StringName("many"));
	};
	EXPECT_EQ(translation->get_plural_message("one", "ones", 3, "ctx"), StringName("many"));
	EXPECT_EQ(arguments, (std::vector<std::string>{"one", "ones", "3", "ctx"}));
}

TEST(Translation, ExtensionOverridesReceiveNativeValues) {
	const Ref<Translation> translation = new_translation();
	translation->add_message("Hello", "Hallo");
	ScriptTestLibrary library;
	library.attach(translation.ptr());
	EXPECT_EQ(translation->get_message("Hello"), StringName("Hallo"));
	library.implementations[StringName("_get_plural_message")] = [](const void *const *p_args, void *r_ret) {
		*static_cast<StringName *>(r_ret) = StringName(String(*static_cast<const StringName *>(p_args[0])) +
													   itos(*static_cast<const int64_t *>(p_args[2])));
	};
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 5), StringName("apple5"));
	ScriptTestLibrary::detach(translation.ptr());
}

} // namespace test_translation_local
