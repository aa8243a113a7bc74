#include "core/io/logger.h"

#include "core/config/project_settings.h"
#include "core/object/script_backtrace.h"
#include "core/os/memory.h"
#include "core/os/time.h"
#include "core/string/print_string.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_rotated_file_logger_local {

namespace fs = std::filesystem;

std::string read_file(const fs::path &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

void write_file(const fs::path &p_path, const std::string &p_text) {
	fs::create_directories(p_path.parent_path());
	std::ofstream(p_path, std::ios::binary) << p_text;
}

// Names of the entries of a folder, sorted.
std::vector<std::string> entries_of(const fs::path &p_dir) {
	std::vector<std::string> names;
	for (const fs::directory_entry &entry : fs::directory_iterator(p_dir)) {
		names.push_back(entry.path().filename().string());
	}
	std::sort(names.begin(), names.end());
	return names;
}

void log_line(Logger &p_logger, bool p_err, const char *p_format, ...) __attribute__((format(printf, 3, 4)));

void log_line(Logger &p_logger, bool p_err, const char *p_format, ...) {
	va_list list;
	va_start(list, p_format);
	p_logger.log_formatted(p_format, list, p_err);
	va_end(list);
}

// Logs live in the temporary folder: the user data directory of the project
// "Game" is <root>/zorva/app_userdata/Game, and the local time is pinned.
class RotatedFileLoggerTest : public TempDirTest {
protected:
	CaptureOS os;
	ProjectSettings settings;
	Time time;
	fs::path logs;

	void SetUp() override {
		TempDirTest::SetUp();
		os.data_dir = String::from_utf8(root.string().c_str());
		settings.set_setting("application/config/name", "Game");
		// Start-up makes the user data folder before any log is opened.
		os.ensure_user_data_dir();
		pin_time(2026, 1, 2, 14, 3, 7);
		logs = path_of("zorva/app_userdata/Game/logs");
	}

	void pin_time(int p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second) {
		os.datetime_pinned = true;
		os.pinned_datetime.year = p_year;
		os.pinned_datetime.month = p_month;
		os.pinned_datetime.day = p_day;
		os.pinned_datetime.hour = p_hour;
		os.pinned_datetime.minute = p_minute;
		os.pinned_datetime.second = p_second;
	}

	String host(const fs::path &p_path) const { return String::from_utf8(p_path.string().c_str()); }
};

TEST_F(RotatedFileLoggerTest, FirstStartMakesTheDirectoryAndTheLog) {
	{
		RotatedFileLogger logger("user://logs/zorva.log", 5);
		log_line(logger, false, "%s %d\n", "line", 1);
		log_line(logger, true, "oops\n");
	}
	EXPECT_EQ(entries_of(logs), std::vector<std::string>{"zorva.log"});
	EXPECT_EQ(read_file(logs / "zorva.log"), "line 1\noops\n");
}

TEST_F(RotatedFileLoggerTest, RestartKeepsTheOldLogAsADatedBackup) {
	write_file(logs / "zorva.log", "previous run\n");
	{
		RotatedFileLogger logger("user://logs/../logs//zorva.log", 5);
		log_line(logger, false, "new run\n");
	}
	EXPECT_EQ(entries_of(logs), (std::vector<std::string>{"zorva.log", "zorva2026-01-02T14.03.07.log"}));
	EXPECT_EQ(read_file(logs / "zorva2026-01-02T14.03.07.log"), "previous run\n");
	EXPECT_EQ(read_file(logs / "zorva.log"), "new run\n");
}

TEST_F(RotatedFileLoggerTest, AtMostOneFileMeansNoBackup) {
	for (int max_files : {1, 0, -4}) {
		SCOPED_TRACE(max_files);
		write_file(logs / "zorva.log", "previous run\n");
		{
			RotatedFileLogger logger("user://logs/zorva.log", max_files);
			log_line(logger, false, "new run\n");
		}
		EXPECT_EQ(entries_of(logs), std::vector<std::string>{"zorva.log"});
		EXPECT_EQ(read_file(logs / "zorva.log"), "new run\n");
	}
}

// Only the rotation's own backups count and are pruned, oldest first; anything
// else in the folder that merely shares the base name or extension is left alone.
TEST_F(RotatedFileLoggerTest, PruningRemovesOnlyTheOldestOwnBackups) {
	const std::vector<std::string> own = {"zorva2026-01-01T10.00.00.log", "zorva2026-01-02T10.00.00.log",
										  "zorva2026-01-03T10.00.00.log"};
	const std::vector<std::string> foreign = {"zorva_crash.log",
											  "zorva-2026-01-01.log",
											  "zorva2026-01-01T10.00.00.txt",
											  "other2026-01-01T10.00.00.log",
											  "zorva2026-01-01T10.00.00",
											  "zorvaX.log"};
	for (const std::string &name : own) {
		write_file(logs / name, name);
	}
	for (const std::string &name : foreign) {
		write_file(logs / name, name);
	}
	fs::create_directories(logs / "zorva2025-12-31T10.00.00.log");
	write_file(logs / "zorva.log", "previous run\n");
	pin_time(2026, 1, 4, 9, 0, 0);
	{ RotatedFileLogger logger("user://logs/zorva.log", 3); }

	std::vector<std::string> expected = foreign;
	expected.push_back("zorva.log");
	expected.push_back("zorva2025-12-31T10.00.00.log");
	expected.push_back("zorva2026-01-03T10.00.00.log");
	expected.push_back("zorva2026-01-04T09.00.00.log");
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(entries_of(logs), expected);
}

TEST_F(RotatedFileLoggerTest, PathWithoutExtensionKeepsExtensionlessBackups) {
	const fs::path dir = path_of("plain");
	write_file(dir / "zorva2026-01-01T10.00.00", "oldest");
	write_file(dir / "zorva2026-01-01T09.00.00.log", "not a backup of this log");
	write_file(dir / "zorva", "previous run\n");
	{ RotatedFileLogger logger(host(dir / "zorva"), 2); }
	EXPECT_EQ(entries_of(dir),
			  (std::vector<std::string>{"zorva", "zorva2026-01-01T09.00.00.log", "zorva2026-01-02T14.03.07"}));
	EXPECT_EQ(read_file(dir / "zorva2026-01-02T14.03.07"), "previous run\n");
}

// When no backup can be made, truncating the log would destroy the only copy of
// the previous run: the logger keeps it, appends, and says so once.
TEST_F(RotatedFileLoggerTest, FailedBackupKeepsTheOldLog) {
	write_file(logs / "zorva.log", "previous run\n");
	fs::create_directories(logs / "zorva2026-01-02T14.03.07.log");
	ErrorCapture capture;
	{
		RotatedFileLogger logger("user://logs/zorva.log", 5);
		log_line(logger, false, "new run\n");
	}
	EXPECT_EQ(read_file(logs / "zorva.log"), "previous run\nnew run\n");
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Failed to open 'user://logs/zorva2026-01-02T14.03.07.log'.",
										"Could not back up the log file \"user://logs/zorva.log\"; keeping it and "
										"appending the new log to it."}));
}

TEST_F(RotatedFileLoggerTest, UnopenableLogIsReportedOnceAndDropsLines) {
	fs::create_directories(path_of("blocked/zorva.log"));
	const String path = host(path_of("blocked/zorva.log"));
	ErrorCapture capture;
	RotatedFileLogger logger(path, 1);
	log_line(logger, false, "dropped\n");
	log_line(logger, true, "dropped\n");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"file.is_null()\" is true.");
	EXPECT_EQ(errors[0].message, "Failed to open log file for writing: " + path_of("blocked/zorva.log").string());
}

TEST_F(RotatedFileLoggerTest, LinesReachTheFileWithoutColourSequences) {
	CaptureLogger *console = memnew(CaptureLogger);
	Vector<Logger *> loggers;
	loggers.push_back(console);
	CompositeLogger composite(loggers);
	composite.add_logger(memnew(RotatedFileLogger("user://logs/zorva.log", 5)));
	log_line(composite, false, "\x1b[1mbold\x1b[22m \x1b[38;2;255;0;0mred\x1b[0m\n");
	log_line(composite, true, "%s\n", "\x1b[91merror\x1b[39m");
	EXPECT_EQ(read_file(logs / "zorva.log"), "bold red\nerror\n");
	EXPECT_EQ(console->get_texts(false),
			  std::vector<std::string>{"\x1b[1mbold\x1b[22m \x1b[38;2;255;0;0mred\x1b[0m\n"});
}

TEST_F(RotatedFileLoggerTest, OutputLinesAreFlushedAsTheySwitchSays) {
	EXPECT_TRUE(Logger::is_flush_on_print());
	RotatedFileLogger logger("user://logs/zorva.log", 1);
	log_line(logger, false, "first\n");
	EXPECT_EQ(read_file(logs / "zorva.log"), "first\n");
	Logger::set_flush_on_print(false);
	log_line(logger, false, "second\n");
	log_line(logger, true, "error\n");
	Logger::set_flush_on_print(true);
	EXPECT_EQ(read_file(logs / "zorva.log"), "first\nsecond\nerror\n");
}

TEST_F(RotatedFileLoggerTest, LongLinesAreWrittenWhole) {
	for (size_t length : {510u, 511u, 512u, 513u, 4000u}) {
		SCOPED_TRACE(length);
		const std::string text(length, 'x');
		{
			RotatedFileLogger logger("user://logs/zorva.log", 1);
			log_line(logger, false, "%s|%s\n", text.c_str(), "end");
		}
		EXPECT_EQ(read_file(logs / "zorva.log"), text + "|end\n");
	}
}

TEST_F(RotatedFileLoggerTest, ErrorReportsAndSwitches) {
	const bool previous_stdout = print_to_stdout;
	const bool previous_errors = print_error_messages;
	{
		RotatedFileLogger logger("user://logs/zorva.log", 1);
		logger.log_error("f", "a.cpp", 2, "err", "msg", false, ERROR_TYPE_WARNING, {});
		logger.log_error("g", "b.cpp", 3, "err", "", false, ERROR_TYPE_ERROR, {});
		EXPECT_EQ(read_file(logs / "zorva.log"), "WARNING: msg\n   at: f (a.cpp:2)\nERROR: err\n   at: g (b.cpp:3)\n");
		print_to_stdout = false;
		log_line(logger, false, "hidden\n");
		log_line(logger, true, "shown\n");
		print_to_stdout = true;
		print_error_messages = false;
		log_line(logger, true, "hidden\n");
		logger.log_error("f", "a.cpp", 4, "hidden", nullptr, false, ERROR_TYPE_ERROR, {});
		print_error_messages = previous_errors;
		print_to_stdout = previous_stdout;
	}
	EXPECT_EQ(read_file(logs / "zorva.log"),
			  "WARNING: msg\n   at: f (a.cpp:2)\nERROR: err\n   at: g (b.cpp:3)\nshown\n");
}

TEST(RotatedFileLogger, StripsAnsiSequences) {
	struct Case {
		const char *text;
		const char *expected;
	};
	const Case cases[] = {
			{"plain", "plain"},		{"\x1b[1mbold\x1b[22m", "bold"},
			{"a\x1b[0mb", "ab"},	{"\x1b[38;5;218;48;5;218mpink", "pink"},
			{"\x1b[1;m", ""},		{"\x1b[", "\x1b["},
			{"\x1b[12", "\x1b[12"}, {"\x1b[1 m", "\x1b[1 m"},
			{"\x1bX", "\x1bX"},		{"\x1b\x1b[2Kx", "\x1bx"},
			{"[1m", "[1m"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(RotatedFileLogger::strip_ansi_sequences(String::from_utf8(c.text)), String::from_utf8(c.expected));
	}
}

} // namespace test_rotated_file_logger_local
