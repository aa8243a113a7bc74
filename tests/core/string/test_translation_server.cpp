#include "core/string/translation_server.h"

#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/translation.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_translation_server_local {

String u8(const char *p_text) {
	return String::from_utf8(p_text);
}

Ref<Translation> make_translation(const String &p_locale) {
	Ref<Translation> translation;
	translation.instantiate();
	translation->set_locale(p_locale);
	return translation;
}

// A server of its own for each test; the start-up one does not exist in tests.
class TranslationServerTest : public ::testing::Test {
protected:
	TranslationServer *server = nullptr;
	void SetUp() override { server = memnew(TranslationServer); }
	void TearDown() override { memdelete(server); }
};

TEST_F(TranslationServerTest, StandardizeLocale) {
	struct Case {
		const char *text;
		bool add_defaults;
		const char *expected;
	};
	const Case cases[] = {
			{"en-US", false, "en_US"},
			{"en_us", false, "en"},
			{"pt_BR.UTF-8", false, "pt"},
			{"iw_IL", false, "he_IL"},
			{"no", false, "nb"},
			{"C", false, "en"},
			{"en_UK", false, "en_GB"},
			{"sr_RS@latin", false, "sr_Latn_RS"},
			{"sr@cyrillic;latin", false, "sr_Cyrl"},
			{"ca@valencia", false, "ca_valencia"},
			{"ca_ES_VALENCIA", false, "ca_ES_valencia"},
			{"de_valencia", false, "de"},
			{"en_Xxxx", false, "en"},
			{"", false, ""},
			{"zh", true, "zh_Hans_CN"},
			{"zh_TW", true, "zh_Hant_TW"},
			{"zh_SG", true, "zh_Hans_SG"},
			{"sr", true, "sr_Cyrl"},
			{"pa", true, "pa_Arab_PK"},
			{"uz_AF", true, "uz_Arab_AF"},
			{"en_US", true, "en_US"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(server->standardize_locale(c.text, c.add_defaults), String(c.expected)) << c.text;
	}
}

TEST_F(TranslationServerTest, CompareLocales) {
	struct Case {
		const char *a;
		const char *b;
		int score;
	};
	const Case cases[] = {
			{"de", "de", 10},
			{"zh_TW", "zh_Hant", 10},
			{"en", "en_US", 5},
			{"en_US", "en_GB", 4},
			{"zh_CN", "zh_TW", 3},
			{"sr_Latn", "sr_Cyrl", 4},
			{"ca_ES_valencia", "ca_ES", 6},
			{"de", "en", 0},
			{"en-US", "en_US", 10},
			{"", "", 10},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(server->compare_locales(c.a, c.b), c.score) << c.a << " | " << c.b;
		// The memoised answer is the same.
		EXPECT_EQ(server->compare_locales(c.a, c.b), c.score) << c.a << " | " << c.b;
	}
}

TEST_F(TranslationServerTest, LocaleUsesScript) {
	EXPECT_TRUE(TranslationServer::locale_uses_script("zh_TW", "Hant"));
	EXPECT_TRUE(TranslationServer::locale_uses_script("ja", "Hira"));
	EXPECT_TRUE(TranslationServer::locale_uses_script("nan", "Latn"));
	EXPECT_TRUE(TranslationServer::locale_uses_script("nan", "Hani"));
	EXPECT_FALSE(TranslationServer::locale_uses_script("en", "Cyrl"));
	EXPECT_FALSE(TranslationServer::locale_uses_script("tok", "Cyrl"));
}

TEST_F(TranslationServerTest, NameTables) {
	const PackedStringArray languages = server->get_all_languages();
	EXPECT_EQ(languages.size(), 616);
	int nan_count = 0;
	for (const String &language : languages) {
		nan_count += language == "nan" ? 1 : 0;
	}
	EXPECT_EQ(nan_count, 1);
	const int agq = languages.find("agq");
	ASSERT_GE(agq, 0);
	EXPECT_EQ(languages[agq + 1], String("ain"));
	EXPECT_EQ(languages[agq + 2], String("agr"));
	EXPECT_EQ(server->get_all_scripts().size(), 191);
	const PackedStringArray countries = server->get_all_countries();
	EXPECT_EQ(countries.size(), 261);
	EXPECT_EQ(countries[countries.find("CR") + 1], String("CQ"));

	EXPECT_EQ(server->get_language_name("nb"), u8("Norwegian Bokmål"));
	EXPECT_EQ(server->get_language_name("gwi"), u8("Gwichʼin"));
	EXPECT_EQ(server->get_language_name("xx"), String("xx"));
	EXPECT_EQ(server->get_script_name("Mymr"), String("Myanmar / Burmese"));
	EXPECT_EQ(server->get_script_name("Nshu"), u8("Nüshu"));
	EXPECT_EQ(server->get_country_name("CI"), u8("Côte d'Ivoire"));
	EXPECT_EQ(server->get_country_name("gb"), String("gb"));
}

TEST_F(TranslationServerTest, LocaleNames) {
	struct Case {
		const char *locale;
		const char *name;
	};
	const Case cases[] = {
			{"en-US", "English, United States of America"},
			{"sr_Latn_RS", "Serbian (Latin), Serbia"},
			{"zh_TW", "Chinese, Taiwan"},
			{"iw", "Hebrew"},
			{"xx_YY", "xx, YY"},
			{"ca_ES_valencia", "Catalan, Spain"},
			{"", ""},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(server->get_locale_name(c.locale), String(c.name)) << c.locale;
	}
}

TEST_F(TranslationServerTest, PluralRuleLookUp) {
	const String two_forms = "nplurals=2; plural=(n != 1);";
	const String three_forms = "nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);";
	EXPECT_EQ(server->get_plural_rules("pt_BR"), String("nplurals=2; plural=(n > 1);"));
	EXPECT_EQ(server->get_plural_rules("pt-BR"), String("nplurals=2; plural=(n > 1);"));
	EXPECT_EQ(server->get_plural_rules("pt_PT"), two_forms);
	EXPECT_EQ(server->get_plural_rules("sr_Latn_RS"), server->get_plural_rules("sr"));
	EXPECT_EQ(server->get_plural_rules("iw"), three_forms);
	EXPECT_EQ(server->get_plural_rules("iw_IL"), two_forms);
	EXPECT_EQ(server->get_plural_rules("in"), String("nplurals=1; plural=0;"));
	EXPECT_EQ(server->get_plural_rules("xx"), String());
}

TEST_F(TranslationServerTest, NumberLocalisation) {
	struct Case {
		const char *text;
		const char *locale;
		const char *formatted;
	};
	const Case cases[] = {
			{"1234.5", "ar", "١٢٣٤٫٥"}, {"1,234.5", "ar", "١٫٢٣٤٫٥"}, {"1e5", "ar", "١اس٥"},
			{"1e5", "bn", "১e৫"},		{"12", "de", "12"},			  {"12", "ar-EG", "12"},
			{"12", "ar_Arab_EG", "12"}, {"09", "ff", "𞥐𞥙"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(server->format_number(c.text, c.locale), u8(c.formatted)) << c.text << " " << c.locale;
	}
	EXPECT_EQ(server->parse_number(u8("١٢٫٥"), "ar"), String("12.5"));
	EXPECT_EQ(server->parse_number(u8("۱۲"), "fa"), String("12"));
	EXPECT_EQ(server->parse_number(server->format_number("1e5E3", "ar"), "ar"), String("1e5e3"));
	EXPECT_EQ(server->get_percent_sign("fa"), u8("٪"));
	EXPECT_EQ(server->get_percent_sign("bn"), String("%"));

	ErrorCapture capture;
	EXPECT_EQ(server->format_number("12", ""), String("12"));
	EXPECT_EQ(server->parse_number("12", ""), String("12"));
	EXPECT_EQ(server->get_percent_sign(""), String("%"));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"p_locale.is_empty()\" is true. Returning: p_string");
	EXPECT_EQ(errors[2].error, "Condition \"p_locale.is_empty()\" is true. Returning: \"%\"");
}

// Records the notifications the server sends to the main loop.
class TranslationServerTestLoop : public MainLoop {
public:
	int changes = 0;
	void notificationv(int p_what) override {
		MainLoop::notificationv(p_what);
		if (p_what == NOTIFICATION_TRANSLATION_CHANGED) {
			changes++;
		}
	}
};

TEST_F(TranslationServerTest, SetLocaleNotifiesOnChangeOnly) {
	TranslationServerTestLoop loop;
	TestOS os;
	os.set_main_loop(&loop);
	server->set_locale("en-US");
	EXPECT_EQ(server->get_locale(), String("en_US"));
	server->set_locale("en_US");
	EXPECT_EQ(loop.changes, 1);
	server->set_pseudolocalization_enabled(true);
	server->set_pseudolocalization_enabled(true);
	EXPECT_EQ(loop.changes, 3);
	{
		ErrorCapture capture;
		server->set_locale("");
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Locale cannot be an empty string."});
	}
	EXPECT_EQ(server->get_locale(), String("en_US"));
	os.set_main_loop(nullptr);
}

TEST_F(TranslationServerTest, ToolLocaleAndLoadedLocales) {
	EXPECT_EQ(server->get_tool_locale(), String());
	server->add_translation(make_translation("de"));
	server->add_translation(make_translation("de"));
	server->add_translation(make_translation("fr"));
	server->set_locale("fr_CA");
	EXPECT_EQ(server->get_tool_locale(), String("fr"));
	server->set_locale("de");
	EXPECT_EQ(server->get_tool_locale(), String("de"));
	PackedStringArray expected;
	expected.push_back("de");
	expected.push_back("fr");
	EXPECT_EQ(server->get_loaded_locales(), expected);
}

TEST_F(TranslationServerTest, Domains) {
	EXPECT_TRUE(server->has_domain(StringName()));
	EXPECT_EQ(server->get_or_add_domain(StringName()), server->get_main_domain());
	const Ref<TranslationDomain> editor = server->get_or_add_domain("editor");
	EXPECT_EQ(server->get_or_add_domain("editor"), editor);
	EXPECT_TRUE(server->has_domain("editor"));
	server->remove_domain("never_added");
	{
		ErrorCapture capture;
		server->remove_domain(StringName());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Cannot remove main translation domain."});
	}
	server->remove_domain("editor");
	EXPECT_FALSE(server->has_domain("editor"));
}

TEST_F(TranslationServerTest, RuntimeAndObjectTranslation) {
	const Ref<Translation> german = make_translation("de");
	german->add_message("Hello", "Hallo");
	german->add_plural_message("apple", {"Apfel", "Aepfel"});
	server->add_translation(german);
	EXPECT_EQ(translate_runtime("Hello"), String("Hello"));
	server->set_locale("de_DE");
	EXPECT_EQ(translate_runtime("Hello"), String("Hallo"));
	Object object;
	EXPECT_EQ(object.tr("Hello"), String("Hallo"));
	EXPECT_EQ(object.tr_n("apple", "apples", 3), String("Aepfel"));
	object.set_message_translation(false);
	EXPECT_EQ(object.tr("Hello"), String("Hello"));
	// A named domain holds its own translations.
	object.set_message_translation(true);
	object.set_translation_domain("other");
	EXPECT_EQ(object.tr("Hello"), String("Hello"));
}

TEST(TranslationServerNoInstance, RuntimeTranslationReturnsTheMessage) {
	ASSERT_EQ(TranslationServer::get_singleton(), nullptr);
	EXPECT_EQ(translate_runtime("Physical", ""), String("Physical"));
}

} // namespace test_translation_server_local
