// The debugger's start-up, per-frame and clean-up steps of the runtime.

#include "main/main_debugger.h"

#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "main/startup_state.h"
#include "servers/display/display_server_headless.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_main_debugger_local {

class MainDebuggerTest : public testing::Test {
protected:
	TestOS os;
	ProjectSettings settings;
	ErrorCapture capture;

	void SetUp() override { os.set_stdout_enabled(false); }
	void TearDown() override { main_cleanup_debugger(); }
};

TEST_F(MainDebuggerTest, WithoutDebugOptionsNoDebuggerStarts) {
	SetupChoices choices;
	main_setup_debugger(choices, 0);
	EXPECT_FALSE(EngineDebugger::is_active());
	main_start_debugger_profiling(true);
	main_debugger_iteration(1, 1, 1, 1.0);
	// The network limits are registered with their defaults all the same.
	const struct {
		const char *name;
		int value;
	} limits[] = {
			{"network/limits/debugger/max_chars_per_second", 32768},
			{"network/limits/debugger/max_queued_messages", 2048},
			{"network/limits/debugger/max_errors_per_second", 400},
			{"network/limits/debugger/max_warnings_per_second", 400},
	};
	for (const auto &limit : limits) {
		EXPECT_EQ(int(settings.get_setting_with_override(limit.name)), limit.value) << limit.name;
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

TEST_F(MainDebuggerTest, DebugOptionStartsTheLocalDebuggerWithItsBreakpoints) {
	SetupChoices choices;
	choices.debug_uri = "local://";
	choices.skip_breakpoints = true;
	choices.ignore_error_breaks = true;
	choices.breakpoints = String("res://a.zs:3,bad").split(",");
	main_setup_debugger(choices, 0);
	ASSERT_TRUE(EngineDebugger::is_active());
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	EXPECT_TRUE(script_debugger->is_skipping_breakpoints());
	EXPECT_TRUE(script_debugger->is_ignoring_error_breaks());
	EXPECT_TRUE(script_debugger->is_breakpoint(3, "res://a.zs"));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Invalid breakpoint: 'bad', expected file:line format."});

	// "--profiling" switches the scripts profiler on; each frame ticks it;
	// clean-up switches it off with the accumulated report.
	main_start_debugger_profiling(false);
	EXPECT_FALSE(EngineDebugger::is_profiling("scripts"));
	main_start_debugger_profiling(true);
	EXPECT_TRUE(EngineDebugger::is_profiling("scripts"));
	main_debugger_iteration(1000, 500, 100, 1.0 / 60);
	EXPECT_EQ(EngineDebugger::get_singleton()->get_frame_time(), 0.001);
	capture.clear();
	main_cleanup_debugger();
	EXPECT_FALSE(EngineDebugger::is_active());
	const std::vector<std::string> printed = capture.get_printed_texts();
	ASSERT_FALSE(printed.empty());
	EXPECT_EQ(printed[0].rfind("ACCUMULATED: total: ", 0), 0u);
}

// A headless display server that records which processes may take the focus.
class FocusRecordingDisplayServer : public DisplayServerHeadless {
public:
	std::vector<int64_t> focus_given;
	void enable_for_stealing_focus(int64_t p_pid) override { focus_given.push_back(p_pid); }
};

TEST_F(MainDebuggerTest, ABreakLetsTheEditorProcessTakeTheFocus) {
	FocusRecordingDisplayServer *display = memnew(FocusRecordingDisplayServer);
	SetupChoices choices;
	choices.debug_uri = "local://";
	for (const int64_t editor_pid : {int64_t(4242), int64_t(0)}) {
		SCOPED_TRACE(editor_pid);
		display->focus_given.clear();
		main_setup_debugger(choices, editor_pid);
		ASSERT_NE(EngineDebugger::get_break_hook(), nullptr);
		EngineDebugger::get_break_hook()();
		EXPECT_EQ(display->focus_given, editor_pid ? std::vector<int64_t>{editor_pid} : std::vector<int64_t>{});
		main_cleanup_debugger();
	}
	memdelete(display);
	// Without a display server the hook has nobody to ask.
	main_setup_debugger(choices, 4242);
	EngineDebugger::get_break_hook()();
}

} // namespace test_main_debugger_local
