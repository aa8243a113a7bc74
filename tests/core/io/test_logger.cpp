#include "core/io/logger.h"

#include "core/object/script_backtrace.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "tests/support/capture_logger.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_logger_local {

void log_line(Logger &p_logger, bool p_err, const char *p_format, ...) __attribute__((format(printf, 3, 4)));

void log_line(Logger &p_logger, bool p_err, const char *p_format, ...) {
	va_list list;
	va_start(list, p_format);
	p_logger.log_formatted(p_format, list, p_err);
	va_end(list);
}

TEST(Logger, CompositeForwardsToEveryLoggerInOrder) {
	CaptureLogger *first = memnew(CaptureLogger);
	CaptureLogger *second = memnew(CaptureLogger);
	Vector<Logger *> loggers;
	loggers.push_back(first);
	CompositeLogger composite(loggers);
	composite.add_logger(second);

	log_line(composite, false, "%s=%d\n", "a", 1);
	log_line(composite, true, "%s\n", "oops");
	composite.log_error("f", "a.cpp", 2, "err", "msg", false, ERROR_TYPE_ERROR, {});

	for (const CaptureLogger *logger : {first, second}) {
		EXPECT_EQ(logger->get_texts(false), std::vector<std::string>{"a=1\n"});
		EXPECT_EQ(logger->get_texts(true),
				  (std::vector<std::string>{"oops\n", "ERROR: msg\n", "   at: f (a.cpp:2)\n"}));
	}
}

TEST(Logger, SwitchesDecideWhatIsLogged) {
	const bool previous_stdout = print_to_stdout;
	const bool previous_errors = print_error_messages;
	CaptureLogger *capture = memnew(CaptureLogger);
	Vector<Logger *> loggers;
	loggers.push_back(capture);
	CompositeLogger composite(loggers);

	print_to_stdout = false;
	log_line(composite, false, "hidden\n");
	log_line(composite, true, "shown\n");
	print_to_stdout = true;
	print_error_messages = false;
	log_line(composite, true, "hidden\n");
	composite.log_error("f", "a.cpp", 1, "hidden", nullptr, false, ERROR_TYPE_ERROR, {});
	capture->log_formatted_error("hidden\n");
	print_error_messages = previous_errors;
	print_to_stdout = previous_stdout;

	EXPECT_TRUE(capture->get_reports().empty());
	EXPECT_EQ(capture->get_texts(true), std::vector<std::string>{"shown\n"});
	EXPECT_TRUE(capture->get_texts(false).empty());
}

// Script backtraces follow the "   at:" line, indented by 3 and their frames by 4
// more; a backtrace without frames prints nothing.
TEST(Logger, ErrorsCarryTheScriptBacktracesWithFrames) {
	CaptureLogger logger;
	Vector<ScriptBacktrace::StackFrame> frames;
	frames.push_back({"ready", "main.src", 12});
	frames.push_back({"process", "", 0});
	Vector<Ref<ScriptBacktrace>> backtraces;
	backtraces.push_back(Ref<ScriptBacktrace>(memnew(ScriptBacktrace("Sample", frames))));
	backtraces.push_back(Ref<ScriptBacktrace>(memnew(ScriptBacktrace("Empty", {}))));
	logger.log_error("f", "a.cpp", 2, "err", "", false, ERROR_TYPE_SCRIPT, backtraces);
	EXPECT_EQ(logger.get_texts(true), (std::vector<std::string>{"SCRIPT ERROR: err\n", "   at: f (a.cpp:2)\n",
																"   Sample backtrace (most recent call first):\n"
																"       [0] ready (main.src:12)\n"
																"       [1] process\n"}));
}

TEST(Logger, StdLoggerWritesToTheStandardStreams) {
	StdLogger logger;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	log_line(logger, false, "out %d\n", 1);
	log_line(logger, true, "err %d\n", 2);
	logger.log_error("f", "a.cpp", 3, "code", "", false, ERROR_TYPE_SHADER, {});
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "out 1\n");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "err 2\nSHADER ERROR: code\n   at: f (a.cpp:3)\n");
}

TEST(Logger, OsAddsLoggersAfterItsOwn) {
	CaptureOS os;
	CaptureLogger *added = memnew(CaptureLogger);
	os.add_logger(added);
	os.print("%s\n", "both");
	EXPECT_EQ(os.logger->get_texts(false), std::vector<std::string>{"both\n"});
	EXPECT_EQ(added->get_texts(false), std::vector<std::string>{"both\n"});
	EXPECT_EQ(OS::get_singleton(), &os);
}

} // namespace test_logger_local
