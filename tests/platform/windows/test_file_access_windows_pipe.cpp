#include "drivers/windows/file_access_windows_pipe.h"

#include "core/io/file_access.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <windows.h>

namespace test_file_access_windows_pipe_local {

// Pipes live in a private runtime folder inside the test's temporary folder.
class FileAccessWindowsPipeTest : public TempDirTest {
protected:
	std::string previous_runtime;

	void SetUp() override {
		TempDirTest::SetUp();
		const char *runtime = getenv("XDG_RUNTIME_DIR");
		previous_runtime = runtime ? runtime : "";
		setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
	}
	void TearDown() override {
		if (previous_runtime.empty()) {
			unsetenv("XDG_RUNTIME_DIR");
		} else {
			setenv("XDG_RUNTIME_DIR", previous_runtime.c_str(), 1);
		}
		TempDirTest::TearDown();
	}

	static bool send(FileAccessWindowsPipe &p_pipe, const std::string &p_text) {
		return p_pipe.store_buffer(reinterpret_cast<const uint8_t *>(p_text.data()), p_text.size());
	}
	static std::string receive(FileAccessWindowsPipe &p_pipe, size_t p_length) {
		std::string text(p_length, '\0');
		uint64_t got = p_pipe.get_buffer(reinterpret_cast<uint8_t *>(text.data()), p_length);
		text.resize(size_t(got));
		return text;
	}
};

TEST(FileAccessWindowsPipeNameTest, PathsMapIntoTheLocalNamespace) {
	EXPECT_EQ(FileAccessWindowsPipe::pipe_name("pipe://game/log"), "\\\\.\\pipe\\LOCAL\\game_log");
	EXPECT_EQ(FileAccessWindowsPipe::pipe_name("pipe://a/b/c"), FileAccessWindowsPipe::pipe_name("a/b/c"));
}

TEST_F(FileAccessWindowsPipeTest, CreatorAndJoinerTalkBothWays) {
	FileAccessWindowsPipe server, client;
	ASSERT_EQ(server.open_internal("pipe://chat", FileAccess::READ), OK);
	EXPECT_EQ(server.get_opened_path(), "\\\\.\\pipe\\LOCAL\\chat");
	EXPECT_EQ(server.get_path_absolute(), "pipe://chat");
	EXPECT_EQ(receive(server, 4), "");
	EXPECT_EQ(server.get_error(), ERR_FILE_CANT_READ);
	EXPECT_EQ(server.get_length(), 0u);

	ASSERT_EQ(client.open_internal("pipe://chat", FileAccess::READ), OK);
	EXPECT_TRUE(send(client, "hello"));
	EXPECT_EQ(receive(server, 5), "hello");
	EXPECT_EQ(server.get_error(), OK);
	EXPECT_TRUE(send(server, "back"));
	EXPECT_EQ(client.get_length(), 4u);
	EXPECT_EQ(receive(client, 4), "back");
	EXPECT_FALSE(server.eof_reached());
	EXPECT_FALSE(server.file_exists("pipe://chat"));
}

TEST_F(FileAccessWindowsPipeTest, APipeFolderOthersCanEnterIsRefused) {
	std::filesystem::create_directory(root / "winhost-pipes");
	chmod((root / "winhost-pipes").c_str(), 0777);
	FileAccessWindowsPipe pipe;
	EXPECT_EQ(pipe.open_internal("pipe://chat", FileAccess::READ), ERR_FILE_CANT_OPEN);
	EXPECT_FALSE(pipe.is_open());
}

TEST_F(FileAccessWindowsPipeTest, WrapsAnonymousPipes) {
	HANDLE read_end = nullptr, write_end = nullptr;
	ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
	FileAccessWindowsPipe reader, writer;
	ASSERT_EQ(reader.open_existing(read_end, nullptr, false), OK);
	ASSERT_EQ(writer.open_existing(write_end, write_end, true), OK);
	EXPECT_EQ(receive(reader, 3), "");
	EXPECT_EQ(reader.get_error(), ERR_FILE_CANT_READ);
	EXPECT_TRUE(send(writer, "abc"));
	EXPECT_EQ(reader.get_length(), 3u);
	EXPECT_EQ(receive(reader, 3), "abc");

	ErrorCapture capture;
	EXPECT_FALSE(send(reader, "x"));
	FileAccessWindowsPipe closed;
	EXPECT_EQ(closed.get_length(), UINT64_MAX);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"fd[1] == nullptr\" is true. Returning: false");
	EXPECT_EQ(errors[0].message, "Pipe must be opened before use.");
	EXPECT_EQ(errors[1].error, "Condition \"fd[0] == nullptr\" is true. Returning: -1");
}

} // namespace test_file_access_windows_pipe_local
