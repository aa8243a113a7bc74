#include "core/os/thread.h"

#include "core/os/semaphore.h"
#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace test_thread_local {

// What a started callback saw, and a gate that holds it until the test opens it.
struct Probe {
	Semaphore gate;
	Semaphore finished;
	bool hold = false;
	Thread::ID seen_id = Thread::UNASSIGNED_ID;
	Thread *self = nullptr;

	static void run(void *p_probe) {
		Probe *probe = static_cast<Probe *>(p_probe);
		probe->seen_id = Thread::get_caller_id();
		if (probe->self) {
			probe->self->wait_to_finish();
		}
		if (probe->hold) {
			probe->gate.wait();
		}
		probe->finished.post();
	}
};

// Restores empty platform hooks when a test that installs some ends.
struct HooksScope {
	explicit HooksScope(const Thread::PlatformHooks &p_hooks) { Thread::_set_platform_hooks(p_hooks); }
	~HooksScope() { Thread::_set_platform_hooks(Thread::PlatformHooks()); }
};

std::vector<std::string> hook_log;

TEST(ThreadTest, MainIdIsOneAndOtherIdsAreFresh) {
	// Re-runs this test in a new process. Core registration held the main
	// role there and gave it back for a fresh id, so the caller is no longer 1.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(std::_Exit(Thread::get_caller_id() > 1 && Thread::get_main_id() == 1 ? 0 : 1),
				testing::ExitedWithCode(0), "");
}

TEST(ThreadTest, StartedThreadsRunWithTheIdStartReturned) {
	Thread thread;
	Probe probe;
	EXPECT_FALSE(thread.is_started());
	const Thread::ID first = thread.start(&Probe::run, &probe);
	EXPECT_TRUE(thread.is_started());
	EXPECT_EQ(thread.get_id(), first);
	thread.wait_to_finish();
	EXPECT_FALSE(thread.is_started());
	EXPECT_EQ(thread.get_id(), Thread::UNASSIGNED_ID);
	EXPECT_EQ(probe.seen_id, first);
	EXPECT_GT(first, Thread::MAIN_ID);

	const Thread::ID second = thread.start(&Probe::run, &probe);
	thread.wait_to_finish();
	EXPECT_GT(second, first);
	EXPECT_EQ(probe.seen_id, second);
	EXPECT_NE(Thread::get_caller_id(), Thread::UNASSIGNED_ID);
}

TEST(ThreadTest, MisuseIsReportedAndLeavesTheObjectAsItWas) {
	ErrorCapture capture;
	Thread thread;
	thread.wait_to_finish();

	Probe probe;
	probe.hold = true;
	const Thread::ID id = thread.start(&Probe::run, &probe);
	EXPECT_EQ(thread.start(&Probe::run, &probe), Thread::UNASSIGNED_ID);
	EXPECT_EQ(thread.get_id(), id);
	probe.gate.post();
	probe.finished.wait();
	thread.wait_to_finish();

	Probe inside;
	inside.self = &thread;
	thread.start(&Probe::run, &inside);
	inside.finished.wait();
	EXPECT_TRUE(thread.is_started());
	thread.wait_to_finish();

	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Attempt of waiting to finish on a thread that was never started.",
					  "A Thread object has been re-started without wait_to_finish() having been called on it.",
					  "Threads can't wait to finish on themselves, another thread must wait.",
			  }));
}

TEST(ThreadTest, FailedStartLeavesTheObjectIdle) {
	ErrorCapture capture;
	Thread thread;
	Probe probe;
	{
		AllocationFailureScope failure;
		EXPECT_EQ(thread.start(&Probe::run, &probe), Thread::UNASSIGNED_ID);
	}
	EXPECT_FALSE(thread.is_started());
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors().back(), "The native thread could not be created.");

	EXPECT_NE(thread.start(&Probe::run, &probe), Thread::UNASSIGNED_ID);
	thread.wait_to_finish();
}

TEST(ThreadTest, DestroyingAStartedThreadDetachesIt) {
	// The thread ends unowned: its `term` hook tells when it is through with the hooks.
	static Semaphore terminated;
	Thread::PlatformHooks hooks;
	hooks.term = [] { terminated.post(); };
	HooksScope scope(hooks);
	ErrorCapture capture;
	Probe probe;
	probe.hold = true;
	{
		Thread thread;
		thread.start(&Probe::run, &probe);
	}
	probe.gate.post();
	probe.finished.wait();
	terminated.wait();
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(ThreadTest, PlatformHooksWrapTheCallbackInOrder) {
	hook_log.clear();
	Thread::PlatformHooks hooks;
	hooks.set_name = [](const String &p_name) {
		hook_log.push_back("name " + std::string(p_name.utf8().get_data()));
		return ERR_INVALID_PARAMETER;
	};
	hooks.set_priority = [](Thread::Priority p_priority) {
		hook_log.push_back("priority " + std::to_string(p_priority));
	};
	hooks.init = [] { hook_log.push_back("init"); };
	hooks.wrapper = [](Thread::Callback p_callback, void *p_userdata) {
		hook_log.push_back("wrapper");
		p_callback(p_userdata);
	};
	hooks.term = [] { hook_log.push_back("term"); };
	HooksScope scope(hooks);

	Thread thread;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_HIGH;
	thread.start([](void *) { hook_log.push_back("callback"); }, nullptr, settings);
	thread.wait_to_finish();
	EXPECT_EQ(Thread::set_name("Loader"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(hook_log, (std::vector<std::string>{"priority 2", "init", "wrapper", "callback", "term", "name Loader"}));
}

TEST(ThreadTest, SetNameWithoutAHookIsUnavailable) {
	EXPECT_EQ(Thread::set_name("Worker"), ERR_UNAVAILABLE);
}

TEST(ThreadTest, MainThreadMarkMovesBetweenThreads) {
	const Thread::ID before = Thread::get_caller_id();
	Thread::make_main_thread();
	Thread::make_main_thread();
	EXPECT_TRUE(Thread::is_main_thread());
	EXPECT_EQ(Thread::get_caller_id(), Thread::MAIN_ID);
	Thread::release_main_thread();
	EXPECT_FALSE(Thread::is_main_thread());
	EXPECT_GT(Thread::get_caller_id(), before);

	bool was_main = false;
	std::thread other([&] {
		Thread::make_main_thread();
		was_main = Thread::is_main_thread();
		Thread::release_main_thread();
	});
	other.join();
	EXPECT_TRUE(was_main);
	EXPECT_FALSE(Thread::is_main_thread());
}

TEST(ThreadTest, TwoThreadsClaimingTheMainRoleIsFatal) {
	EXPECT_DEATH(
			{
				Thread::make_main_thread();
				std::thread([] { Thread::make_main_thread(); }).join();
			},
			"A second thread attempted to become the main thread\\.");
	EXPECT_DEATH(Thread::release_main_thread(), "Trying to release main thread from a thread that isn't main\\.");
}

TEST(ThreadConcurrency, ThreadsNeverShareAnId) {
	constexpr int COUNT = 8;
	Thread threads[COUNT];
	Probe probes[COUNT];
	std::set<Thread::ID> ids;
	for (int cycle = 0; cycle < 2; cycle++) {
		for (int i = 0; i < COUNT; i++) {
			ids.insert(threads[i].start(&Probe::run, &probes[i]));
		}
		for (int i = 0; i < COUNT; i++) {
			threads[i].wait_to_finish();
			EXPECT_TRUE(ids.contains(probes[i].seen_id));
		}
	}
	Thread::ID foreign = Thread::UNASSIGNED_ID;
	std::thread([&] { foreign = Thread::get_caller_id(); }).join();
	ids.insert(foreign);
	ids.insert(Thread::get_caller_id());
	EXPECT_EQ(ids.size(), size_t(2 * COUNT + 2));
	EXPECT_FALSE(ids.contains(Thread::UNASSIGNED_ID));
	EXPECT_FALSE(ids.contains(Thread::MAIN_ID));
}

} // namespace test_thread_local
