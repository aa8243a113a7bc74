#include "core/string/print_string.h"

#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_print_string_local {

const std::string ESC = "\x1b";

// Sets the two print switches for one test and restores them afterwards.
class PrintSwitchScope {
	const bool previous_stdout;
	const bool previous_errors;

public:
	PrintSwitchScope(bool p_stdout, bool p_errors)
		: previous_stdout(print_to_stdout), previous_errors(print_error_messages) {
		print_to_stdout = p_stdout;
		print_error_messages = p_errors;
	}
	~PrintSwitchScope() {
		print_to_stdout = previous_stdout;
		print_error_messages = previous_errors;
	}
};

// A print handler that appends its tag to a shared log of calls.
struct TaggedPrintHandler {
	PrintHandlerRecord record;
	std::string tag;
	std::vector<std::string> *calls;

	TaggedPrintHandler(const char *p_tag, std::vector<std::string> *p_calls) : tag(p_tag), calls(p_calls) {
		record.printfunc = [](void *p_self, const String &p_string, bool, bool) {
			TaggedPrintHandler *self = static_cast<TaggedPrintHandler *>(p_self);
			self->calls->push_back(self->tag + ":" + p_string.utf8().get_data());
		};
		record.userdata = this;
	}
};

TEST(PrintString, LinesGoToTheLoggerThenToTheHandlers) {
	CaptureOS os;
	ErrorCapture capture;
	print_line("out");
	print_error("err");
	print_line_rich("[b]rich[/b]");
	EXPECT_EQ(os.logger->get_texts(false),
			  (std::vector<std::string>{"out\n", ESC + "[1mrich" + ESC + "[22m" + ESC + "[0m\n"}));
	EXPECT_EQ(os.logger->get_texts(true), std::vector<std::string>{"err\n"});
	const std::vector<CapturedPrint> prints = capture.get_prints();
	ASSERT_EQ(prints.size(), 3u);
	EXPECT_EQ(prints[0].text, "out");
	EXPECT_FALSE(prints[0].error);
	EXPECT_FALSE(prints[0].rich);
	EXPECT_EQ(prints[1].text, "err");
	EXPECT_TRUE(prints[1].error);
	EXPECT_FALSE(prints[1].rich);
	EXPECT_EQ(prints[2].text, "[b]rich[/b]");
	EXPECT_FALSE(prints[2].error);
	EXPECT_TRUE(prints[2].rich);
}

TEST(PrintString, SwitchesSilenceTheirSide) {
	CaptureOS os;
	ErrorCapture capture;
	{
		PrintSwitchScope no_stdout(false, true);
		print_line("a");
		print_line_rich("b");
		print_error("c");
	}
	{
		PrintSwitchScope no_errors(true, false);
		print_error("d");
	}
	EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{"c"});
	EXPECT_EQ(os.logger->get_texts(true), std::vector<std::string>{"c\n"});
	EXPECT_TRUE(os.logger->get_texts(false).empty());
}

TEST(PrintString, OsStreamSwitchesOnlySilenceTheLogger) {
	CaptureOS os;
	os.set_stdout_enabled(false);
	os.set_stderr_enabled(false);
	ErrorCapture capture;
	print_line("a");
	print_error("b");
	EXPECT_TRUE(os.logger->get_lines().empty());
	EXPECT_EQ(capture.get_printed_texts(), (std::vector<std::string>{"a", "b"}));
}

TEST(PrintString, BeforePrintingReadyBothSidesWriteToStandardOutput) {
	PrintingReadyScope not_ready(false);
	CaptureOS os;
	std::vector<std::string> calls;
	TaggedPrintHandler handler("h", &calls);
	add_print_handler(&handler.record);
	testing::internal::CaptureStdout();
	print_line("one");
	print_error("two");
	print_line_rich("[i]three");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\ntwo\n" + ESC + "[3mthree" + ESC + "[0m\n");
	remove_print_handler(&handler.record);
	EXPECT_TRUE(calls.empty());
	EXPECT_TRUE(os.logger->get_lines().empty());
}

TEST(PrintString, HandlersRunMostRecentFirst) {
	ErrorCapture capture;
	std::vector<std::string> calls;
	TaggedPrintHandler a("A", &calls);
	TaggedPrintHandler b("B", &calls);
	add_print_handler(&a.record);
	add_print_handler(&b.record);
	testing::internal::CaptureStdout();
	print_line("x");
	remove_print_handler(&b.record);
	print_line("y");
	remove_print_handler(&a.record);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(calls, (std::vector<std::string>{"B:x", "A:x", "A:y"}));
}

// Print handlers follow the error handlers' rule: a record is linked once, and
// adding it again moves it to the head.
TEST(PrintString, AHandlerAddedTwiceIsCalledOnce) {
	ErrorCapture capture;
	std::vector<std::string> calls;
	TaggedPrintHandler a("A", &calls);
	TaggedPrintHandler b("B", &calls);
	add_print_handler(&a.record);
	add_print_handler(&b.record);
	add_print_handler(&a.record);
	testing::internal::CaptureStdout();
	print_line("x");
	remove_print_handler(&a.record);
	print_line("y");
	remove_print_handler(&b.record);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(calls, (std::vector<std::string>{"A:x", "B:x", "B:y"}));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(PrintString, RemovingAnUnregisteredHandlerIsReported) {
	ErrorCapture capture;
	PrintHandlerRecord never_added;
	testing::internal::CaptureStderr();
	remove_print_handler(&never_added);
	testing::internal::GetCapturedStderr();
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].function, "remove_print_handler");
	EXPECT_EQ(errors[0].error, "Parameter \"l\" is null.");
}

TEST(PrintString, PrintingFromInsideAHandlerGoesStraightToTheStream) {
	CaptureOS os;
	ErrorCapture capture;
	PrintHandlerRecord echo;
	echo.printfunc = [](void *, const String &p_string, bool p_error, bool) {
		if (p_error) {
			print_error("inner " + p_string);
		} else {
			print_line("inner " + p_string);
		}
	};
	add_print_handler(&echo);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line("out");
	print_error("err");
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	remove_print_handler(&echo);
	EXPECT_EQ(out, "While attempting to print an error, another error was printed:\ninner out\n");
	EXPECT_EQ(err, "While attempting to print an error, another error was printed:\ninner err\n");
	EXPECT_EQ(capture.get_printed_texts(), (std::vector<std::string>{"out", "err"}));
	EXPECT_EQ(os.logger->get_texts(false), std::vector<std::string>{"out\n"});
}

TEST(PrintString, RichTextBecomesTerminalSequences) {
	struct Case {
		const char *markup;
		std::string expected;
	};
	const Case cases[] = {
			{"[b]bold[/b] [color=red]x[/color]", ESC + "[1mbold" + ESC + "[22m " + ESC + "[91mx" + ESC + "[39m"},
			{"a[other]b", "a[other]b"},
			{"a[b", "a[b"},
			{"[[b]]", "[" + ESC + "[1m]"},
			{"", ""},
			{"[b ]x[url=http://a]y[/url]", "[b ]x[url=http://a]y"},
			{"[i]i[/i][u]u[/u][s]s[/s][code]c[/code]", ESC + "[3mi" + ESC + "[23m" + ESC + "[4mu" + ESC + "[24m" + ESC +
															   "[9ms" + ESC + "[29m" + ESC + "[2mc" + ESC + "[22m"},
			{"[indent]a[/indent][center]b[/center][right]c[/right][url]d[/url]", "    a\n\t\t\tb\n\t\t\t\t\t\tcd"},
			{"[B]x", "[B]x"},
			{"[color=black]a[bgcolor=gray]b[/bgcolor][fgcolor=orange]c[/fgcolor]",
			 ESC + "[30ma" + ESC + "[100mb" + ESC + "[49m" + ESC + "[38;5;208;48;5;208mc" + ESC + "[39;49m"},
			{"[color=pink][bgcolor=purple][fgcolor=lime]", ESC + "[38;5;218m" + ESC + "[48;5;98m" + ESC + "[92;102m"},
			{"[color=#ff0000]x", ESC + "[38;2;255;0;0mx"},
			{"[bgcolor=0f0]", ESC + "[48;2;0;255;0m"},
			{"[fgcolor=#0000ff80]", ESC + "[38;2;0;0;255;48;2;0;0;255m"},
			{"[color=not a colour]x", ESC + "[38;2;0;0;0mx"},
			{"x]y[/color", "x]y[/color"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.markup);
		CaptureOS os;
		ErrorCapture capture;
		print_line_rich(String::from_utf8(c.markup));
		EXPECT_EQ(os.logger->get_texts(false), std::vector<std::string>{c.expected + ESC + "[0m\n"});
		EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{c.markup});
	}
}

TEST(PrintString, VerboseLinesNeedVerboseOutput) {
	CaptureOS os;
	ErrorCapture capture;
	EXPECT_FALSE(is_print_verbose_enabled());
	print_verbose("hidden");
	os.set_stdout_verbose(true);
	EXPECT_TRUE(is_print_verbose_enabled());
	print_verbose("shown");
	EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{"shown"});
}

TEST(PrintString, StringifyJoinsTextFormsWithSingleSpaces) {
	const Variant two[] = {Variant(1), Variant("a")};
	const Variant one[] = {Variant("only")};
	EXPECT_TRUE(stringify_variants(Span<Variant>(two)) == "1 a");
	EXPECT_TRUE(stringify_variants(Span<Variant>(one)) == "only");
	EXPECT_TRUE(stringify_variants(Span<Variant>()).is_empty());

	ErrorCapture capture;
	testing::internal::CaptureStdout();
	print_line(1, "a", 2.5);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{"1 a 2.5"});
}

} // namespace test_print_string_local
