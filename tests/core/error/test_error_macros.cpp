#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/string/ustring.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace test_error_macros_local {

// Each check below sits in a named function so the reported function name is known.

void fail_cond(int p_value) {
	ERR_FAIL_COND(p_value < 0);
}

int fail_cond_v(int p_value) {
	ERR_FAIL_COND_V(p_value < 0, -1);
	return p_value;
}

Error fail_cond_v_msg(int p_value) {
	ERR_FAIL_COND_V_MSG(p_value < 0, ERR_INVALID_PARAMETER, String("Value ") + itos(p_value) + " is negative.");
	return OK;
}

void fail_null(const int *p_ptr) {
	ERR_FAIL_NULL(p_ptr);
}

int fail_null_v_msg(const int *p_ptr) {
	ERR_FAIL_NULL_V_MSG(p_ptr, 0, "No pointer.");
	return *p_ptr;
}

int fail_index_v(int p_index, int p_size) {
	ERR_FAIL_INDEX_V(p_index, p_size, -1);
	return p_index;
}

void fail_index_msg(int64_t p_index) {
	const int64_t size = 3;
	ERR_FAIL_INDEX_MSG(p_index, size, String("Bad index."));
}

bool fail_unsigned_index_v(uint32_t p_index) {
	const uint32_t count = 2;
	ERR_FAIL_UNSIGNED_INDEX_V(p_index, count, false);
	return true;
}

int fail_v() {
	int list = 7;
	ERR_FAIL_V(list);
}

void fail_msg() {
	ERR_FAIL_MSG("Cannot do that.");
}

// Visits 0..3, skipping 1 with a report; returns the sum of the visited values.
int continue_loop() {
	int sum = 0;
	for (int i = 0; i < 4; i++) {
		ERR_CONTINUE(i == 1);
		sum += i;
	}
	return sum;
}

// Visits 0..3, leaving at 2 with a report; returns the sum of the visited values.
int break_loop() {
	int sum = 0;
	for (int i = 0; i < 4; i++) {
		ERR_BREAK_MSG(i == 2, "Stopped.");
		sum += i;
	}
	return sum;
}

void print_error_text() {
	ERR_PRINT("Plain error.");
}

void print_warning_string() {
	WARN_PRINT(String("Plain warning."));
}

void print_once() {
	ERR_PRINT_ONCE("Only once.");
}

void warn_verbose() {
	WARN_VERBOSE("Verbose warning.");
}

struct MacroCase {
	const char *name;
	std::function<void()> run;
	const char *function;
	const char *error;
	const char *message;
	ErrorType type;
};

TEST(ErrorMacros, ChecksReportTheirExactTexts) {
	const MacroCase cases[] = {
			{"cond", [] { fail_cond(-1); }, "fail_cond", "Condition \"p_value < 0\" is true.", "", ERROR_TYPE_ERROR},
			{"cond_v", [] { fail_cond_v(-1); }, "fail_cond_v", "Condition \"p_value < 0\" is true. Returning: -1", "",
			 ERROR_TYPE_ERROR},
			{"cond_v_msg", [] { fail_cond_v_msg(-4); }, "fail_cond_v_msg",
			 "Condition \"p_value < 0\" is true. Returning: ERR_INVALID_PARAMETER", "Value -4 is negative.",
			 ERROR_TYPE_ERROR},
			{"null", [] { fail_null(nullptr); }, "fail_null", "Parameter \"p_ptr\" is null.", "", ERROR_TYPE_ERROR},
			{"null_v_msg", [] { fail_null_v_msg(nullptr); }, "fail_null_v_msg", "Parameter \"p_ptr\" is null.",
			 "No pointer.", ERROR_TYPE_ERROR},
			{"index_v", [] { fail_index_v(5, 3); }, "fail_index_v", "Index p_index = 5 is out of bounds (p_size = 3).",
			 "", ERROR_TYPE_ERROR},
			{"index_negative", [] { fail_index_v(-1, 3); }, "fail_index_v",
			 "Index p_index = -1 is out of bounds (p_size = 3).", "", ERROR_TYPE_ERROR},
			{"index_msg", [] { fail_index_msg(3); }, "fail_index_msg", "Index p_index = 3 is out of bounds (size = 3).",
			 "Bad index.", ERROR_TYPE_ERROR},
			{"unsigned_index", [] { fail_unsigned_index_v(2); }, "fail_unsigned_index_v",
			 "Index p_index = 2 is out of bounds (count = 2).", "", ERROR_TYPE_ERROR},
			{"fail_v", [] { fail_v(); }, "fail_v", "Method/function failed. Returning: list", "", ERROR_TYPE_ERROR},
			{"fail_msg", [] { fail_msg(); }, "fail_msg", "Method/function failed.", "Cannot do that.",
			 ERROR_TYPE_ERROR},
			{"continue", [] { EXPECT_EQ(continue_loop(), 0 + 2 + 3); }, "continue_loop",
			 "Condition \"i == 1\" is true. Continuing.", "", ERROR_TYPE_ERROR},
			{"break", [] { EXPECT_EQ(break_loop(), 0 + 1); }, "break_loop", "Condition \"i == 2\" is true. Breaking.",
			 "Stopped.", ERROR_TYPE_ERROR},
			{"print", [] { print_error_text(); }, "print_error_text", "Plain error.", "", ERROR_TYPE_ERROR},
			{"warn_string", [] { print_warning_string(); }, "print_warning_string", "Plain warning.", "",
			 ERROR_TYPE_WARNING},
	};
	for (const MacroCase &c : cases) {
		SCOPED_TRACE(c.name);
		ErrorCapture capture;
		c.run();
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].function, c.function);
		EXPECT_EQ(errors[0].file, __FILE__);
		EXPECT_EQ(errors[0].error, c.error);
		EXPECT_EQ(errors[0].message, c.message);
		EXPECT_EQ(errors[0].type, c.type);
		EXPECT_FALSE(errors[0].editor_notify);
	}
}

TEST(ErrorMacros, PassingChecksReportNothingAndReturnNormally) {
	ErrorCapture capture;
	const int value = 4;
	fail_cond(0);
	EXPECT_EQ(fail_cond_v(2), 2);
	EXPECT_EQ(fail_cond_v_msg(0), OK);
	fail_null(&value);
	EXPECT_EQ(fail_null_v_msg(&value), 4);
	EXPECT_EQ(fail_index_v(0, 3), 0);
	EXPECT_EQ(fail_index_v(2, 3), 2);
	EXPECT_TRUE(fail_unsigned_index_v(1));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(ErrorMacros, ReportsTheLineOfTheCheck) {
	ErrorCapture capture;
	const int line = __LINE__ + 1;
	ERR_PRINT("Here.");
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].line, line);
}

TEST(ErrorMacros, PrintOnceReportsOnlyTheFirstTime) {
	ErrorCapture capture;
	print_once();
	print_once();
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Only once."});
}

TEST(ErrorMacros, VerboseWarningNeedsVerboseOutput) {
	CaptureOS os;
	ErrorCapture capture;
	warn_verbose();
	EXPECT_TRUE(capture.get_errors().empty());
	os.set_stdout_verbose(true);
	warn_verbose();
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Verbose warning.");
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
}

TEST(ErrorMacros, ErrorCodesKeepTheirValues) {
	EXPECT_EQ(OK, 0);
	EXPECT_EQ(ERR_UNAVAILABLE, 2);
	EXPECT_EQ(ERR_UNCONFIGURED, 3);
	EXPECT_EQ(ERR_OUT_OF_MEMORY, 6);
	EXPECT_EQ(ERR_FILE_EOF, 18);
	EXPECT_EQ(ERR_CANT_OPEN, 19);
	EXPECT_EQ(ERR_ALREADY_IN_USE, 22);
	EXPECT_EQ(ERR_CANT_ACQUIRE_RESOURCE, 28);
	EXPECT_EQ(ERR_INVALID_DATA, 30);
	EXPECT_EQ(ERR_METHOD_NOT_FOUND, 37);
	EXPECT_EQ(ERR_PARSE_ERROR, 43);
	EXPECT_EQ(ERR_BUSY, 44);
	EXPECT_EQ(ERR_BUG, 47);
	EXPECT_EQ(ERR_PRINTER_ON_FIRE, 48);
}

// Fatal checks print, flush and stop the process.

int crash_cond(int p_value) {
	CRASH_COND(p_value == 3);
	return p_value;
}

int crash_bad_index(int64_t p_index) {
	const int64_t size = 3;
	CRASH_BAD_INDEX(p_index, size);
	return int(p_index);
}

void crash_now_msg() {
	CRASH_NOW_MSG(String("Broken invariant."));
}

class ErrorMacrosDeathTest : public testing::Test {
protected:
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ErrorMacrosDeathTest, FatalChecksStopTheProcess) {
	EXPECT_DEATH(crash_cond(3), "ERROR: FATAL: Condition \"p_value == 3\" is true\\.");
	EXPECT_DEATH(crash_bad_index(5), "ERROR: FATAL: Index p_index = 5 is out of bounds \\(size = 3\\)\\.");
	EXPECT_DEATH(crash_bad_index(-2), "FATAL: Index p_index = -2 is out of bounds");
	EXPECT_DEATH(crash_now_msg(), "ERROR: Broken invariant\\.\n   at: crash_now_msg");
	EXPECT_EQ(crash_cond(2), 2);
	EXPECT_EQ(crash_bad_index(2), 2);
}

// The core printer: where a report goes and what it shows.

// A handler that appends its tag to a shared log of calls.
struct TaggedHandler {
	ErrorHandlerRecord record;
	std::string tag;
	std::vector<std::string> *calls;

	TaggedHandler(const char *p_tag, std::vector<std::string> *p_calls) : tag(p_tag), calls(p_calls) {
		record.errfunc = [](void *p_self, const char *, const char *, int, const char *, const char *, bool,
							ErrorType) {
			TaggedHandler *self = static_cast<TaggedHandler *>(p_self);
			self->calls->push_back(self->tag);
		};
		record.userdata = this;
	}
};

TEST(ErrorPrinter, BeforePrintingReadyWritesStraightToStandardError) {
	struct Case {
		const char *function;
		const char *file;
		const char *error;
		const char *message;
		ErrorType type;
		const char *expected;
	};
	const Case cases[] = {
			{"f", "a.cpp", "err", nullptr, ERROR_TYPE_ERROR, "ERROR: err\n   at: f (a.cpp:12)\n"},
			{"f", "a.cpp", "err", "", ERROR_TYPE_WARNING, "WARNING: err\n   at: f (a.cpp:12)\n"},
			{"f", "a.cpp", "err", "msg", ERROR_TYPE_SCRIPT, "SCRIPT ERROR: msg\n   at: f (a.cpp:12)\n"},
			{"f", "a.cpp", "err", nullptr, ERROR_TYPE_SHADER, "SHADER ERROR: err\n   at: f (a.cpp:12)\n"},
			{"f", "a.cpp", "err", nullptr, ErrorType(4), "UNKNOWN ERROR: err\n   at: f (a.cpp:12)\n"},
			{"f", "a.cpp", "err", nullptr, ErrorType(-1), "UNKNOWN ERROR: err\n   at: f (a.cpp:12)\n"},
			{nullptr, "a.cpp", "err", nullptr, ERROR_TYPE_ERROR, "ERROR: err\n"},
			{"f", nullptr, "err", nullptr, ERROR_TYPE_ERROR, "ERROR: err\n"},
	};
	std::vector<std::string> calls;
	TaggedHandler handler("h", &calls);
	add_error_handler(&handler.record);
	PrintingReadyScope not_ready(false);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.expected);
		testing::internal::CaptureStderr();
		err_print_error_with_message(c.function, c.file, 12, c.error, c.message, false, c.type);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
	}
	remove_error_handler(&handler.record);
	EXPECT_TRUE(calls.empty());
}

TEST(ErrorPrinter, LoggerShowsTheMessageAndReceivesBothTexts) {
	struct Case {
		const char *message;
		const char *shown;
	};
	const Case cases[] = {{nullptr, "err"}, {"", "err"}, {"msg", "msg"}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.shown);
		CaptureOS os;
		ErrorCapture capture;
		err_print_error_with_message("f", "a.cpp", 7, "err", c.message, true, ERROR_TYPE_WARNING);
		EXPECT_EQ(os.logger->get_texts(true),
				  (std::vector<std::string>{std::string("WARNING: ") + c.shown + "\n", "   at: f (a.cpp:7)\n"}));
		ASSERT_EQ(os.logger->get_reports().size(), 1u);
		EXPECT_EQ(os.logger->get_reports()[0].code, "err");
		EXPECT_EQ(os.logger->get_reports()[0].rationale, c.message ? c.message : "");
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, "err");
		EXPECT_EQ(capture.get_errors()[0].message, c.message ? c.message : "");
		EXPECT_TRUE(capture.get_errors()[0].editor_notify);
	}
}

TEST(ErrorPrinter, DisabledStandardErrorSkipsTheLoggerButNotTheHandlers) {
	CaptureOS os;
	os.set_stderr_enabled(false);
	ErrorCapture capture;
	ERR_PRINT("Quiet.");
	EXPECT_TRUE(os.logger->get_lines().empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Quiet."});
}

TEST(ErrorPrinter, WithoutOsWritesToStandardErrorAndCallsHandlers) {
	ErrorCapture capture(false);
	testing::internal::CaptureStderr();
	err_print_error("f", "a.cpp", 3, "No OS.");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: No OS.\n   at: f (a.cpp:3)\n");
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"No OS."});
}

TEST(ErrorPrinter, HandlersRunMostRecentFirstAndAreLinkedOnce) {
	PrintingReadyScope ready(true);
	std::vector<std::string> calls;
	TaggedHandler a("A", &calls);
	TaggedHandler b("B", &calls);
	TaggedHandler never_added("N", &calls);
	add_error_handler(&a.record);
	add_error_handler(&b.record);
	add_error_handler(&b.record);
	remove_error_handler(&never_added.record);
	testing::internal::CaptureStderr();
	err_print_error("f", "a.cpp", 1, "x");
	remove_error_handler(&b.record);
	err_print_error("f", "a.cpp", 1, "y");
	remove_error_handler(&a.record);
	err_print_error("f", "a.cpp", 1, "z");
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "A"}));
}

TEST(ErrorPrinter, ReportFromInsideAHandlerGoesStraightToStandardError) {
	CaptureOS os;
	ErrorCapture capture;
	int calls = 0;
	ErrorHandlerRecord reporting;
	reporting.userdata = &calls;
	reporting.errfunc = [](void *p_calls, const char *, const char *, int, const char *, const char *, bool,
						   ErrorType) {
		++*static_cast<int *>(p_calls);
		err_print_error("inner_function", "inner.cpp", 9, "Inner.");
	};
	add_error_handler(&reporting);
	testing::internal::CaptureStderr();
	err_print_error("outer_function", "outer.cpp", 4, "Outer.");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "While attempting to print an error, another error was printed:\n"
													  "ERROR: Inner.\n   at: inner_function (inner.cpp:9)\n");
	remove_error_handler(&reporting);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Outer."});
	ASSERT_EQ(os.logger->get_reports().size(), 1u);

	err_print_error("after", "after.cpp", 1, "After.");
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Outer.", "After."}));
}

TEST(ErrorPrinter, IndexPrinterBuildsItsText) {
	ErrorCapture capture;
	err_print_index_error("f", "a.cpp", 1, 5, 3, "p_index", "size()", "", false, true);
	err_print_index_error("f", "a.cpp", 1, -7, 0, "i", "count");
	err_print_index_error_with_string_message("f", "a.cpp", 1, 9, 2, "i", "n", String("Why."));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "FATAL: Index p_index = 5 is out of bounds (size() = 3).");
	EXPECT_EQ(errors[1].error, "Index i = -7 is out of bounds (count = 0).");
	EXPECT_EQ(errors[2].error, "Index i = 9 is out of bounds (n = 2).");
	EXPECT_EQ(errors[2].message, "Why.");
	for (const CapturedError &error : errors) {
		EXPECT_EQ(error.type, ERROR_TYPE_ERROR);
		EXPECT_FALSE(error.editor_notify);
	}
}

TEST(ErrorPrinter, StringFormsPassUtf8) {
	ErrorCapture capture;
	const String text = String::from_utf8("caf\xC3\xA9 \xE2\x82\xAC");
	err_print_error_string("f", "a.cpp", 1, text);
	err_print_error_with_string_message("f", "a.cpp", 1, "err", text);
	err_print_error_strings("f", "a.cpp", 1, text, String());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "caf\xC3\xA9 \xE2\x82\xAC");
	EXPECT_EQ(errors[1].message, "caf\xC3\xA9 \xE2\x82\xAC");
	EXPECT_EQ(errors[2].error, "caf\xC3\xA9 \xE2\x82\xAC");
	EXPECT_EQ(errors[2].message, "");
}

TEST(ErrorPrinterConcurrency, ReportsFromManyThreadsAllReachTheHandlers) {
	constexpr int THREADS = 4;
	constexpr int REPORTS = 200;
	CaptureOS os;
	ErrorCapture capture;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([] {
			for (int i = 0; i < REPORTS; i++) {
				ERR_PRINT("Threaded.");
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(capture.get_errors().size(), size_t(THREADS * REPORTS));
	EXPECT_EQ(os.logger->get_reports().size(), size_t(THREADS * REPORTS));
}

} // namespace test_error_macros_local
