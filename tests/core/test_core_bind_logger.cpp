#include "core/core_bind_logger.h"

#include "core/object/script_backtrace.h"
#include "core/string/print_string.h"
#include "core/variant/typed_array.h"
#include "tests/support/core_bind_test_os.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_core_bind_logger_local {

struct ReceivedMessage {
	std::string text;
	bool error = false;
};

struct ReceivedError {
	std::string function;
	std::string file;
	int line = 0;
	std::string code;
	std::string rationale;
	CoreBind::Logger::ErrorType type = CoreBind::Logger::ERROR_TYPE_ERROR;
	int64_t backtraces = -1;
};

// A logger written in C++ the way a script would override the two methods.
class RecordingLogger : public CoreBind::Logger {
	ZVCLASS(RecordingLogger, CoreBind::Logger);

public:
	mutable std::mutex mutex;
	std::vector<ReceivedMessage> messages;
	std::vector<ReceivedError> errors;
	// Prints from inside the override, to show that nested output does not recurse.
	bool print_inside = false;

	void deliver_message(const String &p_message, bool p_error) override {
		{
			std::lock_guard<std::mutex> lock(mutex);
			messages.push_back({p_message.utf8().get_data(), p_error});
		}
		if (print_inside) {
			print_line("nested");
		}
	}
	void deliver_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					   const char *p_rationale, bool, ErrorType p_type,
					   const TypedArray<ScriptBacktrace> &p_backtraces) override {
		std::lock_guard<std::mutex> lock(mutex);
		errors.push_back({p_function, p_file, p_line, p_code, p_rationale, p_type, p_backtraces.size()});
	}
	size_t message_count() const {
		std::lock_guard<std::mutex> lock(mutex);
		return messages.size();
	}
};

class CoreBindLoggerTest : public testing::Test {
protected:
	PrintingReadyScope ready{true};
	CoreBindOSScope scope;
	Ref<RecordingLogger> logger{memnew(RecordingLogger)};

	void SetUp() override { scope.os->add_logger(logger); }
};

TEST_F(CoreBindLoggerTest, PrintedLinesArriveWithTheirStream) {
	const struct {
		void (*print)(const String &);
		const char *text;
		bool error;
	} cases[] = {
			{print_line, "hello", false},
			{print_error, "trouble", true},
			{print_line, "", false},
	};
	for (const auto &c : cases) {
		logger->messages.clear();
		c.print(c.text);
		ASSERT_EQ(logger->messages.size(), 1u) << c.text;
		EXPECT_EQ(logger->messages[0].text, std::string(c.text) + "\n");
		EXPECT_EQ(logger->messages[0].error, c.error);
	}
}

TEST_F(CoreBindLoggerTest, PrintSwitchesSilenceTheirSide) {
	print_to_stdout = false;
	print_line("muted");
	print_error("heard");
	print_to_stdout = true;
	print_error_messages = false;
	print_error("muted");
	ERR_PRINT("muted report");
	print_error_messages = true;
	ASSERT_EQ(logger->messages.size(), 1u);
	EXPECT_EQ(logger->messages[0].text, "heard\n");
	EXPECT_TRUE(logger->errors.empty());
}

TEST_F(CoreBindLoggerTest, ErrorReportsCarryTheirOrigin) {
	const int error_line = __LINE__ + 1;
	ERR_PRINT("plain report");
	WARN_PRINT("a warning");
	const auto failing = [](int p_value) -> int {
		ERR_FAIL_COND_V_MSG(p_value < 0, -1, "Negative.");
		return p_value;
	};
	failing(-1);
	ASSERT_EQ(logger->errors.size(), 3u);
	EXPECT_EQ(logger->errors[0].line, error_line);
	EXPECT_NE(logger->errors[0].file.find("test_core_bind_logger.cpp"), std::string::npos);
	EXPECT_EQ(logger->errors[0].code, "plain report");
	EXPECT_EQ(logger->errors[0].rationale, "");
	EXPECT_EQ(logger->errors[0].type, CoreBind::Logger::ERROR_TYPE_ERROR);
	EXPECT_EQ(logger->errors[1].type, CoreBind::Logger::ERROR_TYPE_WARNING);
	EXPECT_EQ(logger->errors[2].code, "Condition \"p_value < 0\" is true. Returning: -1");
	EXPECT_EQ(logger->errors[2].rationale, "Negative.");
	EXPECT_EQ(logger->errors[2].backtraces, 0);
}

TEST_F(CoreBindLoggerTest, LongMessagesArriveWhole) {
	const String text = String("x").repeat(5000) + String::from_utf8("é");
	print_line(text);
	ASSERT_EQ(logger->messages.size(), 1u);
	EXPECT_EQ(String::from_utf8(logger->messages[0].text.c_str()), text + "\n");
}

TEST_F(CoreBindLoggerTest, NestedPrintReachesNoLogger) {
	logger->print_inside = true;
	print_line("outer");
	ASSERT_EQ(logger->messages.size(), 1u);
	EXPECT_EQ(logger->messages[0].text, "outer\n");
}

TEST_F(CoreBindLoggerTest, LoggersReceiveInTheOrderAdded) {
	Ref<RecordingLogger> second(memnew(RecordingLogger));
	Ref<RecordingLogger> third(memnew(RecordingLogger));
	scope.os->add_logger(second);
	scope.os->add_logger(third);
	scope.os->remove_logger(second);
	const Vector<Ref<CoreBind::Logger>> loggers = scope.os->get_loggers();
	ASSERT_EQ(loggers.size(), 2);
	EXPECT_EQ(loggers[0], Ref<CoreBind::Logger>(logger));
	EXPECT_EQ(loggers[1], Ref<CoreBind::Logger>(third));
	print_line("both");
	EXPECT_EQ(logger->messages.size(), 1u);
	EXPECT_EQ(third->messages.size(), 1u);
	EXPECT_TRUE(second->messages.empty());
}

TEST_F(CoreBindLoggerTest, MisuseIsReportedAndChangesNothing) {
	ErrorCapture capture;
	scope.os->add_logger(logger);
	scope.os->add_logger(Ref<CoreBind::Logger>());
	scope.os->remove_logger(Ref<CoreBind::Logger>(memnew(RecordingLogger)));
	scope.os->remove_logger(Ref<CoreBind::Logger>());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Could not add logger, as it has already been added.", "Required object \"rp_logger\" is null.",
					  "Could not remove logger, as it hasn't been added.", "Required object \"rp_logger\" is null."}));
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"logger_bind->loggers.find(p_logger) != -1\" is true.");
	EXPECT_EQ(scope.os->get_loggers().size(), 1);
}

TEST(CoreBindLoggerNoBindTest, RemovingBeforeAnyAddReports) {
	CoreBindOSScope scope;
	ErrorCapture capture;
	scope.os->remove_logger(Ref<CoreBind::Logger>(memnew(RecordingLogger)));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"!logger_bind || logger_bind->loggers.find(p_logger) == -1\" is true.");
}

TEST(CoreBindLoggerConcurrency, LoggersChangeWhileOtherThreadsPrint) {
	PrintingReadyScope ready(true);
	CoreBindOSScope scope;
	Ref<RecordingLogger> steady(memnew(RecordingLogger));
	scope.os->add_logger(steady);
	constexpr int LINES = 200;
	std::vector<std::thread> printers;
	for (int t = 0; t < 3; t++) {
		printers.emplace_back([] {
			for (int i = 0; i < LINES; i++) {
				print_line("line");
			}
		});
	}
	for (int i = 0; i < 100; i++) {
		Ref<RecordingLogger> passing(memnew(RecordingLogger));
		scope.os->add_logger(passing);
		scope.os->remove_logger(passing);
	}
	for (std::thread &printer : printers) {
		printer.join();
	}
	EXPECT_EQ(steady->message_count(), size_t(3 * LINES));
}

} // namespace test_core_bind_logger_local
