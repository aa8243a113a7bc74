#include "core/io/file_access.h"

#include "core/io/dir_access.h"
#include "core/os/time.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_file_access_helpers_local {

class HelpersOS : public TestOS {
public:
	String temp_dir;
	String get_temp_dir() const override { return temp_dir; }
};

class FileHelpersTest : public FileFixtureTest {
protected:
	HelpersOS os;
	Time time;

	void SetUp() override {
		FileFixtureTest::SetUp();
		os.temp_dir = host("tmp");
		std::filesystem::create_directories(path_of("tmp"));
	}
	size_t temp_entries() const {
		size_t count = 0;
		for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(path_of("tmp"))) {
			count++;
		}
		return count;
	}
};

TEST_F(FileHelpersTest, WholeFilesAsBytesAndText) {
	write_bytes("t.txt", "\xEF\xBB\xBFhello");
	write_bytes("empty.txt", "");
	EXPECT_EQ(FileAccess::get_file_as_bytes(host("t.txt")).size(), 8);
	Error err = FAILED;
	EXPECT_EQ(FileAccess::get_file_as_string(host("t.txt"), &err), "hello");
	EXPECT_EQ(err, OK);
	EXPECT_EQ(FileAccess::get_file_as_string(host("empty.txt"), &err), "");
	EXPECT_EQ(err, OK);

	ErrorCapture capture;
	EXPECT_TRUE(FileAccess::get_file_as_bytes(host("missing"), &err).is_empty());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_TRUE(FileAccess::get_file_as_bytes(host("missing")).is_empty());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message, "Can't open file from path '" + path_of("missing").string() + "'.");
}

TEST_F(FileHelpersTest, ChecksumsStreamTheWholeFile) {
	write_bytes("empty", "");
	write_bytes("big", std::string(32768, 'a'));
	EXPECT_EQ(FileAccess::get_md5(host("empty")), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(FileAccess::get_sha256(host("empty")),
			  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(FileAccess::get_md5(host("big")), String(std::string(32768, 'a').c_str()).md5_text());
	EXPECT_EQ(FileAccess::get_md5(host("missing")), "");
	EXPECT_EQ(FileAccess::get_sha256(host("missing")), "");
}

TEST_F(FileHelpersTest, AttributesOfHostFiles) {
	write_bytes("a.txt", "12345");
	EXPECT_EQ(FileAccess::get_size(host("a.txt")), 5);
	EXPECT_GT(FileAccess::get_modified_time(host("a.txt")), 0u);
	EXPECT_EQ(FileAccess::set_unix_permissions(host("a.txt"), 0600), OK);
	EXPECT_EQ(FileAccess::get_unix_permissions(host("a.txt")), 0600u);
	EXPECT_EQ(FileAccess::set_read_only_attribute(host("a.txt"), true), OK);
	EXPECT_TRUE(FileAccess::get_read_only_attribute(host("a.txt")));
	EXPECT_FALSE(FileAccess::get_hidden_attribute(host("a.txt")));
	EXPECT_EQ(FileAccess::get_extended_attribute_string(host("a.txt"), "none"), "");
	EXPECT_EQ(FileAccess::set_hidden_attribute(host("a.txt"), true), ERR_UNAVAILABLE);
}

TEST_F(FileHelpersTest, TemporaryFilesAreNamedByStampAndRemovedWithTheHandle) {
	Error err = FAILED;
	{
		Ref<FileAccess> f = FileAccess::create_temp(FileAccess::READ, "log", ".txt", false, &err);
		ASSERT_TRUE(f.is_valid());
		EXPECT_EQ(err, OK);
		const String name = f->get_path_absolute().get_file();
		EXPECT_TRUE(name.begins_with("log-"));
		EXPECT_TRUE(name.ends_with(".txt"));
		EXPECT_EQ(f->get_length(), 0u);
		EXPECT_EQ(temp_entries(), 1u);
	}
	EXPECT_EQ(temp_entries(), 0u);
	{
		Ref<FileAccess> kept = FileAccess::create_temp(FileAccess::WRITE, "", "", true, &err);
		ASSERT_TRUE(kept.is_valid());
	}
	EXPECT_EQ(temp_entries(), 1u);
}

TEST_F(FileHelpersTest, TemporaryFilesRefuseBadNames) {
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, "a/b", "", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	EXPECT_TRUE(FileAccess::create_temp(FileAccess::WRITE, "", "t*t", false, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message, "Error while creating temporary file: \"a/b\" is not a valid prefix.");
	EXPECT_EQ(capture.get_errors()[1].message,
			  "Error while creating temporary file: \"t*t\" is not a valid extension.");
}

TEST_F(FileHelpersTest, TemporaryFilesNeverTruncateAnExistingFile) {
	// The clock is pinned, so the first candidate name is known in advance.
	os.datetime_pinned = true;
	Error err = FAILED;
	Ref<FileAccess> first = FileAccess::create_temp(FileAccess::WRITE, "p", "", true, &err);
	ASSERT_TRUE(first.is_valid());
	first->store_string("keep");
	first->close();
	const std::string first_name = first->get_path_absolute().get_file().utf8().get_data();
	Ref<FileAccess> second = FileAccess::create_temp(FileAccess::WRITE, "p", "", true, &err);
	ASSERT_TRUE(second.is_valid());
	EXPECT_NE(second->get_path_absolute(), first->get_path_absolute());
	EXPECT_EQ(read_bytes("tmp/" + first_name), "keep");
}

} // namespace test_file_access_helpers_local
