#include "core/debugger/engine_debugger.h"

#include "core/debugger/local_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_engine_debugger_local {

// A debugger that only counts its polls.
class PollCountingDebugger : public EngineDebugger {
public:
	std::vector<bool> polls;

	void poll_events(bool p_is_idle) override { polls.push_back(p_is_idle); }
	void send_message(const String &, const Array &) override {}
	void report_error(const String &, const String &, int, const String &, const String &, bool, ErrorType) override {}
	void debug(bool, bool) override {}
};

// What the profiler callbacks saw, in order.
struct ProfilerLog {
	std::vector<std::string> calls;

	static void toggle(void *p_user, bool p_enable, const Array &p_opts) {
		static_cast<ProfilerLog *>(p_user)->calls.push_back(std::string(p_enable ? "on" : "off") + ":" +
															std::to_string(p_opts.size()));
	}
	static void add(void *p_user, const Array &p_data) {
		static_cast<ProfilerLog *>(p_user)->calls.push_back("add:" + std::to_string(p_data.size()));
	}
	static void tick(void *p_user, double p_frame, double p_process, double p_physics, double p_step) {
		static_cast<ProfilerLog *>(p_user)->calls.push_back("tick:" + std::to_string(p_frame) + "," +
															std::to_string(p_process) + "," +
															std::to_string(p_physics) + "," + std::to_string(p_step));
	}
	EngineDebugger::Profiler record() { return EngineDebugger::Profiler(this, toggle, add, tick); }
};

Error capture_sets_true(void *p_user, const String &p_msg, const Array &, bool &r_captured) {
	*static_cast<String *>(p_user) = p_msg;
	r_captured = true;
	return ERR_BUSY;
}

// Every case starts and ends with empty registries and no active debugger.
class EngineDebuggerTest : public testing::Test {
protected:
	TestOS os;
	ErrorCapture capture;

	void TearDown() override { EngineDebugger::deinitialize(); }
};

TEST_F(EngineDebuggerTest, RegistryMisuseIsRefusedWithItsMessage) {
	ProfilerLog log;
	String seen;
	EngineDebugger::register_profiler("p", log.record());
	EngineDebugger::register_message_capture("c", EngineDebugger::Capture(&seen, capture_sets_true));
	EngineDebugger::register_uri_handler("x://", nullptr);
	capture.clear();

	PollCountingDebugger debugger;
	bool captured = true;
	struct Case {
		std::function<void()> misuse;
		const char *message;
	};
	const Case cases[] = {
			{[] { EngineDebugger::register_profiler("p", EngineDebugger::Profiler()); },
			 "Profiler already registered: 'p'."},
			{[] { EngineDebugger::unregister_profiler("q"); }, "Profiler not registered: 'q'."},
			{[&] { debugger.profiler_enable("q", true); }, "Can't change profiler state, no profiler: 'q'."},
			{[] { EngineDebugger::profiler_add_frame_data("q", Array()); }, "Can't add frame data, no profiler: 'q'."},
			{[] { EngineDebugger::register_message_capture("c", EngineDebugger::Capture()); },
			 "Capture already registered: 'c'."},
			{[] { EngineDebugger::unregister_message_capture("d"); }, "Capture not registered: 'd'."},
			{[&] { EXPECT_EQ(debugger.capture_parse("d", "m", Array(), captured), ERR_UNCONFIGURED); },
			 "Capture not registered: 'd'."},
			{[] { EngineDebugger::register_uri_handler("x://", nullptr); },
			 "Protocol handler already registered: 'x://'."},
	};
	for (const Case &c : cases) {
		capture.clear();
		c.misuse();
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message});
	}
	EXPECT_FALSE(captured);
	EXPECT_TRUE(EngineDebugger::has_profiler("p"));
	EXPECT_TRUE(EngineDebugger::has_capture("c"));
	EXPECT_TRUE(log.calls.empty());
}

TEST_F(EngineDebuggerTest, ProfilersAreToggledFedAndTickedOnlyWhileActive) {
	ProfilerLog log;
	EngineDebugger::register_profiler("p", log.record());
	EngineDebugger::register_profiler("silent", EngineDebugger::Profiler());
	PollCountingDebugger debugger;

	// Data reaches a profiler that is off; ticks do not.
	EngineDebugger::profiler_add_frame_data("p", Array{1, 2});
	debugger.iteration(1000000, 500000, 250000, 0.5);
	EXPECT_EQ(log.calls, std::vector<std::string>{"add:2"});
	EXPECT_EQ(debugger.get_frame_time(), 1.0);
	EXPECT_EQ(debugger.get_physics_time(), 0.25);

	debugger.profiler_enable("p", true, Array{7});
	debugger.profiler_enable("silent", true);
	EXPECT_TRUE(EngineDebugger::is_profiling("p"));
	EXPECT_TRUE(EngineDebugger::is_profiling("silent"));
	debugger.iteration(2000000, 0, 0, 0.25);
	EXPECT_EQ(debugger.polls, (std::vector<bool>{true, true}));

	// Removing an active profiler switches it off first.
	EngineDebugger::unregister_profiler("p");
	EXPECT_FALSE(EngineDebugger::has_profiler("p"));
	EXPECT_EQ(log.calls,
			  (std::vector<std::string>{"add:2", "on:1", "tick:2.000000,0.000000,0.000000,0.250000", "off:0"}));
}

TEST_F(EngineDebuggerTest, CaptureParseReturnsTheCallbacksResult) {
	String seen;
	EngineDebugger::register_message_capture("c", EngineDebugger::Capture(&seen, capture_sets_true));
	PollCountingDebugger debugger;
	bool captured = false;
	EXPECT_EQ(debugger.capture_parse("c", "hello", Array(), captured), ERR_BUSY);
	EXPECT_TRUE(captured);
	EXPECT_EQ(seen, "hello");
	EngineDebugger::unregister_message_capture("c");
	EXPECT_FALSE(EngineDebugger::has_capture("c"));
}

TEST_F(EngineDebuggerTest, LinePollPollsOnTheFirstAndEvery2048thCall) {
	PollCountingDebugger debugger;
	for (int i = 0; i < 4097; i++) {
		debugger.line_poll();
	}
	EXPECT_EQ(debugger.polls, (std::vector<bool>{false, false, false}));
}

TEST(EngineDebuggerInterruptConcurrency, TheThreadRunningTheNextLineTakesTheInterrupt) {
	TestOS os;
	PollCountingDebugger debugger;
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	script_debugger->set_lines_left(-1);
	script_debugger->set_depth(2);
	ScriptDebugger::request_interrupt();
	int thread_lines_left = 0;
	int thread_depth = 0;
	std::thread script_thread([&]() {
		script_debugger->set_depth(5);
		debugger.line_poll();
		thread_lines_left = script_debugger->get_lines_left();
		thread_depth = script_debugger->get_depth();
	});
	script_thread.join();
	EXPECT_EQ(thread_lines_left, 1);
	EXPECT_EQ(thread_depth, -1);
	// Taken once: the main thread's own stepping state is left alone.
	debugger.line_poll();
	EXPECT_EQ(script_debugger->get_lines_left(), -1);
	EXPECT_EQ(script_debugger->get_depth(), 2);
}

Ref<RemoteDebuggerPeer> refuse_peer(const String &) {
	return Ref<RemoteDebuggerPeer>();
}

TEST_F(EngineDebuggerTest, InitializeCreatesNothingForUnusableAddresses) {
	EngineDebugger::register_uri_handler("none://", refuse_peer);
	struct Case {
		const char *uri;
		std::vector<std::string> errors;
	};
	const Case cases[] = {
			{"", {}},
			{"local", {}},
			{"none://host", {}},
			{"local://more", {"Invalid protocol: local://."}},
	};
	for (const Case &c : cases) {
		capture.clear();
		EngineDebugger::initialize(c.uri, true, true, Vector<String>{"nocolon"}, nullptr);
		EXPECT_FALSE(EngineDebugger::is_active()) << c.uri;
		EXPECT_EQ(EngineDebugger::get_singleton(), nullptr);
		EXPECT_EQ(capture.get_shown_errors(), c.errors) << c.uri;
		// Every call registers the TCP transport; a later one is refused.
		EngineDebugger::deinitialize();
		EngineDebugger::register_uri_handler("none://", refuse_peer);
	}
}

TEST_F(EngineDebuggerTest, LocalDebuggerTakesFlagsAndBreakpointsFromTheCommandLine) {
	EngineDebugger::initialize("local://", true, false,
							   Vector<String>{"res://a.zs:12", "nocolon", "b:3", "res://a.zs:x"}, nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	EXPECT_NE(dynamic_cast<LocalDebugger *>(EngineDebugger::get_singleton()), nullptr);
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	EXPECT_TRUE(script_debugger->is_skipping_breakpoints());
	EXPECT_FALSE(script_debugger->is_ignoring_error_breaks());
	EXPECT_TRUE(script_debugger->is_breakpoint(12, "res://a.zs"));
	EXPECT_TRUE(script_debugger->is_breakpoint(3, "b"));
	EXPECT_TRUE(script_debugger->is_breakpoint(0, "res://a.zs"));
	EXPECT_EQ(script_debugger->get_breakpoints().size(), 3u);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Invalid breakpoint: 'nocolon', expected file:line format."});
	EXPECT_TRUE(EngineDebugger::has_profiler("scripts"));

	// Shut-down switches active profilers off and empties every registry.
	EngineDebugger::get_singleton()->profiler_enable("scripts", true);
	capture.clear();
	EngineDebugger::deinitialize();
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_script_debugger(), nullptr);
	EXPECT_FALSE(EngineDebugger::has_profiler("scripts"));
	const std::vector<std::string> printed = capture.get_printed_texts();
	ASSERT_FALSE(printed.empty());
	EXPECT_EQ(printed.front(), "ACCUMULATED: total: 0.0");
}

TEST_F(EngineDebuggerTest, ScriptBreakpointTableKeepsLinesUntilTheirLastSourceGoes) {
	PollCountingDebugger debugger;
	ScriptDebugger *table = EngineDebugger::get_script_debugger();
	table->insert_breakpoint(4, "a");
	table->insert_breakpoint(4, "a");
	table->insert_breakpoint(4, "b");
	table->remove_breakpoint(9, "a");
	table->remove_breakpoint(4, "a");
	EXPECT_TRUE(table->is_breakpoint(4, "b"));
	EXPECT_FALSE(table->is_breakpoint(4, "a"));
	table->remove_breakpoint(4, "b");
	EXPECT_TRUE(table->get_breakpoints().is_empty());
}

} // namespace test_engine_debugger_local
