#include "core/io/dir_access.h"

#include "core/io/file_access.h"
#include "core/os/time.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_dir_access_local {

class DirOS : public TestOS {
public:
	String temp_dir;
	String get_temp_dir() const override { return temp_dir; }
};

class DirAccessTest : public FileFixtureTest {
protected:
	DirOS os;
	Time time;

	void SetUp() override {
		FileFixtureTest::SetUp();
		os.temp_dir = host("tmp");
		os.data_dir = host("data");
		std::filesystem::create_directories(path_of("tmp"));
	}
};

TEST_F(DirAccessTest, OpenChangesIntoTheDirectoryOrReportsWhy) {
	std::filesystem::create_directories(path_of("a/b"));
	Error err = FAILED;
	Ref<DirAccess> da = DirAccess::open(host("a"), &err);
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(da->get_current_dir(), host("a"));
	EXPECT_EQ(da->change_dir("b"), OK);
	EXPECT_EQ(da->get_current_dir(), host("a/b"));
	EXPECT_EQ(da->change_dir(".."), OK);
	EXPECT_TRUE(DirAccess::open(host("missing"), &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
}

TEST_F(DirAccessTest, MakeDirRecursiveMakesEveryMissingPart) {
	Ref<DirAccess> da = DirAccess::open(host(""));
	EXPECT_EQ(da->make_dir_recursive(""), OK);
	EXPECT_EQ(da->make_dir_recursive("x\\y/./z"), OK);
	EXPECT_TRUE(std::filesystem::is_directory(path_of("x/y/z")));
	EXPECT_EQ(da->make_dir_recursive("x/y"), OK);
	EXPECT_EQ(da->make_dir("x"), ERR_ALREADY_EXISTS);
	ErrorCapture capture;
	EXPECT_EQ(da->make_dir_recursive("//server/share"), ERR_INVALID_PARAMETER);
	write_bytes("file", "x");
	EXPECT_EQ(da->make_dir_recursive("file/sub"), ERR_CANT_CREATE);
	EXPECT_EQ(capture.get_errors().back().message,
			  "Could not create directory: '" + path_of("file/sub").string() + "'.");
}

TEST_F(DirAccessTest, ListingsFilterAndSort) {
	for (const char *name : {"b.txt", "A.txt", "a.txt", ".hidden", "...", "sub/x"}) {
		write_bytes(std::string("list/") + name, "x");
	}
	Ref<DirAccess> da = DirAccess::open(host("list"));
	// Names that begin with "." are hidden on this host.
	EXPECT_EQ(da->get_files(), (Vector<String>{"A.txt", "a.txt", "b.txt"}));
	EXPECT_EQ(da->get_directories(), Vector<String>{"sub"});
	da->set_include_hidden(true);
	da->set_include_navigational(true);
	EXPECT_EQ(da->get_files(), (Vector<String>{"...", ".hidden", "A.txt", "a.txt", "b.txt"}));
	EXPECT_EQ(da->get_directories(), (Vector<String>{".", "..", "sub"}));
	ErrorCapture capture;
	EXPECT_TRUE(DirAccess::get_files_at(host("nope")).is_empty());
	EXPECT_EQ(capture.get_errors()[0].message, "Couldn't open directory at path \"" + path_of("nope").string() + "\".");
}

TEST_F(DirAccessTest, CopyMovesEveryByteAndRefusesTheSamePath) {
	std::string data(100000, '\0');
	for (size_t i = 0; i < data.size(); i++) {
		data[i] = char(i * 7);
	}
	write_bytes("src.bin", data);
	write_bytes("zero.bin", "");
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->copy(host("src.bin"), host("dst.bin"), 0640), OK);
	EXPECT_EQ(read_bytes("dst.bin"), data);
	EXPECT_EQ(FileAccess::get_unix_permissions(host("dst.bin")), 0640u);
	EXPECT_EQ(da->copy(host("zero.bin"), host("zero2.bin")), OK);
	EXPECT_EQ(read_bytes("zero2.bin"), "");
	ErrorCapture capture;
	EXPECT_EQ(da->copy(host("src.bin"), host("src.bin")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->copy(host("missing"), host("x")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(capture.get_shown_errors()[0], "Source and destination path are equal.");
}

TEST_F(DirAccessTest, CopyReportsAFailedWrite) {
	if (!std::filesystem::exists("/dev/full")) {
		GTEST_SKIP() << "no /dev/full on this host";
	}
	write_bytes("src.bin", std::string(70000, 'x'));
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->copy(host("src.bin"), "/dev/full"), ERR_FILE_CANT_WRITE);
}

TEST_F(DirAccessTest, EraseContentsRemovesEverythingButLinkTargets) {
	write_bytes("victim/a/b/c.txt", "x");
	write_bytes("victim/.h", "x");
	write_bytes("keep/inside.txt", "x");
	std::filesystem::create_directory_symlink(path_of("keep"), path_of("victim/link"));
	Ref<DirAccess> da = DirAccess::open(host("victim"));
	EXPECT_EQ(da->erase_contents(), OK);
	EXPECT_TRUE(std::filesystem::is_empty(path_of("victim")));
	EXPECT_TRUE(std::filesystem::exists(path_of("keep/inside.txt")));
	EXPECT_EQ(da->get_current_dir(), host("victim"));
}

TEST_F(DirAccessTest, TemporaryDirectoriesGoWithTheirHandle) {
	String path;
	{
		Ref<DirAccess> da = DirAccess::create_temp("job");
		ASSERT_TRUE(da.is_valid());
		EXPECT_EQ(DirAccess::get_open_error(), OK);
		path = da->get_current_dir();
		EXPECT_TRUE(path.get_file().begins_with("job-"));
		write_bytes("tmp/" + std::string(path.get_file().utf8().get_data()) + "/f.txt", "x");
	}
	EXPECT_FALSE(DirAccess::dir_exists_absolute(path));
	{
		Ref<DirAccess> kept = DirAccess::create_temp("", true);
		path = kept->get_current_dir();
	}
	EXPECT_TRUE(DirAccess::dir_exists_absolute(path));
	ErrorCapture capture;
	EXPECT_TRUE(DirAccess::create_temp("a/b").is_null());
	EXPECT_EQ(DirAccess::get_open_error(), ERR_FILE_BAD_PATH);
}

TEST_F(DirAccessTest, UserHandlesStayInsideTheirRoot) {
	const String user_dir = os.get_user_data_dir();
	std::filesystem::create_directories(user_dir.utf8().get_data());
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->get_current_dir(), "user://");
	ErrorCapture capture;
	EXPECT_NE(da->change_dir(".."), OK);
	EXPECT_NE(da->change_dir("user://../.."), OK);
	EXPECT_EQ(da->make_dir("../../escaped"), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(std::filesystem::exists(path_of("escaped")));
	EXPECT_EQ(da->make_dir("sub"), OK);
	EXPECT_EQ(da->change_dir("sub"), OK);
	EXPECT_EQ(da->get_current_dir(), "user://sub");
}

} // namespace test_dir_access_local
