#include "core/io/translation_loader_po.h"

#include "core/string/translation.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_translation_loader_po_local {

const char *const HEADER = "msgid \"\"\n"
						   "msgstr \"\"\n"
						   "\"Language: de\\n\"\n"
						   "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

class TranslationLoaderPOTest : public TempDirTest {
protected:
	String write(const std::string &p_name, const std::string &p_bytes) {
		const std::filesystem::path file = path_of(p_name);
		std::ofstream(file, std::ios::binary) << p_bytes;
		return String::from_utf8(file.string().c_str());
	}

	Ref<Translation> load(const std::string &p_name, const std::string &p_bytes, Error *r_error = nullptr) {
		TranslationLoaderPO loader;
		return loader.load(write(p_name, p_bytes), String(), r_error);
	}

	// Loads text that must fail and returns the report, with the path shown as "F".
	std::string failure_of(const std::string &p_text) {
		const String path = write("bad.po", p_text);
		ErrorCapture capture;
		Error error = OK;
		TranslationLoaderPO loader;
		EXPECT_TRUE(loader.load(path, String(), &error).is_null()) << p_text;
		EXPECT_EQ(error, ERR_FILE_CORRUPT) << p_text;
		const std::vector<std::string> shown = capture.get_shown_errors();
		if (shown.empty()) {
			return std::string();
		}
		std::string message = shown.back();
		const std::string full = path.utf8().get_data();
		for (size_t at = message.find(full); at != std::string::npos; at = message.find(full)) {
			message.replace(at, full.size(), "F");
		}
		return message;
	}
};

// A compiled catalogue made from its entries: (source, translation) with the
// context, EOT and NUL separators written into the texts.
std::string mo_bytes(const std::vector<std::pair<std::string, std::string>> &p_entries, uint32_t p_revision = 0) {
	const auto word = [](std::string &r_out, uint32_t p_value) {
		for (int i = 0; i < 4; i++) {
			r_out += char((p_value >> (8 * i)) & 0xFF);
		}
	};
	const uint32_t count = uint32_t(p_entries.size());
	const uint32_t originals = 28;
	const uint32_t translated = originals + 8 * count;
	uint32_t data = translated + 8 * count;
	std::string head;
	std::string body;
	word(head, 0x950412DE);
	word(head, p_revision);
	word(head, count);
	word(head, originals);
	word(head, translated);
	word(head, 0);
	word(head, 0);
	std::string sources;
	std::string translations;
	for (const auto &[source, text] : p_entries) {
		word(sources, uint32_t(source.size()));
		word(sources, data);
		body += source + '\0';
		data += uint32_t(source.size()) + 1;
	}
	for (const auto &[source, text] : p_entries) {
		word(translations, uint32_t(text.size()));
		word(translations, data);
		body += text + '\0';
		data += uint32_t(text.size()) + 1;
	}
	return head + sources + translations + body;
}

TEST_F(TranslationLoaderPOTest, ReadsTextCatalogue) {
	const std::string text = std::string(HEADER) + "# a comment\n"
												   "msgid \"Hello \"\n"
												   "\"world\"\n"
												   "msgstr \"Hallo Welt\"\n\n"
												   "msgctxt \"menu\"\n"
												   "msgid \"Open\"\n"
												   "msgstr \"a\\\"b\\n\"\n\n"
												   "#, fuzzy\n"
												   "msgid \"Draft\"\n"
												   "msgstr \"Entwurf\"\n\n"
												   "msgid \"apple\"\n"
												   "msgid_plural \"apples\"\n"
												   "msgstr[0] \"Apfel\"\n"
												   "msgstr[7] \"Aepfel\"\n";
	Error error = FAILED;
	const Ref<Translation> translation = load("de.po", text, &error);
	ASSERT_TRUE(translation.is_valid());
	EXPECT_EQ(error, OK);
	EXPECT_EQ(translation->get_locale(), String("de"));
	EXPECT_EQ(translation->get_message("Hello world"), StringName("Hallo Welt"));
	EXPECT_EQ(translation->get_message("Open", "menu"), StringName("a\"b\n"));
	EXPECT_EQ(translation->get_message("Draft"), StringName());
	EXPECT_EQ(translation->get_plural_message("apple", "", 2), StringName("Aepfel"));
	EXPECT_EQ(translation->get_message_count(), 3);
}

TEST_F(TranslationLoaderPOTest, HeaderRules) {
	// A fuzzy header still counts; the last language line wins.
	const std::string text = "#, fuzzy\nmsgid \"\"\nmsgstr \"X-Language: fr\\nLanguage: de\\n\"\n\n"
							 "msgid \"a\"\nmsgstr \"b\"\n";
	const Ref<Translation> translation = load("h.po", text);
	ASSERT_TRUE(translation.is_valid());
	EXPECT_EQ(translation->get_locale(), String("de"));
	EXPECT_EQ(translation->get_message("a"), StringName("b"));
}

TEST_F(TranslationLoaderPOTest, MalformedTextIsRefused) {
	struct Case {
		std::string text;
		const char *message;
	};
	const std::string header = HEADER;
	const Case cases[] = {
			{"msgid \"a\"\nmsgstr \"b\"\n", "No config found in file: 'F'."},
			{"msgctxt \"c\"\nmsgid \"a\"\nmsgstr \"b\"\n",
			 "Unexpected 'msgctxt', was expecting 'msgid_plural' or 'msgstr' before 'msgctxt' while parsing: F:1."},
			{header + "msgid \"a\"\nmsgid \"b\"\n", "Unexpected 'msgid', was expecting 'msgstr' while parsing: F:7."},
			{header + "msgstr \"a\"\n",
			 "Unexpected 'msgstr', was expecting 'msgid' before 'msgstr' while parsing: F:6."},
			{header + "msgid \"a\"\nmsgstr[0] \"b\"\n",
			 "Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: F:7."},
			{header + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\nmsgstr[2] \"z\"\n",
			 "Unexpected plural form while parsing: F:10."},
			{header + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgid \"c\"\nmsgstr \"d\"\n",
			 "Number of 'msgstr[]' doesn't match with number of plural forms: F:9."},
			{"msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"a\"\nmsgid_plural \"b\"\n",
			 "PO file uses 'msgid_plural' but 'Plural-Forms' is invalid or missing in header: F:5."},
			{header + "msgstr[0] \"a\"\n",
			 "Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: F:6."},
			{header + "msgid \"a\"\nmsgstr[10] \"b\"\n",
			 "Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: F:7."},
			{header + "msgid \"a\nmsgstr \"b\"\n", "Expected '\"' at end of message while parsing: F:6."},
			{header + "junk\n", "Invalid line 'junk' while parsing: F:6."},
			{"\"loose\"\n", "Invalid line '\"loose\"' while parsing: F:1."},
			{header + "msgid \"a\"\n", "Unexpected EOF while reading PO file at: F:7."},
			{"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=5000; plural=0;\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
			 "Too many plural forms (5000) in header: F:4."},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(failure_of(c.text), c.message) << c.text;
	}
}

TEST_F(TranslationLoaderPOTest, CompiledCatalogueMatchesText) {
	const std::string header = "Language: de\nPlural-Forms: nplurals=2; plural=(n != 1);\n";
	const std::string mo =
			mo_bytes({{"", header},
					  {"Hello", "Hallo"},
					  {std::string("fruit\x04") + "apple" + '\0' + "apples", std::string("Apfel") + '\0' + "Aepfel"}});
	const Ref<Translation> translation = load("de.mo", mo);
	ASSERT_TRUE(translation.is_valid());
	EXPECT_EQ(translation->get_locale(), String("de"));
	EXPECT_EQ(translation->get_message("Hello"), StringName("Hallo"));
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 1, "fruit"), StringName("Apfel"));
	EXPECT_EQ(translation->get_plural_message("apple", "apples", 4, "fruit"), StringName("Aepfel"));
}

TEST_F(TranslationLoaderPOTest, MalformedCompiledCatalogueIsRefused) {
	const std::string good = mo_bytes({{"", "Language: de\n"}, {"a", "b"}});
	std::string huge_count = good;
	huge_count[8] = '\xFF';
	huge_count[11] = '\x7F';
	std::string bad_offset = good;
	bad_offset[28 + 15] = '\x7F';
	std::string bad_length = good;
	for (int i = 0; i < 4; i++) {
		bad_length[28 + 16 + 8 + i] = '\xFF';
	}
	const std::string cases[] = {mo_bytes({{"a", "b"}}, 2u << 16),
								 huge_count,
								 bad_offset,
								 bad_length,
								 good.substr(0, 40),
								 mo_bytes({{"a", "b"}})};
	for (const std::string &bytes : cases) {
		ErrorCapture capture;
		Error error = OK;
		EXPECT_TRUE(load("bad.mo", bytes, &error).is_null());
		EXPECT_EQ(error, ERR_FILE_CORRUPT);
		EXPECT_FALSE(capture.get_errors().empty());
	}
	// Big-endian magic is read as text and fails as such.
	std::string big_endian = good;
	big_endian.replace(0, 4, "\x95\x04\x12\xDE");
	ErrorCapture capture;
	EXPECT_TRUE(load("be.mo", big_endian).is_null());
}

TEST_F(TranslationLoaderPOTest, LoaderInterface) {
	TranslationLoaderPO loader;
	List<String> extensions;
	loader.get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(extensions.front()->get(), String("po"));
	EXPECT_EQ(loader.get_resource_type("a/b.MO"), String("Translation"));
	EXPECT_EQ(loader.get_resource_type("a/b.txt"), String());
	EXPECT_TRUE(loader.handles_type("Translation"));
	EXPECT_FALSE(loader.handles_type("translation"));
	ErrorCapture capture;
	Error error = OK;
	EXPECT_TRUE(loader.load("/nonexistent/x.po", String(), &error).is_null());
	EXPECT_EQ(error, ERR_CANT_OPEN);
}

} // namespace test_translation_loader_po_local
