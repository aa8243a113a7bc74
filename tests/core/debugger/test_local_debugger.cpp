#include "core/debugger/local_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace test_local_debugger_local {

// Standard input fed from a list of lines; at their end it reads as closed.
class ScriptedInputOS : public TestOS {
public:
	std::deque<std::string> lines;

	String read_string_from_stdin(int64_t) override {
		if (lines.empty()) {
			return String();
		}
		const String line = String::from_utf8(lines.front().c_str()) + "\n";
		lines.pop_front();
		return line;
	}
};

// A language broken in a stack of functions; level 0 is the innermost.
class BrokenLanguage {
public:
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = memnew(ScriptTestInstance);

	explicit BrokenLanguage(const std::vector<std::string> &p_functions) {
		script->answer("_debug_get_error", "Breakpoint");
		script->answer("_debug_get_stack_level_count", int(p_functions.size()));
		script->methods[StringName("_debug_get_stack_level_function")] = [p_functions](const Variant **p_args, int) {
			return Variant(String::from_utf8(p_functions[size_t(int(*p_args[0]))].c_str()));
		};
		script->methods[StringName("_debug_get_stack_level_line")] = [](const Variant **p_args, int) {
			return Variant(10 + int(*p_args[0]));
		};
		script->answer("_debug_get_stack_level_source", "res://a.zs");
		Dictionary locals;
		locals["locals"] = Array{"x", "text"};
		locals["values"] = Array{1, "one\ntwo\nthree"};
		script->answer("_debug_get_stack_level_locals", locals);
		script->answer("_debug_parse_stack_level_expression", "evaluated");
		language->set_script_instance(script);
	}
	~BrokenLanguage() { memdelete(language); }
};

class LocalDebuggerTest : public testing::Test {
protected:
	ScriptedInputOS os;
	ErrorCapture capture;

	void SetUp() override {
		os.set_stdout_enabled(false);
		EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
		ASSERT_TRUE(EngineDebugger::is_active());
	}
	void TearDown() override { EngineDebugger::deinitialize(); }

	ScriptDebugger *script_debugger() { return EngineDebugger::get_script_debugger(); }

	// Breaks in p_functions, answers the commands, and gives what was printed
	// after the break's own three lines.
	std::vector<std::string> run(const std::vector<std::string> &p_commands,
								 const std::vector<std::string> &p_functions = {"f", "f", "g"}) {
		BrokenLanguage broken(p_functions);
		os.lines.assign(p_commands.begin(), p_commands.end());
		capture.clear();
		script_debugger()->debug(broken.language, true, false);
		std::vector<std::string> printed = capture.get_printed_texts();
		EXPECT_GE(printed.size(), 3u);
		EXPECT_EQ(printed[0], "\nDebugger Break, Reason: 'Breakpoint'");
		EXPECT_EQ(printed[1], "*Frame 0 - res://a.zs:10 in function 'f'");
		printed.erase(printed.begin(), printed.begin() + std::min<size_t>(3, printed.size()));
		return printed;
	}
};

TEST_F(LocalDebuggerTest, CommandsPrintWhatTheyShow) {
	struct Case {
		std::vector<std::string> commands;
		std::vector<std::string> printed;
	};
	const Case cases[] = {
			{{"backtrace", "c"}, {"Error: Invalid command, enter \"help\" for assistance."}},
			{{"bt", "c"},
			 {"*Frame 0 - res://a.zs:10 in function 'f'", " Frame 1 - res://a.zs:11 in function 'f'",
			  " Frame 2 - res://a.zs:12 in function 'g'"}},
			{{"fr 5", "fr x", "fr 2", "breakpoint", "c"},
			 {"Error: Invalid frame.", "*Frame 0 - res://a.zs:10 in function 'f'",
			  "*Frame 2 - res://a.zs:12 in function 'g'", " Frame 0 - res://a.zs:10 in function 'f'",
			  " Frame 1 - res://a.zs:11 in function 'f'", "*Frame 2 - res://a.zs:12 in function 'g'"}},
			{{"br", "br nocolon", "br :7", "br level:12", "br res://b.zs:3", "br", "delete level:12", "delete", "br",
			  "c"},
			 {"No Breakpoints.", "Error: Invalid breakpoint format. Expected [source:line]",
			  "Added breakpoint at level:12", "Added breakpoint at res://b.zs:3", "Breakpoint(s): 2", "\tlevel:12",
			  "\tres://b.zs:3", "Removed breakpoint at level:12", "No Breakpoints."}},
			{{"set", "set x", "set foo=1", "c"},
			 {"\tvariable_prefix=", "Error: Invalid set format. Use: set key=value", "Error: Unknown option foo"}},
			{{"lv", "set variable_prefix=\\t", "lv", "c"},
			 {"x: 1", "text: one\ntwo\nthree", "x:", "\t1", "text:", "\tone", "\ttwo", "\tthree"}},
			{{"p", "print 1 + 1", "pwhatever x", "c"}, {"Usage: print <expression>", "evaluated", "evaluated"}},
			{{"", "c"},
			 {"\nDebugger Break, Reason: 'Breakpoint'", "*Frame 0 - res://a.zs:10 in function 'f'",
			  "Enter \"help\" for assistance."}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.commands.front());
		EXPECT_EQ(run(c.commands), c.printed);
	}
}

TEST_F(LocalDebuggerTest, SteppingCommandsSetTheThreadsStepState) {
	struct Case {
		const char *command;
		int depth;
		int lines_left;
	};
	const Case cases[] = {{"s", -1, 1}, {"next", 0, 1}, {"o", 1, 1}, {"c", 7, 7}, {"fin", 0, 1}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.command);
		script_debugger()->set_depth(7);
		script_debugger()->set_lines_left(7);
		EXPECT_TRUE(run({c.command}).empty());
		EXPECT_EQ(script_debugger()->get_depth(), c.depth);
		EXPECT_EQ(script_debugger()->get_lines_left(), c.lines_left);
	}
}

TEST_F(LocalDebuggerTest, FinishStopsOnlyInTheCallersFunction) {
	// One function on the stack: nothing to finish into.
	EXPECT_EQ(run({"finish", "c"}, {"f"}), std::vector<std::string>{"Error: Reached last frame."});

	// After "finish" from f, breaks in other functions step on silently.
	EXPECT_TRUE(run({"finish"}).empty());
	BrokenLanguage inner({"h", "g"});
	capture.clear();
	script_debugger()->debug(inner.language, true, false);
	EXPECT_TRUE(capture.get_printed_texts().empty());
	EXPECT_EQ(script_debugger()->get_depth(), 0);
	// Reaching g breaks again.
	BrokenLanguage target({"g"});
	os.lines = {"c"};
	capture.clear();
	script_debugger()->debug(target.language, true, false);
	const std::vector<std::string> printed = capture.get_printed_texts();
	ASSERT_EQ(printed.size(), 3u);
	EXPECT_EQ(printed[1], "*Frame 0 - res://a.zs:10 in function 'g'");
}

TEST_F(LocalDebuggerTest, EndOfInputQuitsAndClearsBreakpoints) {
	script_debugger()->insert_breakpoint(3, "res://a.zs");
	EXPECT_TRUE(run({}).empty());
	EXPECT_TRUE(script_debugger()->get_breakpoints().is_empty());
	EXPECT_EQ(script_debugger()->get_depth(), -1);
	EXPECT_EQ(script_debugger()->get_lines_left(), -1);

	// Error breaks are skipped while error breaks are ignored.
	script_debugger()->set_ignore_error_breaks(true);
	BrokenLanguage broken({"f"});
	capture.clear();
	script_debugger()->debug(broken.language, true, true);
	EXPECT_TRUE(capture.get_printed_texts().empty());
}

TEST_F(LocalDebuggerTest, HelpListsTheCommands) {
	const std::vector<std::string> printed = run({"h", "c"});
	ASSERT_EQ(printed.size(), 15u);
	EXPECT_EQ(printed.front(), "Built-In Debugger command list:\n");
	EXPECT_EQ(printed.back(), "\tq,quit\t\t\t Quit application.");
}

// A language with two profiled functions.
class ProfiledTestLanguage : public ScriptLanguageExtension {
	static int fill(ProfilingInfo *p_info, int p_max) {
		if (p_max < 2) {
			return 0;
		}
		p_info[0] = ProfilingInfo{StringName("small"), 3, 250000, 250000, 0};
		p_info[1] = ProfilingInfo{StringName("big"), 1, 1000000, 500000, 0};
		return 2;
	}

public:
	void profiling_start() override {}
	void profiling_stop() override {}
	int profiling_get_accumulated_data(ProfilingInfo *p_info, int p_max) override { return fill(p_info, p_max); }
	int profiling_get_frame_data(ProfilingInfo *p_info, int p_max) override { return fill(p_info, p_max); }
};

// A host clock that a test sets.
class SteppedClockOS : public TestOS {
public:
	uint64_t now = 1000000;
	uint64_t get_ticks_usec() const override { return now; }
};

TEST(LocalDebuggerProfiling, ScriptTimingsPrintAtMostOnceASecondAndInFullAtTheEnd) {
	SteppedClockOS os;
	os.set_stdout_enabled(false);
	ErrorCapture capture;
	ProfiledTestLanguage *language = memnew(ProfiledTestLanguage);
	ASSERT_EQ(ScriptServer::register_language(language), OK);
	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	debugger->profiler_enable("scripts", true);

	// A frame of length 0 gives 0 % rather than a division by zero.
	os.now += 1500000;
	debugger->iteration(0, 0, 0, 0.0);
	os.now += 100000;
	debugger->iteration(0, 0, 0, 0.0);
	const std::vector<std::string> frame = {
			"BEGIN PROFILING", "FRAME: total: 0.0 script: 0.75/0 %",
			"0:big",		   "\ttotal: 1.0/0 % \tself: 0.5/0 % tcalls: 1",
			"1:small",		   "\ttotal: 0.25/0 % \tself: 0.25/0 % tcalls: 3",
	};
	EXPECT_EQ(capture.get_printed_texts(), frame);

	capture.clear();
	debugger->profiler_enable("scripts", false);
	EXPECT_EQ(capture.get_printed_texts(), (std::vector<std::string>{
												   "ACCUMULATED: total: 0.75",
												   "0:big",
												   "\ttotal: 1.0/133 % \tself: 0.5/66 % tcalls: 1",
												   "1:small",
												   "\ttotal: 0.25/33 % \tself: 0.25/33 % tcalls: 3",
										   }));
	EngineDebugger::deinitialize();
	ScriptServer::unregister_language(language);
	memdelete(language);
}

} // namespace test_local_debugger_local
