#include "drivers/windows/dir_access_windows.h"

#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/windows_test_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace test_dir_access_windows_local {

class DirAccessWindowsTest : public WindowsLayerTest {
protected:
	std::string host(const String &p_windows_path) const { return p_windows_path.trim_prefix("C:").utf8().get_data(); }

	std::set<std::string> listing(DirAccessWindows &p_dir) {
		std::set<std::string> names;
		EXPECT_EQ(p_dir.list_dir_begin(), OK);
		for (String name = p_dir.next_entry(); !name.is_empty(); name = p_dir.next_entry()) {
			names.insert(std::string(name.utf8().get_data()) + (p_dir.current_is_dir() ? "/" : "") +
						 (p_dir.current_entry_hidden() ? " hidden" : ""));
		}
		return names;
	}
};

TEST_F(DirAccessWindowsTest, ListsEntriesWithNavigationalOnes) {
	write_host_file("a.txt", "x");
	std::filesystem::create_directory(path_of("sub"));
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(listing(dir), (std::set<std::string>{"./", "../", "a.txt", "sub/"}));
	EXPECT_EQ(dir.next_entry(), "");
}

TEST_F(DirAccessWindowsTest, ChangeDirAndCurrentDirForms) {
	std::filesystem::create_directories(path_of("games/level"));
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("games")), OK);
	EXPECT_EQ(dir.get_current_dir(true), win_path("games"));
	EXPECT_EQ(dir.get_current_dir(false), String::from_utf8(path_of("games").c_str()));
	ASSERT_EQ(dir.change_dir("level"), OK);
	EXPECT_EQ(dir.get_current_dir(), win_path("games/level"));
	EXPECT_EQ(dir.change_dir("missing"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(dir.get_current_dir(), win_path("games/level"));
}

TEST_F(DirAccessWindowsTest, UserDataHandleCannotLeaveItsTreeNorEnterASiblingWithTheSamePrefix) {
	std::filesystem::create_directories(path_of("Game/saves"));
	std::filesystem::create_directories(path_of("Game2"));
	class UserDirOS : public TestOS {
	public:
		String user_dir;
		String get_user_data_dir() const override { return user_dir; }
	} user_os;
	user_os.user_dir = win_path("Game");
	DirAccessWindows dir(DirAccess::ACCESS_USERDATA);
	ASSERT_EQ(dir.change_dir("user://"), OK);
	EXPECT_EQ(dir.get_current_dir(), "user://");
	ASSERT_EQ(dir.change_dir("saves"), OK);
	EXPECT_EQ(dir.get_current_dir(), "user://saves");
	EXPECT_EQ(dir.change_dir("../.."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(dir.change_dir(win_path("Game2")), ERR_INVALID_PARAMETER);
	std::filesystem::create_directory_symlink(path_of("Game2"), path_of("Game/out"));
	EXPECT_EQ(dir.change_dir("user://out"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(dir.get_current_dir(), "user://saves");
}

TEST_F(DirAccessWindowsTest, MakeDirAnswers) {
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(dir.make_dir("new"), OK);
	EXPECT_TRUE(dir.dir_exists("new"));
	EXPECT_EQ(dir.make_dir("new"), ERR_ALREADY_EXISTS);
	EXPECT_EQ(dir.make_dir("aux"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(dir.make_dir("missing/child"), ERR_CANT_CREATE);
	// A refused creation is "already exists" only where a folder really is.
	winhost::fail_next("CreateDirectoryW", ERROR_ACCESS_DENIED);
	EXPECT_EQ(dir.make_dir("C:\\"), ERR_ALREADY_EXISTS);
	winhost::fail_next("CreateDirectoryW", ERROR_ACCESS_DENIED);
	EXPECT_EQ(dir.make_dir("protected"), ERR_CANT_CREATE);
	EXPECT_FALSE(dir.dir_exists("protected"));
}

TEST_F(DirAccessWindowsTest, RenameReplacesAtomicallyAndKeepsTheTargetOnFailure) {
	write_host_file("a.txt", "a");
	write_host_file("b.txt", "b");
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(dir.rename("missing.txt", "b.txt"), FAILED);
	EXPECT_EQ(read_host_file("b.txt"), "b");
	EXPECT_EQ(dir.rename("a.txt", "b.txt"), OK);
	EXPECT_EQ(read_host_file("b.txt"), "a");
	EXPECT_EQ(read_host_file("a.txt"), "<missing>");
}

TEST_F(DirAccessWindowsTest, RenameOfLetterCaseOnlyGoesThroughATemporaryName) {
	write_host_file("a.txt", "content");
	std::filesystem::create_directory(path_of("folder"));
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(dir.rename("a.txt", "A.TXT"), OK);
	EXPECT_EQ(dir.rename("folder", "FOLDER"), OK);
	EXPECT_EQ(listing(dir), (std::set<std::string>{"./", "../", "A.TXT", "FOLDER/"}));
	EXPECT_EQ(read_host_file("A.TXT"), "content");
}

TEST_F(DirAccessWindowsTest, RemoveFilesAndEmptyFoldersOnly) {
	write_host_file("f.txt", "x");
	std::filesystem::create_directories(path_of("full/inner"));
	std::filesystem::create_directory(path_of("empty"));
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(dir.remove("f.txt"), OK);
	EXPECT_EQ(dir.remove("empty"), OK);
	EXPECT_EQ(dir.remove("full"), FAILED);
	EXPECT_EQ(dir.remove("missing"), FAILED);
	EXPECT_FALSE(dir.file_exists("f.txt"));
	EXPECT_TRUE(dir.dir_exists("full"));
}

TEST_F(DirAccessWindowsTest, LinksAndEquivalence) {
	write_host_file("target.txt", "x");
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_EQ(dir.create_link("target.txt", "link.txt"), OK);
	EXPECT_TRUE(dir.is_link("link.txt"));
	EXPECT_FALSE(dir.is_link("target.txt"));
	EXPECT_EQ(dir.read_link("link.txt"), win_path("target.txt"));
	// An unresolvable link answers the path in the engine's form too.
	EXPECT_EQ(dir.read_link("missing"), win_path("missing"));
	std::filesystem::create_hard_link(path_of("target.txt"), path_of("hard.txt"));
	EXPECT_TRUE(dir.is_equivalent("hard.txt", "target.txt"));
	EXPECT_FALSE(dir.is_equivalent("hard.txt", "."));
	EXPECT_TRUE(dir.is_equivalent("gone", "gone"));
	EXPECT_FALSE(dir.is_equivalent("gone", "other"));
}

TEST_F(DirAccessWindowsTest, DrivesAndVolumes) {
	winhost::set_drives({{'C', "/", DRIVE_FIXED, "System"}, {'N', "/srv", DRIVE_REMOTE, "ignored"}});
	DirAccessWindows dir;
	ASSERT_EQ(dir.drive_count(), 2);
	EXPECT_EQ(dir.drive_name(0), "C:");
	EXPECT_EQ(dir.drive_label(0), "System");
	EXPECT_EQ(dir.drive_label(1), "<network>");
	EXPECT_EQ(dir.drive_name(-1), "");
	EXPECT_EQ(dir.drive_name(2), "");
	winhost::set_drives({winhost::Drive()});
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	EXPECT_FALSE(dir.get_filesystem_type().is_empty());
	EXPECT_GT(dir.get_space_left(), 0u);
	EXPECT_TRUE(dir.is_case_sensitive(win_path("")));
	EXPECT_FALSE(dir.is_case_sensitive(win_path("missing")));
}

TEST_F(DirAccessWindowsTest, FilesystemTypeReportsAFailedVolumeQuery) {
	DirAccessWindows dir;
	ASSERT_EQ(dir.change_dir(win_path("")), OK);
	ErrorCapture capture;
	winhost::fail_next("GetVolumeInformationW", ERROR_ACCESS_DENIED);
	EXPECT_EQ(dir.get_filesystem_type(), "");
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed. Returning: \"\"");
}

} // namespace test_dir_access_windows_local
