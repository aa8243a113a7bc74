#include "platform/windows/os_windows.h"

#include "core/io/file_access.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

namespace test_os_windows_process_pipe_local {

using OSWindowsProcessPipeTest = OSWindowsTest;

// Reads exactly p_length bytes from a blocking pipe, or what came before it closed.
String read_text(const Ref<FileAccess> &p_pipe, int p_length) {
	Vector<uint8_t> bytes;
	while (bytes.size() < p_length) {
		uint8_t buffer[64];
		uint64_t got = p_pipe->get_buffer(buffer, uint64_t(p_length - bytes.size()));
		if (got == 0) {
			break;
		}
		for (uint64_t i = 0; i < got; i++) {
			bytes.push_back(buffer[i]);
		}
	}
	return String::from_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(bytes.size()));
}

TEST_F(OSWindowsProcessPipeTest, ChildStreamsComeBackAsFileHandles) {
	List<String> args;
	args.push_back("echo");
	Dictionary result = os->execute_with_pipe(ZV_CHILD_HELPER, args, true);
	ASSERT_TRUE(result.has("stdio"));
	Ref<FileAccess> stdio(Object::cast_to<FileAccess>(result["stdio"].get_validated_object()));
	Ref<FileAccess> stderr_pipe(Object::cast_to<FileAccess>(result["stderr"].get_validated_object()));
	ASSERT_TRUE(stdio.is_valid());
	ASSERT_TRUE(stderr_pipe.is_valid());
	const int64_t pid = result["pid"];
	EXPECT_TRUE(os->is_process_running(pid));

	const char line[] = "ping over a pipe\n";
	ASSERT_TRUE(stdio->store_buffer(reinterpret_cast<const uint8_t *>(line), sizeof(line) - 1));
	EXPECT_EQ(read_text(stdio, int(sizeof(line) - 1)), line);
	EXPECT_EQ(read_text(stderr_pipe, 4), "err\n");
	// The error stream is read-only.
	ErrorCapture capture;
	EXPECT_FALSE(stderr_pipe->store_8('x'));

	// Once the child is gone its pipe gives nothing more, and its exit code is kept.
	EXPECT_EQ(read_text(stdio, 1), "");
	for (int i = 0; i < 5000 && os->is_process_running(pid); i++) {
		os->delay_usec(1000);
	}
	EXPECT_EQ(os->get_process_exit_code(pid), 0);
}

TEST_F(OSWindowsProcessPipeTest, FailuresAnswerAnEmptyDictionary) {
	ErrorCapture capture;
	List<String> args;
	EXPECT_TRUE(os->execute_with_pipe(temp_path("missing-program"), args).is_empty());
	winhost::fail_next("CreatePipe", ERROR_NOT_ENOUGH_MEMORY);
	EXPECT_TRUE(os->execute_with_pipe(ZV_CHILD_HELPER, args).is_empty());
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Method/function failed. Returning: ret");
	EXPECT_TRUE(errors[0].message.rfind("Could not create child process: ", 0) == 0) << errors[0].message;
	EXPECT_EQ(errors[1].error, "Condition \"!CreatePipe(&pipe_in[0], &pipe_in[1], &sa, 0)\" is true. Returning: ret");
}

} // namespace test_os_windows_process_pipe_local
