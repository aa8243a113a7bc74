#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "tests/platform/windows/os_windows_fixture.h"

#include <gtest/gtest.h>

#include <csignal>

namespace test_os_windows_debugging_local {

// The command-line debugger over the Windows OS object, which prepares the
// console interrupt when the debugger starts.
class OSWindowsDebuggingTest : public OSWindowsTest {
protected:
	void SetUp() override {
		OSWindowsTest::SetUp();
		EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
		ASSERT_TRUE(EngineDebugger::is_active());
	}
	void TearDown() override {
		EngineDebugger::deinitialize();
		OSWindowsTest::TearDown();
	}
};

TEST_F(OSWindowsDebuggingTest, ConsoleInterruptStopsAtTheNextScriptLine) {
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	script_debugger->set_lines_left(-1);
	script_debugger->set_depth(3);
	raise(SIGINT);
	// The interrupt only asks; the thread running script code takes it at its next line.
	EXPECT_EQ(script_debugger->get_lines_left(), -1);
	EngineDebugger::get_singleton()->line_poll();
	EXPECT_EQ(script_debugger->get_lines_left(), 1);
	EXPECT_EQ(script_debugger->get_depth(), -1);

	// Taken once: later lines run on.
	script_debugger->set_lines_left(-1);
	EngineDebugger::get_singleton()->line_poll();
	EXPECT_EQ(script_debugger->get_lines_left(), -1);
}

TEST_F(OSWindowsDebuggingTest, ConsoleInterruptWithoutADebuggerEndsTheProgram) {
	EXPECT_EXIT(
			{
				EngineDebugger::deinitialize();
				raise(SIGINT);
			},
			testing::KilledBySignal(SIGINT), "");
}

} // namespace test_os_windows_debugging_local
