#include "platform/windows/windows_terminal_logger.h"

#include "core/object/script_backtrace.h"
#include "core/string/print_string.h"
#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace test_windows_terminal_logger_local {

// Standard output and error redirected into files for the test's lifetime.
class WindowsTerminalLoggerTest : public OSWindowsTest {
protected:
	int saved[2] = {-1, -1};

	void SetUp() override {
		OSWindowsTest::SetUp();
		fflush(stdout);
		fflush(stderr);
		for (int i = 0; i < 2; i++) {
			saved[i] = dup(i + 1);
			int fd = open((root / (i ? "err" : "out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			dup2(fd, i + 1);
			close(fd);
		}
	}
	void TearDown() override {
		for (int i = 0; i < 2; i++) {
			dup2(saved[i], i + 1);
			close(saved[i]);
		}
		winhost::set_virtual_console(false);
		OSWindowsTest::TearDown();
	}

	std::string read(const char *p_name) const {
		std::string content;
		FILE *f = fopen((root / p_name).c_str(), "rb");
		char buffer[4096];
		size_t got;
		while (f && (got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
			content.append(buffer, got);
		}
		if (f) {
			fclose(f);
		}
		return content;
	}

	static void log(WindowsTerminalLogger &p_logger, bool p_err, const char *p_format, ...)
			__attribute__((format(printf, 3, 4))) {
		va_list list;
		va_start(list, p_format);
		p_logger.log_formatted(p_format, list, p_err);
		va_end(list);
	}
};

TEST_F(WindowsTerminalLoggerTest, LinesEndInCarriageReturnLineFeedOnce) {
	WindowsTerminalLogger logger;
	log(logger, false, "a\nb\r\nc");
	log(logger, false, "%s", "");
	log(logger, true, "e%d\n", 1);
	EXPECT_EQ(read("out"), "a\r\nb\r\nc");
	EXPECT_EQ(read("err"), "e1\r\n");
}

TEST_F(WindowsTerminalLoggerTest, LongTextIsFormattedWhole) {
	WindowsTerminalLogger logger;
	std::string exact(1023, 'x');
	std::string longer(1024, 'y');
	log(logger, false, "%s", exact.c_str());
	log(logger, false, "%s", longer.c_str());
	EXPECT_EQ(read("out"), exact + longer);
}

TEST_F(WindowsTerminalLoggerTest, DisabledSidesWriteNothing) {
	WindowsTerminalLogger logger;
	bool previous = print_error_messages;
	print_error_messages = false;
	log(logger, true, "hidden\n");
	logger.log_error("f", "a", 7, "bad", nullptr, false, ERROR_TYPE_ERROR, {});
	print_error_messages = previous;
	EXPECT_EQ(read("err"), "");
}

TEST_F(WindowsTerminalLoggerTest, PlainReportWhenOutputIsAFile) {
	WindowsTerminalLogger logger;
	logger.log_error("f", "a", 7, "bad", nullptr, false, ERROR_TYPE_ERROR, {});
	EXPECT_EQ(read("err"), "ERROR: bad\r\n   at: f (a:7)\r\n");
}

TEST_F(WindowsTerminalLoggerTest, ColouredReportOnAConsole) {
	winhost::set_virtual_console(true);
	winhost::clear_calls();
	WindowsTerminalLogger logger;
	logger.log_error("f", "a", 7, "bad", nullptr, false, ERROR_TYPE_ERROR, {});
	logger.log_error("f", "a", 7, "bad", "why", false, ERROR_TYPE_WARNING, {});
	EXPECT_EQ(read("err"), "ERROR: bad\r\n   at: f (a:7)\r\nWARNING: why\r\n     at: (a:7)\r\n");
	std::vector<std::string> expected = {
			"SetConsoleTextAttribute 0x0C", "SetConsoleTextAttribute 0x04", "SetConsoleTextAttribute 0x08",
			"SetConsoleTextAttribute 0x07", "SetConsoleTextAttribute 0x0E", "SetConsoleTextAttribute 0x06",
			"SetConsoleTextAttribute 0x08", "SetConsoleTextAttribute 0x07",
	};
	EXPECT_EQ(winhost::calls(), expected);
}

} // namespace test_windows_terminal_logger_local
