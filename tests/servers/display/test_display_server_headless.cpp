#include "servers/display/display_server_headless.h"

#include "core/debugger/engine_debugger.h"
#include "core/os/thread.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <thread>

namespace test_display_server_headless_local {

// Counts the event passes the debugger asks for.
class CountingHeadlessServer : public DisplayServerHeadless {
public:
	int passes = 0;
	void process_events() override { passes++; }
};

TEST(DisplayServerHeadless, ServesTheDebuggersEventPassesWhileItExists) {
	Thread::make_main_thread();
	CountingHeadlessServer *server = memnew(CountingHeadlessServer);
	ASSERT_NE(EngineDebugger::get_window_events_func(), nullptr);
	EngineDebugger::get_window_events_func()();
	EXPECT_EQ(server->passes, 1);
	// Nothing to raise and no process to hand the focus to, but both are accepted.
	server->window_move_to_foreground(DisplayServer::MAIN_WINDOW_ID);
	server->enable_for_stealing_focus(1234);
	memdelete(server);
	EXPECT_EQ(EngineDebugger::get_window_events_func(), nullptr);
	Thread::release_main_thread();
}

TEST(DisplayServerHeadlessConcurrency, EventsAreDroppedOnlyOnTheMainThread) {
	Thread::make_main_thread();
	CountingHeadlessServer *server = memnew(CountingHeadlessServer);
	ErrorCapture capture;
	std::thread other([server]() { server->force_process_and_drop_events(); });
	other.join();
	EXPECT_EQ(server->passes, 0);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"!Thread::is_main_thread()\" is true."});
	server->force_process_and_drop_events();
	EXPECT_EQ(server->passes, 1);
	memdelete(server);
	Thread::release_main_thread();
}

} // namespace test_display_server_headless_local
