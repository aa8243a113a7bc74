#include "core/debugger/remote_debugger.h"

#include "core/config/project_settings.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/io/marshalls.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/tcp_server.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_debugger_peer.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_remote_debugger_local {

MemoryDebuggerPeer *current_peer = nullptr;

Ref<RemoteDebuggerPeer> create_memory_peer(const String &) {
	return Ref<RemoteDebuggerPeer>(current_peer);
}

// A host clock that a test may pin.
class PinnedClockOS : public TestOS {
public:
	uint64_t pinned_usec = 0;
	uint64_t get_ticks_usec() const override { return pinned_usec ? pinned_usec : TestOS::get_ticks_usec(); }
};

// A remote debugger over a memory peer, created through the engine debugger as
// start-up does; the test thread is the main thread.
class RemoteDebuggerTest : public testing::Test {
protected:
	PinnedClockOS os;
	ProjectSettings settings;
	ErrorCapture capture;
	Ref<MemoryDebuggerPeer> peer;

	void SetUp() override {
		os.set_stdout_enabled(false);
		os.set_stderr_enabled(false);
		settings.set_setting("network/limits/debugger/max_chars_per_second", 10);
		settings.set_setting("network/limits/debugger/max_errors_per_second", 2);
		settings.set_setting("network/limits/debugger/max_warnings_per_second", 1);
		Thread::make_main_thread();
		peer.instantiate();
		current_peer = peer.ptr();
		EngineDebugger::register_uri_handler("memory://", create_memory_peer);
		EngineDebugger::initialize("memory://editor", false, false, Vector<String>(), nullptr);
		ASSERT_TRUE(EngineDebugger::is_active());
		peer->sent.clear();
		capture.clear();
	}

	void TearDown() override {
		EngineDebugger::deinitialize();
		current_peer = nullptr;
		Thread::release_main_thread();
	}

	EngineDebugger *debugger() { return EngineDebugger::get_singleton(); }

	void editor_sends(const char *p_name, const Array &p_data, int64_t p_thread = Thread::MAIN_ID) {
		peer->incoming.push_back(Array{p_name, p_thread, p_data});
	}
};

TEST_F(RemoteDebuggerTest, PlainPrintsTravelJoinedAndOtherKindsAlone) {
	settings.set_setting("network/limits/debugger/max_chars_per_second", 1000);
	EngineDebugger::deinitialize();
	SetUp();
	print_line("a");
	print_line("b");
	print_error("E");
	print_line("c");
	print_line("d");
	print_line_rich("R");
	debugger()->poll_events(false);
	const std::vector<Array> output = peer->data_of("output");
	ASSERT_EQ(output.size(), 1u);
	EXPECT_EQ(PackedStringArray(output[0][0]), (PackedStringArray{"a\nb", "E", "c\nd", "R"}));
	EXPECT_EQ(PackedInt32Array(output[0][1]), (PackedInt32Array{0, 1, 0, 2}));
	// Every message carries the sending thread.
	EXPECT_EQ(int64_t(peer->sent[0][1]), int64_t(Thread::MAIN_ID));
}

TEST_F(RemoteDebuggerTest, OutputBeyondTheCharacterBudgetIsCutThenDropped) {
	print_line("12345678");
	print_line("abcdefgh");
	print_line("dropped");
	debugger()->poll_events(false);
	const std::vector<Array> output = peer->data_of("output");
	ASSERT_EQ(output.size(), 1u);
	EXPECT_EQ(PackedStringArray(output[0][0]),
			  (PackedStringArray{"12345678\nab[...]", "[output overflow, print less text!]"}));
	EXPECT_EQ(PackedInt32Array(output[0][1]), (PackedInt32Array{0, 1}));
}

TEST_F(RemoteDebuggerTest, BudgetsStillHoldAfterWeeksOfUptime) {
	// About 34 days: past what 32-bit milliseconds can hold.
	os.pinned_usec = uint64_t(3000000000000);
	debugger()->poll_events(false);
	print_line("12345678");
	debugger()->poll_events(false);
	print_line("abcdefgh");
	debugger()->poll_events(false);
	print_line("x");
	debugger()->poll_events(false);
	std::vector<std::string> texts;
	for (const Array &output : peer->data_of("output")) {
		for (const String &text : PackedStringArray(output[0])) {
			texts.push_back(text.utf8().get_data());
		}
	}
	EXPECT_EQ(texts, (std::vector<std::string>{"12345678", "ab[...]", "[output overflow, print less text!]"}));
	// A second later the budget is back.
	os.pinned_usec += 1001000;
	debugger()->poll_events(false);
	print_line("x");
	peer->sent.clear();
	debugger()->poll_events(false);
	ASSERT_EQ(peer->data_of("output").size(), 1u);
}

TEST_F(RemoteDebuggerTest, ErrorsAndWarningsHaveTheirOwnBudgets) {
	for (int i = 0; i < 5; i++) {
		ERR_PRINT("boom");
		WARN_PRINT("careful");
	}
	debugger()->poll_events(false);
	std::vector<std::string> shown;
	for (const Array &error : peer->data_of("error")) {
		ASSERT_EQ(error.size(), 11);
		shown.push_back(String(error[7]).utf8().get_data() + std::string(bool(error[9]) ? "/w" : ""));
	}
	EXPECT_EQ(shown, (std::vector<std::string>{"boom", "careful/w", "boom", "TOO_MANY_WARNINGS", "TOO_MANY_ERRORS"}));
}

TEST_F(RemoteDebuggerTest, RefusedMessagesAreCountedAndReportedOnce) {
	peer->capacity = 0;
	debugger()->send_message("a", Array());
	debugger()->send_message("b", Array());
	// The notice itself is refused too, and counted.
	debugger()->poll_events(false);
	peer->capacity = 1000;
	debugger()->poll_events(false);
	const std::vector<Array> errors = peer->data_of("error");
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(String(errors[0][7]), "TOO_MANY_MESSAGES");
	EXPECT_EQ(String(errors[0][8]),
			  "Too many messages! 3 messages were dropped. Profiling might misbheave, try raising "
			  "'network/limits/debugger/max_queued_messages' in project setting.");
	peer->sent.clear();
	debugger()->poll_events(false);
	EXPECT_TRUE(peer->data_of("error").empty());
}

TEST_F(RemoteDebuggerTest, CommandsOutsideABreakReachTheirCaptures) {
	bool toggled = false;
	EngineDebugger::register_profiler(
			"p", EngineDebugger::Profiler(
						 &toggled, [](void *p_user, bool p_on, const Array &) { *static_cast<bool *>(p_user) = p_on; },
						 nullptr, nullptr));
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	editor_sends("breakpoint", Array{"res://a.zs", 5, true});
	editor_sends("breakpoint", Array{"res://a.zs", 6, true});
	editor_sends("breakpoint", Array{"res://a.zs", 6, false});
	editor_sends("set_skip_breakpoints", Array{1});
	editor_sends("profiler:p", Array{true, Array{1}});
	editor_sends("breakpoint", Array{3}, 7);
	debugger()->poll_events(false);
	EXPECT_TRUE(script_debugger->is_breakpoint(5, "res://a.zs"));
	EXPECT_FALSE(script_debugger->is_breakpoint(6, "res://a.zs"));
	EXPECT_TRUE(script_debugger->is_skipping_breakpoints());
	EXPECT_TRUE(toggled);
	EXPECT_TRUE(EngineDebugger::is_profiling("p"));
	EXPECT_TRUE(capture.get_shown_errors().empty());

	struct Case {
		Array message;
		const char *shown;
	};
	const Case cases[] = {
			{Array{"breakpoint"}, "Condition \"cmd.size() != 3\" is true. Continuing."},
			{Array{1, 1, Array()}, "Condition \"cmd[0].get_type() != Variant::STRING\" is true. Continuing."},
			{Array{"x", "1", Array()}, "Condition \"cmd[1].get_type() != Variant::INT\" is true. Continuing."},
			{Array{"x", 1, 2}, "Condition \"cmd[2].get_type() != Variant::ARRAY\" is true. Continuing."},
			{Array{"breakpoint", 1, Array{"a", 1}},
			 "Condition \"p_data.size() < 3\" is true. Returning: ERR_INVALID_DATA"},
			{Array{"set_ignore_error_breaks", 1, Array()},
			 "Condition \"p_data.is_empty()\" is true. Returning: ERR_INVALID_DATA"},
			{Array{"profiler:p", 1, Array{"on"}},
			 "Condition \"p_data[0].get_type() != Variant::BOOL\" is true. Returning: ERR_INVALID_DATA"},
			{Array{"profiler:q", 1, Array{true}},
			 "Condition \"!has_profiler(p_cmd)\" is true. Returning: ERR_UNAVAILABLE"},
			{Array{"profiler:p", 1, Array{false, 3}},
			 "Condition \"p_data[1].get_type() != Variant::ARRAY\" is true. Returning: ERR_INVALID_DATA"},
	};
	for (const Case &c : cases) {
		capture.clear();
		peer->incoming.push_back(c.message);
		debugger()->poll_events(false);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.shown});
	}
	EXPECT_TRUE(EngineDebugger::is_profiling("p"));
}

TEST_F(RemoteDebuggerTest, BreakServesCommandsUntilOneLeaves) {
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	struct Case {
		const char *leave;
		int depth;
		int lines_left;
	};
	const Case cases[] = {{"step", -1, 1}, {"next", 0, 1}, {"out", 1, 1}, {"continue", -1, -1}, {"break", 7, 7}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.leave);
		peer->sent.clear();
		script_debugger->set_depth(7);
		script_debugger->set_lines_left(7);
		editor_sends("get_stack_dump", Array());
		editor_sends("get_stack_frame_vars", Array{0});
		editor_sends(c.leave, Array());
		script_debugger->debug(nullptr, true, false);
		EXPECT_EQ(peer->names(),
				  (std::vector<std::string>{"debug_enter", "stack_dump", "stack_frame_vars", "debug_exit"}));
		EXPECT_EQ(peer->data_of("debug_enter")[0], (Array{true, "", false, int64_t(Thread::MAIN_ID)}));
		EXPECT_EQ(peer->data_of("stack_dump")[0], Array{0});
		EXPECT_EQ(peer->data_of("stack_frame_vars")[0], Array{0});
		EXPECT_EQ(script_debugger->get_depth(), c.depth);
		EXPECT_EQ(script_debugger->get_lines_left(), c.lines_left);
	}
	// After the break the thread's commands are served outside it again.
	editor_sends("set_skip_breakpoints", Array{true});
	debugger()->poll_events(false);
	EXPECT_TRUE(script_debugger->is_skipping_breakpoints());
}

// Stands in for the display server: counts the passes that handled window
// events, and has the editor let the break go on the second one.
int window_event_passes = 0;

void process_window_events_then_continue() {
	if (++window_event_passes == 2) {
		current_peer->incoming.push_back(Array{"continue", int64_t(Thread::MAIN_ID), Array()});
	}
}

TEST_F(RemoteDebuggerTest, AnIdleBreakOnTheMainThreadKeepsHandlingWindowEvents) {
	window_event_passes = 0;
	EngineDebugger::set_window_events_func(process_window_events_then_continue);
	EngineDebugger::get_script_debugger()->debug(nullptr, true, false);
	EngineDebugger::set_window_events_func(nullptr);
	EXPECT_EQ(window_event_passes, 2);
	EXPECT_EQ(peer->names(), (std::vector<std::string>{"debug_enter", "debug_exit"}));
}

TEST_F(RemoteDebuggerTest, MalformedBreakCommandsAreReportedAndTheBreakGoesOn) {
	editor_sends("get_stack_frame_vars", Array());
	editor_sends("breakpoint", Array{"a"});
	editor_sends("nocolon", Array());
	editor_sends("nocapture:x", Array());
	editor_sends("evaluate", Array{"1 + 1", 0});
	EngineDebugger::get_script_debugger()->debug(nullptr, false, true);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"p_data.size() != 1\" is true. Returning: BREAK_STAY",
					  "Condition \"p_data.size() < 3\" is true. Returning: ERR_INVALID_DATA",
					  "Unknown message received from debugger: nocolon.",
					  "Condition \"_try_capture(command, data, captured) != OK\" is true. Continuing.",
			  }));
	// Without a script stack "evaluate" ends the break, which is left properly.
	EXPECT_EQ(peer->names().back(), "debug_exit");
}

TEST_F(RemoteDebuggerTest, RefusedBreaksReturnAtOnce) {
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	script_debugger->set_skip_breakpoints(true);
	script_debugger->debug(nullptr, true, false);
	script_debugger->set_skip_breakpoints(false);
	script_debugger->set_ignore_error_breaks(true);
	script_debugger->debug(nullptr, true, true);
	EXPECT_TRUE(peer->sent.empty());

	peer->connected = false;
	script_debugger->debug(nullptr, true, false);
	EXPECT_TRUE(peer->sent.empty());
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Script Debugger failed to connect, but being used anyway."});
}

// An editor on loopback driving a debugger started from a "tcp://" address.
class RemoteDebuggerOverTCPConcurrency : public testing::Test {
protected:
	TestOS os;
	ProjectSettings settings;
	ErrorCapture capture;
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> editor;

	static bool wait_for(const std::function<bool()> &p_done) {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (!p_done()) {
			if (std::chrono::steady_clock::now() > deadline) {
				return false;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		return true;
	}

	void SetUp() override {
		os.set_stdout_enabled(false);
		os.set_stderr_enabled(false);
		settings.set_setting("network/limits/debugger/max_queued_messages", 64);
		Thread::make_main_thread();
		server.instantiate();
		ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
		EngineDebugger::initialize("tcp://127.0.0.1:" + itos(server->get_local_port()), false, false, Vector<String>(),
								   nullptr);
		ASSERT_TRUE(EngineDebugger::is_active());
		ASSERT_TRUE(wait_for([&] { return server->is_connection_available(); }));
		editor = server->take_connection();
	}

	void TearDown() override {
		EngineDebugger::deinitialize();
		Thread::release_main_thread();
	}

	void editor_sends(const Array &p_message) {
		int len = 0;
		ASSERT_EQ(encode_variant(p_message, nullptr, len), OK);
		std::vector<uint8_t> bytes(size_t(len) + 4);
		store_le_uint32(uint32_t(len), bytes.data());
		ASSERT_EQ(encode_variant(p_message, bytes.data() + 4, len), OK);
		ASSERT_EQ(editor->put_data(bytes.data(), int(bytes.size())), OK);
	}

	// The next message the engine sent, or an empty Array after five seconds.
	Array editor_receives() {
		if (!wait_for([&] { return editor->get_available_bytes() >= 4; })) {
			return Array();
		}
		uint8_t header[4];
		EXPECT_EQ(editor->get_data(header, 4), OK);
		std::vector<uint8_t> payload(load_le_uint32(header));
		EXPECT_EQ(editor->get_data(payload.data(), int(payload.size())), OK);
		Variant value;
		EXPECT_EQ(decode_variant(value, payload.data(), int(payload.size())), OK);
		return value;
	}
};

// Window events belong to the main thread: a worker's break never handles them.
std::atomic<int> worker_window_event_passes{0};

void count_worker_window_events() {
	worker_window_event_passes++;
}

TEST_F(RemoteDebuggerOverTCPConcurrency, AWorkerThreadBreaksAndTheEditorLetsItGo) {
	worker_window_event_passes = 0;
	EngineDebugger::set_window_events_func(count_worker_window_events);
	const Array pid = editor_receives();
	ASSERT_EQ(pid.size(), 3);
	EXPECT_EQ(String(pid[0]), "set_pid");

	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	std::thread worker([&] {
		script_debugger->set_depth(5);
		script_debugger->debug(nullptr, true, false);
		// The editor's "next" reached this thread's own step state.
		EXPECT_EQ(script_debugger->get_depth(), 0);
	});
	const Array enter = editor_receives();
	ASSERT_EQ(enter.size(), 3);
	EXPECT_EQ(String(enter[0]), "debug_enter");
	const int64_t worker_id = enter[1];
	EXPECT_NE(worker_id, int64_t(Thread::MAIN_ID));
	EXPECT_EQ(int64_t(Array(enter[2])[3]), worker_id);

	// A command for the main thread waits for the main thread's poll.
	editor_sends(Array{"set_skip_breakpoints", int64_t(Thread::MAIN_ID), Array{true}});
	editor_sends(Array{"get_stack_dump", worker_id, Array()});
	const Array dump = editor_receives();
	EXPECT_EQ(String(dump[0]), "stack_dump");
	EXPECT_EQ(Array(dump[2]), Array{0});
	editor_sends(Array{"next", worker_id, Array()});
	const Array exit = editor_receives();
	EXPECT_EQ(String(exit[0]), "debug_exit");
	EXPECT_EQ(int64_t(exit[1]), worker_id);
	worker.join();
	EngineDebugger::set_window_events_func(nullptr);
	EXPECT_EQ(worker_window_event_passes, 0);

	EXPECT_FALSE(script_debugger->is_skipping_breakpoints());
	ASSERT_TRUE(wait_for([&] {
		EngineDebugger::get_singleton()->poll_events(false);
		return script_debugger->is_skipping_breakpoints();
	}));
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

} // namespace test_remote_debugger_local
