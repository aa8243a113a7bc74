#include "core/string/translation_domain.h"

#include "core/config/project_settings.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_translation_domain_local {

Ref<Translation> translation_for(const char *p_locale, const char *p_message, const char *p_text) {
	Ref<Translation> translation;
	translation.instantiate();
	translation->set_locale(p_locale);
	if (p_message) {
		translation->add_message(p_message, p_text);
	}
	return translation;
}

class TranslationDomainTest : public ::testing::Test {
protected:
	TranslationServer *server = nullptr;
	Ref<TranslationDomain> domain;
	void SetUp() override {
		server = memnew(TranslationServer);
		domain.instantiate();
	}
	void TearDown() override {
		domain.unref();
		memdelete(server);
	}
};

TEST_F(TranslationDomainTest, BestScoreWinsAndTiesGoToTheLaterOne) {
	const Ref<Translation> first = translation_for("de", "Hello", "Hallo 1");
	const Ref<Translation> second = translation_for("de", "Hello", "Hallo 2");
	const Ref<Translation> third = translation_for("fr", "Hello", "Bonjour");
	domain->add_translation(first);
	domain->add_translation(second);
	domain->add_translation(third);
	server->set_locale("de");
	EXPECT_EQ(domain->translate("Hello"), StringName("Hallo 1"));
	server->set_locale("de_AT");
	EXPECT_EQ(domain->translate("Hello"), StringName("Hallo 2"));
	// Removing moves the last element into the freed place.
	domain->remove_translation(first);
	domain->add_translation(first);
	EXPECT_EQ(domain->translate("Hello"), StringName("Hallo 1"));
	EXPECT_EQ(domain->get_translation_object("de_AT"), first);
	EXPECT_EQ(domain->get_translation_object("ja"), Ref<Translation>());
}

TEST_F(TranslationDomainTest, LowerScoreAnswersWhenTheBetterOneDoesNotKnow) {
	domain->add_translation(translation_for("de", "Hello", "Hallo"));
	domain->add_translation(translation_for("de_AT", nullptr, nullptr));
	server->set_locale("de_AT");
	EXPECT_EQ(domain->translate("Hello"), StringName("Hallo"));
}

TEST_F(TranslationDomainTest, LookupsWalkTheSetByScore) {
	EXPECT_TRUE(domain->lookup_message("de", "Hello", StringName()).is_empty());
	EXPECT_TRUE(domain->lookup_plural_message("de", "apple", "apples", 2, StringName()).is_empty());
	EXPECT_TRUE(domain->get_translation_object("de").is_null());

	const Ref<Translation> exact_without = translation_for("de_AT", nullptr, nullptr);
	domain->add_translation(exact_without);
	domain->add_translation(translation_for("de", "Hello", "Hallo"));
	domain->add_translation(translation_for("fr", "Hello", "Bonjour"));
	EXPECT_EQ(domain->lookup_message("de_AT", "Hello", StringName()), StringName("Hallo"));
	EXPECT_EQ(domain->lookup_message("fr", "Hello", StringName()), StringName("Bonjour"));
	EXPECT_TRUE(domain->lookup_message("ja", "Hello", StringName()).is_empty());
	EXPECT_EQ(domain->get_translation_object("de_AT"), exact_without)
			<< "the translation itself is chosen without asking for a message";
}

TEST(TranslationDomainPlaceholder, FindsFormatPlaceholders) {
	struct Case {
		const char *message;
		int position;
		bool placeholder;
	};
	const Case cases[] = {
			{"%s apples", 0, true}, {"%X", 0, true},  {"a%d", 1, true},	 {"%f", 0, true},	{"%", 0, false},
			{"%%s", 0, false},		{"%i", 0, false}, {"%F", 0, false},	 {"ab%", 2, false}, {"a%o", 0, false},
			{"", 0, false},			{"%c", 1, false}, {"%x%x", 2, true},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(TranslationDomain::is_placeholder_at(String(c.message), c.position), c.placeholder)
				<< c.message << " at " << c.position;
	}
}

TEST_F(TranslationDomainTest, FallbackAndUntranslated) {
	domain->add_translation(translation_for("en", "Hello", "Hi"));
	server->set_locale("ja");
	EXPECT_EQ(domain->translate("Hello"), StringName("Hello"));
	EXPECT_EQ(domain->translate_plural("apple", "apples", 1), StringName("apple"));
	EXPECT_EQ(domain->translate_plural("apple", "apples", 0), StringName("apples"));
	ProjectSettings settings;
	server->setup();
	server->set_locale("ja");
	EXPECT_EQ(server->get_fallback_locale(), String("en"));
	EXPECT_EQ(domain->translate("Hello"), StringName("Hi"));
}

TEST_F(TranslationDomainTest, DisabledDomainAndOverride) {
	domain->add_translation(translation_for("fr", "Hello", "Bonjour"));
	domain->set_locale_override("fr-FR");
	EXPECT_EQ(domain->get_locale_override(), String("fr_FR"));
	EXPECT_EQ(domain->translate("Hello"), StringName("Bonjour"));
	domain->set_enabled(false);
	domain->set_pseudolocalization_enabled(true);
	EXPECT_EQ(domain->translate("Hello"), StringName("Hello"));
	EXPECT_EQ(domain->translate_plural("a", "b", 2), StringName("b"));
	domain->set_locale_override("");
	EXPECT_EQ(domain->get_locale_override(), String());
}

TEST_F(TranslationDomainTest, TranslationSet) {
	const Ref<Translation> en_us = translation_for("en_US", nullptr, nullptr);
	domain->add_translation(en_us);
	domain->add_translation(en_us);
	EXPECT_EQ(domain->get_translations().size(), 1);
	EXPECT_TRUE(domain->has_translation(en_us));
	EXPECT_FALSE(domain->has_translation_for_locale("en", true));
	EXPECT_TRUE(domain->has_translation_for_locale("en", false));
	EXPECT_EQ(domain->find_translations("en", true).size(), 0);
	EXPECT_EQ(domain->find_translations("en", false).size(), 1);
	{
		ErrorCapture capture;
		domain->add_translation(Ref<Translation>());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid translation provided."});
	}
	domain->remove_translation(en_us);
	EXPECT_FALSE(domain->has_translation(en_us));
}

TEST_F(TranslationDomainTest, PseudolocalizationAppliesToSingularOnly) {
	domain->set_pseudolocalization_enabled(true);
	EXPECT_EQ(String(domain->translate("Hi")), String::from_utf8("[Ĥí]"));
	EXPECT_EQ(domain->translate_plural("Hi", "His", 2), StringName("His"));
}

TEST_F(TranslationDomainTest, Pseudolocalize) {
	struct Case {
		const char *message;
		bool override_on, double_vowels, accents, fake_bidi, skip_placeholders;
		float ratio;
		const char *prefix;
		const char *suffix;
		const char *expected;
	};
	const Case cases[] = {
			{"Hello %s", false, false, true, false, true, 0.0f, "[", "]", "[Ĥéłłô %s]"},
			{"Hi %d!", true, false, true, false, true, 0.0f, "[", "]", "[***%d*]"},
			{"Hi %d!", true, false, true, false, false, 0.0f, "[", "]", "[******]"},
			{"idea", false, true, false, false, true, 0.0f, "", "", "iideeaa"},
			{"%s", false, false, true, false, false, 0.0f, "", "", "%š"},
			{"a%", false, false, true, false, true, 0.0f, "", "", "á%"},
			{"%%d", true, false, false, false, true, 0.0f, "", "", "*%d"},
			{"a\nb", false, false, false, true, true, 0.0f, "", "", "\u202Ea\u202C\n\u202Eb\u202C"},
			{"a%sb", false, false, false, true, true, 0.0f, "", "", "\u202Ea\u202C%s\u202Eb\u202C"},
			{"Hello", false, false, true, false, true, 0.5f, "[", "]", "[_Ĥéłłô_]"},
			{"Hello", false, false, true, false, true, 0.3f, "[", "]", "[Ĥéłłô]"},
			{"", false, false, true, false, true, 2.0f, "<", ">", ""},
			{"é", false, false, true, false, true, 0.0f, "", "", "é"},
	};
	for (const Case &c : cases) {
		domain->set_pseudolocalization_override_enabled(c.override_on);
		domain->set_pseudolocalization_double_vowels_enabled(c.double_vowels);
		domain->set_pseudolocalization_accents_enabled(c.accents);
		domain->set_pseudolocalization_fake_bidi_enabled(c.fake_bidi);
		domain->set_pseudolocalization_skip_placeholders_enabled(c.skip_placeholders);
		domain->set_pseudolocalization_expansion_ratio(c.ratio);
		domain->set_pseudolocalization_prefix(c.prefix);
		domain->set_pseudolocalization_suffix(c.suffix);
		EXPECT_EQ(code_points(domain->pseudolocalize(StringName(String::from_utf8(c.message)))),
				  code_points(String::from_utf8(c.expected)))
				<< c.message;
	}
}

} // namespace test_translation_domain_local
