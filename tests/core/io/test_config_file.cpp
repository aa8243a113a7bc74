#include "core/io/config_file.h"

#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace test_config_file_local {

class ConfigFileTest : public TempDirTest {
protected:
	String host(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }
	std::string read_bytes(const char *p_name) const {
		std::ifstream in(path_of(p_name), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}
};

TEST_F(ConfigFileTest, WritesTheDocumentedText) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	config->set_value("s", "k", "x");
	config->set_value("s", "my key", true);
	config->set_value("", "a", 1);
	EXPECT_EQ(config->encode_to_text(), "a=1\n\n[s]\n\nk=\"x\"\n\"my key\"=true\n");
	config->set_value("a]b", "q", 2);
	Ref<ConfigFile> back(memnew(ConfigFile));
	ASSERT_EQ(back->parse(config->encode_to_text()), OK);
	EXPECT_EQ(back->encode_to_text(), config->encode_to_text());
	EXPECT_TRUE(back->has_section_key("a]b", "q"));
	// A trailing backslash must not escape the closing bracket.
	Ref<ConfigFile> slash(memnew(ConfigFile));
	slash->set_value("dir\\", "k", 3);
	Ref<ConfigFile> slash_back(memnew(ConfigFile));
	ASSERT_EQ(slash_back->parse(slash->encode_to_text()), OK);
	EXPECT_TRUE(slash_back->has_section_key("dir\\", "k"));
	EXPECT_EQ(Ref<ConfigFile>(memnew(ConfigFile))->encode_to_text(), "");
}

TEST_F(ConfigFileTest, ValuesKeepOrderAndNilErases) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	config->set_value("s", "a", 1);
	config->set_value("s", "b", 2);
	config->set_value("s", "a", 3);
	EXPECT_EQ(config->get_section_keys("s"), Vector<String>({"a", "b"}));
	config->set_value("missing", "k", Variant());
	EXPECT_FALSE(config->has_section("missing"));
	config->set_value("s", "a", Variant());
	config->set_value("s", "b", Variant());
	EXPECT_FALSE(config->has_section("s"));
	ASSERT_EQ(config->parse("=5\nab;note\ncd=1\na b=2\nx=null\n[ y ]\nk=1\n[]\nm=2\nlast"), OK);
	EXPECT_TRUE(config->has_section_key("", "abcd"));
	EXPECT_TRUE(config->has_section_key("", "ab"));
	EXPECT_TRUE(config->has_section_key("y", "m")) << "an empty header keeps the section";
	EXPECT_FALSE(config->has_section_key("y", "last"));
}

TEST_F(ConfigFileTest, ErrorsAndTheirMessages) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	ErrorCapture capture;
	EXPECT_EQ(config->get_value("s", "k").get_type(), Variant::NIL);
	EXPECT_EQ(int(config->get_value("s", "k", 7)), 7);
	config->erase_section("s");
	EXPECT_EQ(config->parse("[abc"), ERR_PARSE_ERROR);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Couldn't find the given section \"s\" and key \"k\", and no default was given.");
	EXPECT_EQ(shown[1], "Cannot erase nonexistent section \"s\".");
	EXPECT_EQ(shown[2], "ConfigFile parse error at <string>:0: Unexpected EOF while parsing simple tag.");
}

TEST_F(ConfigFileTest, FilesPlainAndEncrypted) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	config->set_value("s", "k", "v");
	ASSERT_EQ(config->save(host("plain.cfg")), OK);
	EXPECT_EQ(read_bytes("plain.cfg"), "[s]\n\nk=\"v\"\n");
	Vector<uint8_t> key;
	key.resize(32);
	key.fill(7);
	ASSERT_EQ(config->save_encrypted(host("secret.cfg"), key), OK);
	ASSERT_EQ(config->save_encrypted_pass(host("pass.cfg"), "pw"), OK);

	Ref<ConfigFile> back(memnew(ConfigFile));
	ASSERT_EQ(back->load(host("plain.cfg")), OK);
	ASSERT_EQ(back->load_encrypted(host("secret.cfg"), key), OK);
	ASSERT_EQ(back->load_encrypted_pass(host("pass.cfg"), "pw"), OK);
	EXPECT_EQ(String(back->get_value("s", "k")), "v");
	Vector<uint8_t> wrong = key;
	wrong.write[0] = 8;
	Ref<ConfigFile> other(memnew(ConfigFile));
	EXPECT_EQ(other->load_encrypted(host("secret.cfg"), wrong), ERR_FILE_CORRUPT);
	EXPECT_TRUE(other->get_sections().is_empty());
	EXPECT_EQ(other->load(host("none.cfg")), ERR_FILE_NOT_FOUND);
}

TEST_F(ConfigFileTest, AFailedSaveKeepsThePreviousFile) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	config->set_value("s", "k", 1);
	ASSERT_EQ(config->save(host("keep.cfg")), OK);
	const std::string before = read_bytes("keep.cfg");
	Vector<uint8_t> short_key;
	short_key.resize(16);
	EXPECT_EQ(config->save_encrypted(host("keep.cfg"), short_key), ERR_INVALID_PARAMETER);
	// A target whose temporary sibling cannot be made: the write fails and is reported.
	const std::string long_name = std::string(251, 'c') + ".cfg";
	std::filesystem::copy_file(path_of("keep.cfg"), path_of(long_name));
	config->set_value("s", "k", 2);
	EXPECT_NE(config->save(String::from_utf8(path_of(long_name).string().c_str())), OK);
	EXPECT_EQ(read_bytes(long_name.c_str()), before);
	EXPECT_EQ(read_bytes("keep.cfg"), before);
}

} // namespace test_config_file_local
