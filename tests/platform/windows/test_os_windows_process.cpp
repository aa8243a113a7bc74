#include "platform/windows/os_windows.h"

#include "platform/windows/host/winhost.h"
#include "platform/windows/windows_utils.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <filesystem>
#include <fstream>

namespace test_os_windows_process_local {

using OSWindowsProcessTest = OSWindowsTest;

List<String> string_list(std::initializer_list<const char *> p_items) {
	List<String> list;
	for (const char *item : p_items) {
		list.push_back(String::from_utf8(item));
	}
	return list;
}

TEST(WindowsArgumentQuotingTest, EveryArgumentSurvivesTheChildsParsing) {
	const char *cases[] = {
			"plain",	  "",		"with space", "tab\there",		  "quote\"inside", "\"", "C:\\dir with space\\",
			"trailing\\", "a\\\\b", "a\\\"b c",	  "x\" injected \"y", "semi;colon",
	};
	for (const char *text : cases) {
		String quoted = WindowsUtils::quote_argument(String::from_utf8(text));
		std::vector<std::string> parsed = winhost::split_command_line(std::string("prog ") + quoted.utf8().get_data());
		ASSERT_EQ(parsed.size(), 2u) << text << " -> " << quoted.utf8().get_data();
		EXPECT_EQ(parsed[1], text);
	}
	EXPECT_EQ(WindowsUtils::quote_argument("a b"), "\"a b\"");
	EXPECT_EQ(WindowsUtils::quote_argument("plain"), "plain");
}

TEST(WindowsPathFixTest, PrefixOnlyForLongPaths) {
	String short_path = "C:/dir/../file.exe";
	EXPECT_EQ(WindowsUtils::fix_path(short_path), "C:\\file.exe");
	String long_path = "C:/" + String("d").repeat(256);
	EXPECT_TRUE(WindowsUtils::fix_path(long_path).begins_with("\\\\?\\C:\\"));
	EXPECT_FALSE(WindowsUtils::fix_path("\\\\server\\share\\" + String("d").repeat(256)).begins_with("\\\\?\\"));
}

TEST_F(OSWindowsProcessTest, ExecuteCapturesOutputAndExitCode) {
	String output;
	int exit_code = -1;
	List<String> args = string_list({"args", "a b", "x\" injected \"y", "", "C:\\dir\\"});
	ASSERT_EQ(os->execute(ZV_CHILD_HELPER, args, &output, &exit_code), OK);
	EXPECT_EQ(output, "[a b]\n[x\" injected \"y]\n[]\n[C:\\dir\\]\n");
	EXPECT_EQ(exit_code, 0);
	ASSERT_EQ(os->execute(ZV_CHILD_HELPER, string_list({"exit", "7"}), nullptr, &exit_code), OK);
	EXPECT_EQ(exit_code, 7);
}

TEST_F(OSWindowsProcessTest, ExecuteReadsStandardErrorOnlyWhenAsked) {
	String output;
	ASSERT_EQ(os->execute(ZV_CHILD_HELPER, string_list({"stderr", "problem"}), &output), OK);
	EXPECT_EQ(output, "out\n");
	output = String();
	ASSERT_EQ(os->execute(ZV_CHILD_HELPER, string_list({"stderr", "problem"}), &output, nullptr, true), OK);
	EXPECT_NE(output.find("problem\n"), -1);
	EXPECT_NE(output.find("out\n"), -1);
}

TEST_F(OSWindowsProcessTest, ExecuteHandsOverTheUnfinishedLastLine) {
	String output;
	ASSERT_EQ(os->execute(ZV_CHILD_HELPER, string_list({"lines"}), &output), OK);
	EXPECT_EQ(output, "one\ntwo");
}

TEST_F(OSWindowsProcessTest, ExecuteFailuresReport) {
	ErrorCapture capture;
	EXPECT_EQ(os->execute(temp_path("missing-program"), List<String>()), ERR_CANT_FORK);
	winhost::fail_next("CreatePipe", ERROR_NOT_ENOUGH_MEMORY);
	String output;
	EXPECT_EQ(os->execute(ZV_CHILD_HELPER, List<String>(), &output), ERR_CANT_FORK);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"ret == 0\" is true. Returning: ERR_CANT_FORK");
	EXPECT_EQ(errors[0].message.rfind("Could not create child process: ", 0), 0u);
	EXPECT_EQ(errors[1].error,
			  "Condition \"!CreatePipe(&pipe[0], &pipe[1], &sa, 0)\" is true. Returning: ERR_CANT_FORK");
}

TEST_F(OSWindowsProcessTest, CreatedProcessIsWatchedAndKilled) {
	OS::ProcessID pid = 0;
	ASSERT_EQ(os->create_process(ZV_CHILD_HELPER, string_list({"sleep"}), &pid), OK);
	EXPECT_TRUE(os->is_process_running(pid));
	EXPECT_EQ(os->get_process_exit_code(pid), -1);
	EXPECT_EQ(os->kill(pid), OK);
	EXPECT_FALSE(os->is_process_running(pid));
	EXPECT_EQ(os->get_process_exit_code(pid), -1);
	EXPECT_TRUE(os->is_process_running(os->get_process_id()));
}

TEST_F(OSWindowsProcessTest, ExitCodeIsKeptAfterTheEnd) {
	OS::ProcessID pid = 0;
	ASSERT_EQ(os->create_process(ZV_CHILD_HELPER, string_list({"exit", "3"}), &pid), OK);
	while (os->is_process_running(pid)) {
		os->delay_usec(1000);
	}
	EXPECT_EQ(os->get_process_exit_code(pid), 3);
	EXPECT_EQ(os->get_process_exit_code(pid), 3);
}

TEST_F(OSWindowsProcessTest, ShellOpenAcceptsOnlyAddressesAndExistingPaths) {
	std::ofstream(root / "doc.txt") << "x";
	winhost::clear_calls();
	EXPECT_EQ(os->shell_open("https://example.org/page"), OK);
	EXPECT_EQ(os->shell_open("mailto:someone@example.org"), OK);
	EXPECT_EQ(os->shell_open(temp_path("doc.txt")), OK);
	ErrorCapture capture;
	EXPECT_EQ(os->shell_open("calc.exe"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(os->shell_open("ms-settings://x"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(os->shell_open(temp_path("missing.txt")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_errors().size(), 3u);
	EXPECT_EQ(winhost::calls().size(), 3u);
	winhost::set_shell_result(2);
	EXPECT_EQ(os->shell_open("https://example.org"), ERR_FILE_NOT_FOUND);
	winhost::set_shell_result(42);
}

TEST_F(OSWindowsProcessTest, ShowInFileManagerSelectsFilesAndOpensFolders) {
	std::ofstream(root / "doc.txt") << "x";
	winhost::clear_calls();
	EXPECT_EQ(os->shell_show_in_file_manager(temp_path("doc.txt")), OK);
	EXPECT_EQ(os->shell_show_in_file_manager(temp_path("")), OK);
	auto calls = winhost::calls();
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_NE(calls[0].find("explorer.exe | /select,"), std::string::npos);
	EXPECT_EQ(calls[1].find("/select,"), std::string::npos);
}

} // namespace test_os_windows_process_local
