#include "drivers/windows/file_access_windows.h"

#include "core/core_bind_os.h"
#include "core/io/dir_access.h"
#include "drivers/windows/dir_access_windows.h"
#include "drivers/windows/file_access_windows_pipe.h"
#include "tests/platform/windows/os_windows_fixture.h"

#include "tests/platform/windows/windows_test_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <filesystem>
#include <fstream>
#include <windows.h>

namespace test_file_access_windows_local {

using FileAccessWindowsTest = WindowsLayerTest;

TEST(FileAccessWindowsReservedTest, ReservedNamesAndTrailingDotsAndSpaces) {
	FileAccessWindows::initialize();
	const struct {
		const char *path;
		bool reserved;
	} cases[] = {
			{"CON", true},			{"c:\\temp\\nul.txt", true},
			{"Lpt1", true},			{"com\xC2\xB2", true},
			{"dir/Aux.log", true},	{"con.tar.gz", true},
			{"name.", true},		{"name ", true},
			{"console.log", false}, {"com10", false},
			{"dir.con/a", false},	{"a/b/prn.x/c.txt", false},
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(FileAccessWindows::is_reserved_path(String::from_utf8(entry.path)), entry.reserved) << entry.path;
	}
	FileAccessWindows::finalize();
}

TEST_F(FileAccessWindowsTest, OpenRefusalsAnswerTheirErrors) {
	FileAccessWindows file;
	EXPECT_EQ(file.open_internal(win_path("CON"), FileAccess::READ), ERR_INVALID_PARAMETER);
	EXPECT_EQ(file.open_internal(win_path("x.txt"), 4), ERR_INVALID_PARAMETER);
	EXPECT_EQ(file.open_internal("C:", FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(file.open_internal("C:\\", FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(file.open_internal(win_path(""), FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(file.open_internal(win_path("missing.txt"), FileAccess::READ), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(file.get_error(), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(file.is_open());
}

TEST_F(FileAccessWindowsTest, ReservedNameLeavesTheOpenFileOpen) {
	FileAccessWindows file;
	ASSERT_EQ(file.open_internal(win_path("a.txt"), FileAccess::WRITE), OK);
	EXPECT_EQ(file.open_internal(win_path("nul"), FileAccess::READ), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(file.is_open());
}

TEST_F(FileAccessWindowsTest, WriteThenReadBackWithPaths) {
	FileAccessWindows file;
	String path = win_path("data.bin");
	ASSERT_EQ(file.open_internal(path, FileAccess::WRITE), OK);
	EXPECT_TRUE(file.store_buffer(reinterpret_cast<const uint8_t *>("hello"), 5));
	EXPECT_EQ(file.get_path(), path);
	EXPECT_EQ(file.get_path_absolute(), path.replace("\\", "/"));
	file.close();
	EXPECT_EQ(read_host_file("data.bin"), "hello");

	ASSERT_EQ(file.open_internal(path, FileAccess::READ), OK);
	EXPECT_EQ(file.get_length(), 5u);
	uint8_t buffer[8] = {};
	EXPECT_EQ(file.get_buffer(buffer, 8), 5u);
	EXPECT_EQ(file.get_error(), ERR_FILE_EOF);
	EXPECT_TRUE(file.eof_reached());
	file.seek(1);
	EXPECT_EQ(file.get_buffer(buffer, 2), 2u);
	EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 2), "el");
	EXPECT_EQ(file.get_position(), 3u);
}

TEST_F(FileAccessWindowsTest, RelativePathsResolveAgainstTheCurrentDirectory) {
	std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(root);
	FileAccessWindows file;
	EXPECT_EQ(file.normalize_path("sub/../rel.txt"),
			  "\\\\?\\C:" + String::from_utf8(root.string().c_str()).replace("/", "\\") + "\\rel.txt");
	EXPECT_EQ(file.normalize_path("\\\\server\\share\\a"), "\\\\server\\share\\a");
	ASSERT_EQ(file.open_internal("rel.txt", FileAccess::WRITE), OK);
	file.close();
	std::filesystem::current_path(previous);
	EXPECT_EQ(read_host_file("rel.txt"), "");
}

TEST_F(FileAccessWindowsTest, ReadWriteSwitchingWritesAtTheRightPlace) {
	write_host_file("rw.txt", "abcdef");
	FileAccessWindows file;
	ASSERT_EQ(file.open_internal(win_path("rw.txt"), FileAccess::READ_WRITE), OK);
	uint8_t buffer[16];
	EXPECT_EQ(file.get_buffer(buffer, 2), 2u);
	EXPECT_TRUE(file.store_buffer(reinterpret_cast<const uint8_t *>("XY"), 2));
	EXPECT_EQ(file.get_buffer(buffer, 16), 2u);
	EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 2), "ef");
	EXPECT_TRUE(file.store_buffer(reinterpret_cast<const uint8_t *>("!"), 1));
	file.close();
	EXPECT_EQ(read_host_file("rw.txt"), "abXYef!");
}

TEST_F(FileAccessWindowsTest, ResizeTruncatesAndExtends) {
	write_host_file("r.txt", "abcdef");
	FileAccessWindows file;
	ASSERT_EQ(file.open_internal(win_path("r.txt"), FileAccess::READ_WRITE), OK);
	EXPECT_EQ(file.resize(3), OK);
	EXPECT_EQ(file.get_length(), 3u);
	EXPECT_EQ(file.resize(-1), ERR_INVALID_PARAMETER);
	file.close();
	EXPECT_EQ(read_host_file("r.txt"), "abc");
}

TEST_F(FileAccessWindowsTest, ClosedObjectRefusesWithReports) {
	ErrorCapture capture;
	FileAccessWindows file;
	uint8_t byte;
	EXPECT_EQ(file.get_buffer(&byte, 1), UINT64_MAX);
	EXPECT_FALSE(file.store_buffer(&byte, 1));
	EXPECT_EQ(file.get_position(), 0u);
	EXPECT_EQ(file.resize(1), FAILED);
	EXPECT_EQ(file.get_buffer(nullptr, 1), UINT64_MAX);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 5u);
	EXPECT_EQ(errors[0].error, "Parameter \"f\" is null.");
	EXPECT_EQ(errors[2].message, "File must be opened before use.");
	EXPECT_EQ(errors[4].error, "Condition \"!p_dst && p_length > 0\" is true. Returning: -1");
}

TEST_F(FileAccessWindowsTest, SaveAndSwapKeepsTheOldContentUntilClose) {
	write_host_file("save.dat", "old");
	FileAccess::set_save_and_swap(true);
	{
		FileAccessWindows file;
		ASSERT_EQ(file.open_internal(win_path("save.dat"), FileAccess::WRITE), OK);
		EXPECT_TRUE(file.store_buffer(reinterpret_cast<const uint8_t *>("new"), 3));
		EXPECT_TRUE(file.get_path_absolute().ends_with(".tmp"));
		EXPECT_EQ(read_host_file("save.dat"), "old");
	}
	EXPECT_EQ(read_host_file("save.dat"), "new");
	int entries = 0;
	for (auto &entry : std::filesystem::directory_iterator(root)) {
		(void)entry;
		entries++;
	}
	EXPECT_EQ(entries, 1);
}

TEST_F(FileAccessWindowsTest, TheScriptSwitchChangesOnlyLaterOpens) {
	write_host_file("open.dat", "old");
	write_host_file("later.dat", "old");
	CoreBind::OS *os = memnew(CoreBind::OS);
	FileAccessWindows already_open;
	ASSERT_EQ(already_open.open_internal(win_path("open.dat"), FileAccess::WRITE), OK);
	os->call("set_use_file_access_save_and_swap", true);
	EXPECT_FALSE(already_open.get_path_absolute().ends_with(".tmp"));
	{
		FileAccessWindows later;
		ASSERT_EQ(later.open_internal(win_path("later.dat"), FileAccess::WRITE), OK);
		EXPECT_TRUE(later.get_path_absolute().ends_with(".tmp"));
	}
	os->call("set_use_file_access_save_and_swap", false);
	EXPECT_FALSE(FileAccess::is_save_and_swap_enabled());
	memdelete(os);
}

TEST_F(FileAccessWindowsTest, SaveAndSwapReaderDeniesWriters) {
	write_host_file("shared.dat", "x");
	FileAccess::set_save_and_swap(true);
	FileAccessWindows reader, writer;
	ASSERT_EQ(reader.open_internal(win_path("shared.dat"), FileAccess::READ), OK);
	EXPECT_EQ(writer.open_internal(win_path("shared.dat"), FileAccess::READ_WRITE), ERR_FILE_CANT_OPEN);
	FileAccessWindows second_reader;
	EXPECT_EQ(second_reader.open_internal(win_path("shared.dat"), FileAccess::READ), OK);
}

TEST_F(FileAccessWindowsTest, FailedSwapReportsAndKeepsTheDataInTheTemporaryFile) {
	write_host_file("locked.dat", "old");
	FileAccess::set_save_and_swap(true);
	ErrorCapture capture;
	FileAccessWindows holder;
	FileAccess::set_save_and_swap(false);
	// A reader without delete sharing keeps the target from being replaced.
	ASSERT_EQ(holder.open_internal(win_path("locked.dat"), FileAccess::READ), OK);
	FileAccess::set_save_and_swap(true);
	FileAccessWindows file;
	ASSERT_EQ(file.open_internal(win_path("locked.dat"), FileAccess::WRITE), OK);
	String temporary = file.get_path_absolute();
	file.store_buffer(reinterpret_cast<const uint8_t *>("new"), 3);
	file.close();
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"rename_error\" is true.");
	EXPECT_TRUE(capture.get_errors()[0].message.rfind("Safe save failed.", 0) == 0);
	EXPECT_EQ(read_host_file("locked.dat"), "old");
	std::ifstream kept(temporary.trim_prefix("C:").utf8().get_data());
	std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
	EXPECT_EQ(content, "new");
}

TEST_F(FileAccessWindowsTest, QueriesByPath) {
	write_host_file("q.txt", "12345");
	std::filesystem::create_directory(path_of("dir"));
	FileAccessWindows file;
	EXPECT_TRUE(file.file_exists(win_path("q.txt")));
	EXPECT_FALSE(file.file_exists(win_path("dir")));
	EXPECT_FALSE(file.file_exists(win_path("missing")));
	EXPECT_EQ(file._get_size(win_path("q.txt")), 5);
	EXPECT_GT(file._get_modified_time(win_path("q.txt")), 1600000000u);
	EXPECT_GT(file._get_modified_time(win_path("dir")), 1600000000u);
	EXPECT_EQ(file._get_modified_time(win_path("missing")), 0u);
	EXPECT_EQ(file._get_unix_permissions(win_path("q.txt")), 0u);
	EXPECT_EQ(file._set_unix_permissions(win_path("q.txt"), 0644), ERR_UNAVAILABLE);

	ErrorCapture capture;
	EXPECT_EQ(file._get_size(win_path("dir")), -1);
	EXPECT_EQ(file._get_access_time(win_path("missing")), 0u);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed. Returning: -1");
	EXPECT_EQ(capture.get_errors()[0].message, ("Failed to get size for: " + win_path("dir")).utf8().get_data());
	EXPECT_EQ(capture.get_errors()[1].message,
			  ("Failed to get access time for: " + win_path("missing")).utf8().get_data());
}

TEST_F(FileAccessWindowsTest, HiddenAndReadOnlyAttributes) {
	write_host_file("h.txt", "x");
	FileAccessWindows file;
	String path = win_path("h.txt");
	EXPECT_FALSE(file._get_hidden_attribute(path));
	EXPECT_EQ(file._set_hidden_attribute(path, true), OK);
	EXPECT_TRUE(file._get_hidden_attribute(path));
	EXPECT_EQ(file._set_read_only_attribute(path, true), OK);
	EXPECT_TRUE(file._get_read_only_attribute(path));
	EXPECT_TRUE(file._get_hidden_attribute(path));
	EXPECT_EQ(file._set_read_only_attribute(path, false), OK);
	EXPECT_FALSE(file._get_read_only_attribute(path));

	ErrorCapture capture;
	EXPECT_FALSE(file._get_hidden_attribute(win_path("missing")));
	EXPECT_EQ(file._set_read_only_attribute(win_path("missing"), true), FAILED);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"attrib == ((DWORD)-1)\" is true. Returning: false");
	EXPECT_EQ(capture.get_errors()[1].error, "Condition \"attrib == ((DWORD)-1)\" is true. Returning: FAILED");
}

TEST_F(FileAccessWindowsTest, ExtendedAttributesAreAlternateStreams) {
	write_host_file("ads.txt", "main");
	FileAccessWindows file;
	String path = win_path("ads.txt");
	Vector<uint8_t> tags;
	for (char c : std::string("a,b")) {
		tags.push_back(uint8_t(c));
	}
	EXPECT_EQ(file._set_extended_attribute(path, "tags", tags), OK);
	EXPECT_EQ(file._set_extended_attribute(path, "thumb", Vector<uint8_t>()), OK);
	EXPECT_EQ(file._get_extended_attribute(path, "tags"), tags);
	Vector<String> names = file._get_extended_attributes_list(path);
	ASSERT_EQ(names.size(), 2);
	EXPECT_EQ(names[0], "tags");
	EXPECT_EQ(names[1], "thumb");
	EXPECT_EQ(file._remove_extended_attribute(path, "thumb"), OK);
	EXPECT_EQ(file._remove_extended_attribute(path, "thumb"), FAILED);
	EXPECT_EQ(file._get_extended_attributes_list(path).size(), 1);
	EXPECT_TRUE(file._get_extended_attribute(path, "missing").is_empty());
	EXPECT_EQ(read_host_file("ads.txt"), "main");
}

TEST_F(FileAccessWindowsTest, StreamNamesThatReachTheMainStreamOrAnotherPathAreRefused) {
	write_host_file("keep.txt", "content");
	FileAccessWindows file;
	String path = win_path("keep.txt");
	ErrorCapture capture;
	EXPECT_EQ(file._set_extended_attribute(path, ":$DATA", Vector<uint8_t>()), FAILED);
	EXPECT_EQ(file._remove_extended_attribute(path, ":$DATA"), FAILED);
	EXPECT_EQ(file._set_extended_attribute(path, "..\\other", Vector<uint8_t>()), FAILED);
	EXPECT_EQ(file._remove_extended_attribute(path, ""), FAILED);
	EXPECT_EQ(read_host_file("keep.txt"), "content");
	ASSERT_EQ(capture.get_errors().size(), 4u);
	EXPECT_EQ(capture.get_errors()[3].error, "Condition \"p_attribute_name.is_empty()\" is true. Returning: FAILED");
}

// While the Windows OS object runs, every file, pipe and directory handle the
// engine makes is a Windows one; finalising gives the kinds their old creators.
using WindowsHandleCreatorsTest = OSWindowsTest;

TEST_F(WindowsHandleCreatorsTest, EngineHandlesAreWindowsOnesWhileTheLayerRuns) {
	const String file = temp_path("made.txt");
	Ref<FileAccess> written = FileAccess::open(file, FileAccess::WRITE);
	ASSERT_TRUE(written.is_valid());
	EXPECT_NE(Object::cast_to<FileAccessWindows>(written.ptr()), nullptr);
	written->store_string("through the layer");
	written->close();
	EXPECT_EQ(FileAccess::get_file_as_string(file), "through the layer");

	Ref<DirAccess> dir = DirAccess::open(temp_path(""));
	ASSERT_TRUE(dir.is_valid());
	EXPECT_NE(Object::cast_to<DirAccessWindows>(dir.ptr()), nullptr);
	EXPECT_TRUE(dir->get_files().has("made.txt"));

	Ref<FileAccess> pipe = FileAccess::create(FileAccess::ACCESS_PIPE);
	EXPECT_NE(Object::cast_to<FileAccessWindowsPipe>(pipe.ptr()), nullptr);

	os->finalize_core();
	Ref<FileAccess> after = FileAccess::create(FileAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(Object::cast_to<FileAccessWindows>(after.ptr()), nullptr);
	Ref<DirAccess> dir_after = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(Object::cast_to<DirAccessWindows>(dir_after.ptr()), nullptr);
	os->initialize(); // The fixture finalises once more.
}

} // namespace test_file_access_windows_local
