#include "core/io/resource_loader.h"

#include "core/string/translation_server.h"
#include "tests/core/io/resource_probe_format.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_resource_loader_remap_local {

class TranslationRemapTest : public ResourceProjectTest {
protected:
	Ref<ProbeFormatLoader> loader;
	TranslationServer *server = nullptr;

	static void SetUpTestSuite() {
		ClassDB::register_class<ProbeResource>();
		ClassDB::register_class<ProbeFormatLoader>();
	}
	void SetUp() override {
		ResourceProjectTest::SetUp();
		server = memnew(TranslationServer);
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
	}
	void TearDown() override {
		ResourceLoader::clear_translation_remap_table();
		ResourceLoader::remove_resource_format_loader(loader);
		memdelete(server);
		ResourceProjectTest::TearDown();
	}

	void set_remaps(const char *p_path, const Vector<String> &p_entries) {
		add_remaps(p_path, p_entries);
		ResourceLoader::load_translation_remap_table();
	}
	void add_remaps(const char *p_path, const Vector<String> &p_entries) {
		Array targets;
		for (const String &entry : p_entries) {
			targets.push_back(entry);
		}
		Dictionary remaps = settings->get_setting("internationalization/locale/translation_remaps", Dictionary());
		remaps[p_path] = targets;
		settings->set_setting("internationalization/locale/translation_remaps", remaps);
	}
};

TEST_F(TranslationRemapTest, ChoosesTheBestLocaleEntry) {
	for (const char *name : {"a.png", "a_de.png", "a_de_at.png", "a_fr.png", "b.png", "b_at.png", "b_ch.png"}) {
		write_file(name, "x");
	}
	add_remaps("res://a.png",
			   {"res://a_de.png:de", "res://a_de_at.png: de_AT ", "no-colon-entry", "res://a_fr.png:fr"});
	add_remaps("res://b.png", {"res://b_at.png:de_AT", "res://b_ch.png:de_CH"});
	ResourceLoader::load_translation_remap_table();
	const struct {
		const char *path;
		const char *locale;
		const char *target;
	} cases[] = {
			{"res://a.png", "de_AT", "res://a_de_at.png"}, // an exact match stops the walk; the locale is trimmed
			{"res://a.png", "de", "res://a_de.png"},	   {"res://a.png", "fr", "res://a_fr.png"},
			{"res://a.png", "ja", "res://a.png"},		// nothing scores: the path stays, still flagged
			{"res://b.png", "de_BE", "res://b_ch.png"}, // equal partial scores: the later entry wins
	};
	for (const auto &c : cases) {
		server->set_locale(c.locale);
		bool remapped = false;
		EXPECT_EQ(ResourceLoader::_path_remap(c.path, &remapped), String(c.target)) << c.locale;
		EXPECT_TRUE(remapped) << c.locale;
	}
	bool remapped = false;
	EXPECT_EQ(ResourceLoader::_path_remap("res://other.png", &remapped), "res://other.png");
	EXPECT_FALSE(remapped) << "a path outside the table is not flagged";
}

TEST_F(TranslationRemapTest, MissingTargetFallsBackWithAWarning) {
	write_file("b.png", "x");
	write_file("c_de.png.import", "[remap]\n");
	set_remaps("res://b.png", {"res://b_de.png:de"});
	server->set_locale("de");
	ErrorCapture capture;
	bool remapped = false;
	EXPECT_EQ(ResourceLoader::_path_remap("res://b.png", &remapped), "res://b.png");
	EXPECT_TRUE(remapped);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Translation remap 'res://b_de.png' does not exist. Falling back to "
											 "'res://b.png'.");

	set_remaps("res://c.png", {"res://c_de.png:de"});
	EXPECT_EQ(ResourceLoader::_path_remap("res://c.png"), "res://c_de.png") << "an import file counts as the target";
}

TEST_F(TranslationRemapTest, TargetsFollowUidsAndRemapFiles) {
	write_file("d_de.probe.remap", "[remap]\npath=\"res://d_real.probe\"\n");
	set_remaps("res://d.probe", {"res://d_de.probe:de"});
	server->set_locale("de");
	EXPECT_EQ(ResourceLoader::_path_remap("res://d.probe"), "res://d_real.probe");
}

TEST_F(TranslationRemapTest, LoadedResourcesFollowTheLocale) {
	write_file("img.probe", "value 1\n");
	write_file("img_de.probe", "value 2\n");
	write_file("img_fr.probe", "value 3\n");
	set_remaps("res://img.probe", {"res://img_de.probe:de", "res://img_fr.probe:fr"});
	server->set_locale("de");
	Ref<ProbeResource> image = ResourceLoader::load("res://img.probe");
	ASSERT_TRUE(image.is_valid());
	EXPECT_EQ(image->get_value(), 2);
	EXPECT_EQ(image->get_path(), "res://img.probe");

	server->set_locale("fr");
	EXPECT_EQ(image->get_value(), 3) << "a locale change reloads the remapped resource in place";

	ResourceLoader::clear_translation_remap_table();
	server->set_locale("de");
	EXPECT_EQ(image->get_value(), 3) << "clearing the table unlinks the remapped resources";
	EXPECT_EQ(ResourceLoader::_path_remap("res://img.probe"), "res://img.probe");
}

TEST_F(TranslationRemapTest, TableReadsOnlyADictionarySetting) {
	write_file("e_de.png", "x");
	settings->set_setting("internationalization/locale/translation_remaps", "res://e.png");
	ResourceLoader::load_translation_remap_table();
	server->set_locale("de");
	EXPECT_EQ(ResourceLoader::_path_remap("res://e.png"), "res://e.png");
}

} // namespace test_resource_loader_remap_local
