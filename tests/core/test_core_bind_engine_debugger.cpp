#include "core/core_bind_engine_debugger.h"

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/object/callable_mp.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_core_bind_engine_debugger_local {

// An attached debugger that counts its polls.
class PollRecordingDebugger : public EngineDebugger {
public:
	int polls = 0;

	void poll_events(bool) override { polls++; }
	void send_message(const String &, const Array &) override {}
	void report_error(const String &, const String &, int, const String &, const String &, bool, ErrorType) override {}
	void debug(bool, bool) override {}
};

class CoreBindEngineDebuggerTest : public testing::Test {
protected:
	TestOS os;
	ErrorCapture capture;
	CoreBind::EngineDebugger *bind = nullptr;

	void SetUp() override {
		os.set_stdout_enabled(false);
		os.set_stderr_enabled(false);
		bind = memnew(CoreBind::EngineDebugger);
	}
	void TearDown() override {
		memdelete(bind);
		EngineDebugger::deinitialize();
	}
};

TEST_F(CoreBindEngineDebuggerTest, WithoutADebuggerEveryDebuggerCallIsRefused) {
	struct Case {
		const char *method;
		std::vector<Variant> args;
		Variant result;
		const char *shown;
	};
	const Case cases[] = {
			{"is_active", {}, false, nullptr},
			{"line_poll", {}, Variant(), "Can't poll. No active debugger"},
			{"send_message", {"m", Array()}, Variant(), "Can't send message. No active debugger"},
			{"debug", {}, Variant(), "Can't send debug. No active debugger"},
			{"set_lines_left", {3}, Variant(), "Can't set lines left. No active debugger"},
			{"get_lines_left", {}, 0, "Can't get lines left. No active debugger"},
			{"set_depth", {3}, Variant(), "Can't set depth. No active debugger"},
			{"get_depth", {}, 0, "Can't get depth. No active debugger"},
			{"is_breakpoint", {1, "a"}, false, "Can't check breakpoint. No active debugger"},
			{"is_skipping_breakpoints", {}, false, "Can't check skipping breakpoint. No active debugger"},
			{"insert_breakpoint", {1, "a"}, Variant(), "Can't insert breakpoint. No active debugger"},
			{"remove_breakpoint", {1, "a"}, Variant(), "Can't remove breakpoint. No active debugger"},
			{"clear_breakpoints", {}, Variant(), "Can't clear breakpoints. No active debugger"},
			{"profiler_enable", {"p", true}, Variant(), nullptr},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		capture.clear();
		std::vector<const Variant *> pointers;
		for (const Variant &arg : c.args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		const Variant result = bind->callp(c.method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(result.get_type(), c.result.get_type());
		EXPECT_TRUE(result.hash_compare(c.result));
		std::vector<std::string> expected;
		if (c.shown) {
			expected.push_back(c.shown);
		}
		EXPECT_EQ(capture.get_shown_errors(), expected);
	}
}

TEST_F(CoreBindEngineDebuggerTest, ProfilersAreRegisteredOnceByName) {
	Ref<EngineProfiler> profiler;
	profiler.instantiate();
	EngineDebugger::register_profiler("engine", EngineDebugger::Profiler());
	bind->register_profiler("mine", Ref<EngineProfiler>());
	bind->register_profiler("engine", profiler);
	bind->register_profiler("mine", profiler);
	bind->register_profiler("again", profiler);
	bind->unregister_profiler("engine");
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"p_profiler.is_null()\" is true.",
										"Profiler name already in use: 'engine'.", "Profiler already registered.",
										"Profiler not registered: 'engine'."}));
	EXPECT_TRUE(bind->has_profiler("mine"));
	EXPECT_TRUE(profiler->is_bound());
	bind->unregister_profiler("mine");
	EXPECT_FALSE(bind->has_profiler("mine"));
	EXPECT_FALSE(profiler->is_bound());
	bind->register_profiler("mine", profiler);
	EXPECT_TRUE(bind->has_profiler("mine"));
	EXPECT_TRUE(EngineDebugger::has_profiler("engine"));
}

// An object whose capture method answers what the test sets.
class CaptureTarget : public Object {
public:
	Variant answer;
	std::vector<std::string> seen;

	Variant capture(const String &p_message, const Array &p_data) {
		seen.push_back(p_message.utf8().get_data() + std::string(" ") + std::to_string(p_data.size()));
		return answer;
	}
	Callable callable() { return callable_mp(this, &CaptureTarget::capture); }
	explicit CaptureTarget(const Variant &p_answer) : answer(p_answer) {}
};

TEST_F(CoreBindEngineDebuggerTest, CapturesCallTheirCallableAndCheckItsAnswer) {
	PollRecordingDebugger debugger;
	CaptureTarget yes(true);
	CaptureTarget number(5);
	CaptureTarget *gone = memnew(CaptureTarget(true));
	bind->register_message_capture("yes", yes.callable());
	bind->register_message_capture("number", number.callable());
	bind->register_message_capture("gone", gone->callable());
	bind->register_message_capture("yes", yes.callable());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Capture already registered: 'yes'."});
	memdelete(gone);

	struct Case {
		const char *name;
		Error result;
		bool captured;
		bool reported;
	};
	const Case cases[] = {
			{"yes", OK, true, false},
			{"number", FAILED, false, true},
			{"gone", FAILED, false, false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		capture.clear();
		bool captured = false;
		EXPECT_EQ(debugger.capture_parse(c.name, "cmd", Array{1}, captured), c.result);
		EXPECT_EQ(captured, c.captured);
		EXPECT_EQ(capture.get_shown_errors().size(), c.reported ? 1u : 0u);
	}
	EXPECT_EQ(yes.seen, std::vector<std::string>{"cmd 1"});
	capture.clear();
	bool captured = false;
	debugger.capture_parse("number", "x", Array(), captured);
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].find("Return type is not bool."), std::string::npos);

	bind->unregister_message_capture("number");
	EXPECT_FALSE(EngineDebugger::has_capture("number"));
	// Destroying the object takes its remaining captures out of the engine.
	memdelete(bind);
	bind = memnew(CoreBind::EngineDebugger);
	EXPECT_FALSE(EngineDebugger::has_capture("yes"));
	EXPECT_FALSE(EngineDebugger::has_capture("gone"));
}

TEST_F(CoreBindEngineDebuggerTest, WithADebuggerCallsReachTheScriptDebugger) {
	PollRecordingDebugger debugger;
	bind->insert_breakpoint(3, "a");
	bind->insert_breakpoint(3, "a");
	EXPECT_TRUE(bind->is_breakpoint(3, "a"));
	bind->remove_breakpoint(3, "a");
	EXPECT_FALSE(bind->is_breakpoint(3, "a"));
	bind->set_depth(2);
	bind->set_lines_left(5);
	EXPECT_EQ(bind->get_depth(), 2);
	EXPECT_EQ(bind->get_lines_left(), 5);
	EXPECT_EQ(EngineDebugger::get_script_debugger()->get_depth(), 2);
	bind->clear_breakpoints();
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

} // namespace test_core_bind_engine_debugger_local
