#include "core/object/worker_thread_pool.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/method_bind.h"
#include "core/os/safe_binary_mutex.h"
#include "core/os/semaphore.h"
#include "core/templates/command_queue_mt.h"
#include "tests/core/variant/test_function_callable.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test_worker_thread_pool_local {

using TaskID = WorkerThreadPool::TaskID;

// Runs a std::function as a native task, so tests can write their task bodies inline.
struct Job {
	std::function<void()> body;
	static void run(void *p_job) { static_cast<Job *>(p_job)->body(); }
};

TaskID add_job(WorkerThreadPool &p_pool, Job &p_job, bool p_high_priority = false, const String &p_description = "") {
	return p_pool.add_native_task(&Job::run, &p_job, p_high_priority, p_description);
}

// Counts how often each element ran, and which group and task ids its calls saw.
struct ElementLog {
	std::vector<std::atomic<int>> runs;
	std::atomic<int64_t> seen_group = 0;
	std::atomic<int64_t> seen_task = 0;
	WorkerThreadPool *pool = nullptr;

	explicit ElementLog(int p_count, WorkerThreadPool *p_pool = nullptr) : runs(p_count), pool(p_pool) {}
	static void run(void *p_log, uint32_t p_element) {
		ElementLog *log = static_cast<ElementLog *>(p_log);
		log->runs[p_element]++;
		if (log->pool) {
			log->seen_group = log->pool->get_caller_group_id();
			log->seen_task = log->pool->get_caller_task_id();
		}
	}
	bool each_ran_once() const {
		return std::all_of(runs.begin(), runs.end(), [](const std::atomic<int> &p_runs) { return p_runs == 1; });
	}
};

Callable make_pool_callable(std::function<void(const Variant **, int)> p_function) {
	// No call counter: pool threads call it at once.
	return Callable(memnew(FunctionCallable(
			[function = std::move(p_function)](const Variant **p_arguments, int p_argcount) {
				function(p_arguments, p_argcount);
				return Variant();
			},
			nullptr)));
}

struct Accumulator {
	std::atomic<int> total = 0;
	void add(int p_value) { total += p_value; }
	void add_element(uint32_t p_element, int p_scale) { total += int(p_element) * p_scale; }
};

// Verbose output reaches the print handlers only through an OS singleton.
class VerboseScope {
	CaptureOS os;

public:
	VerboseScope() { os.set_stdout_verbose(true); }
};

TEST(WorkerThreadPoolTest, IdsStartAtOneAndTasksAndGroupsShareThem) {
	WorkerThreadPool pool;
	pool.init(0);
	Job job{[] {}};
	ElementLog log(2);
	EXPECT_EQ(add_job(pool, job), 1);
	EXPECT_EQ(pool.add_native_group_task(&ElementLog::run, &log, 2), 2);
	EXPECT_EQ(add_job(pool, job), 3);
	EXPECT_EQ(pool.wait_for_task_completion(1), OK);
	pool.wait_for_group_task_completion(2);
	EXPECT_EQ(pool.wait_for_task_completion(3), OK);
}

TEST(WorkerThreadPoolTest, WithoutThreadsTasksRunInsideAddTask) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.init(0);
	int runs = 0;
	Job job{[&] { runs++; }};
	const TaskID id = add_job(pool, job);
	EXPECT_EQ(runs, 1);
	EXPECT_TRUE(pool.is_task_completed(id));
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	EXPECT_EQ(pool.wait_for_task_completion(id), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid Task ID"});
}

// A task starts without the MessageQueue override of the thread that runs it, and
// an override it leaves behind does not outlive it.
TEST(WorkerThreadPoolTest, TasksRunWithoutTheThreadsQueueOverride) {
	WorkerThreadPool pool;
	pool.init(0);
	CallQueue thread_queue;
	CallQueue task_queue;
	MessageQueue::set_thread_override(&thread_queue);
	CallQueue *seen = &thread_queue;
	Job job{[&] {
		seen = MessageQueue::get_thread_override();
		MessageQueue::set_thread_override(&task_queue);
	}};
	pool.wait_for_task_completion(add_job(pool, job));
	EXPECT_EQ(seen, nullptr);
	EXPECT_EQ(MessageQueue::get_thread_override(), &thread_queue);
	MessageQueue::set_thread_override(nullptr);
}

TEST(WorkerThreadPoolTest, UnknownIdsAreReported) {
	struct Case {
		std::function<void(WorkerThreadPool &)> call;
		const char *shown;
	};
	const Case cases[] = {
			{[](WorkerThreadPool &p) { EXPECT_FALSE(p.is_task_completed(7)); }, "Invalid Task ID"},
			{[](WorkerThreadPool &p) { EXPECT_EQ(p.wait_for_task_completion(7), ERR_INVALID_PARAMETER); },
			 "Invalid Task ID"},
			{[](WorkerThreadPool &p) { p.notify_yield_over(7); }, "Invalid Task ID."},
			{[](WorkerThreadPool &p) { EXPECT_FALSE(p.is_group_task_completed(7)); }, "Invalid Group ID"},
			{[](WorkerThreadPool &p) { EXPECT_EQ(p.get_group_processed_element_count(7), 0u); }, "Invalid Group ID"},
			{[](WorkerThreadPool &p) { p.wait_for_group_task_completion(7); }, "Invalid Group ID."},
			{[](WorkerThreadPool &p) { p.yield(); }, "This function can only be called from a worker thread."},
			// The same through the methods scripts call.
			{[](WorkerThreadPool &p) { EXPECT_FALSE(bool(p.call("is_task_completed", 7))); }, "Invalid Task ID"},
			{[](WorkerThreadPool &p) {
				 EXPECT_EQ(int64_t(p.call("wait_for_task_completion", 7)), int64_t(ERR_INVALID_PARAMETER));
			 },
			 "Invalid Task ID"},
			{[](WorkerThreadPool &p) { EXPECT_FALSE(bool(p.call("is_group_task_completed", 7))); }, "Invalid Group ID"},
			{[](WorkerThreadPool &p) { EXPECT_EQ(int64_t(p.call("get_group_processed_element_count", 7)), 0); },
			 "Invalid Group ID"},
			{[](WorkerThreadPool &p) { p.call("wait_for_group_task_completion", 7); }, "Invalid Group ID."},
	};
	WorkerThreadPool pool;
	pool.init(1);
	for (const Case &c : cases) {
		ErrorCapture capture;
		c.call(pool);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.shown});
	}
}

// Scripts see the pool as an abstract class with nine methods; the queries are const.
TEST(WorkerThreadPoolTest, ScriptMethodsAreBound) {
	struct Case {
		const char *method;
		int arguments;
		int defaults;
		bool is_const;
	};
	const Case cases[] = {
			{"add_task", 3, 2, false},
			{"is_task_completed", 1, 0, true},
			{"wait_for_task_completion", 1, 0, false},
			{"get_caller_task_id", 0, 0, true},
			{"add_group_task", 5, 3, false},
			{"is_group_task_completed", 1, 0, true},
			{"get_group_processed_element_count", 1, 0, true},
			{"wait_for_group_task_completion", 1, 0, false},
			{"get_caller_group_id", 0, 0, true},
	};
	EXPECT_EQ(ClassDB::get_parent_class("WorkerThreadPool"), StringName("Object"));
	EXPECT_FALSE(ClassDB::can_instantiate("WorkerThreadPool"));
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		const MethodBind *bind = ClassDB::get_method("WorkerThreadPool", c.method);
		ASSERT_NE(bind, nullptr);
		EXPECT_EQ(bind->get_argument_count(), c.arguments);
		EXPECT_EQ(bind->get_default_argument_count(), c.defaults);
		EXPECT_EQ(bind->is_const(), c.is_const);
	}
}

// Without threads a script's task and group run inside the adding call, so the
// queries see them finished until the wait releases the id.
TEST(WorkerThreadPoolTest, ScriptQueriesFollowATaskAndAGroupToTheirRelease) {
	WorkerThreadPool pool;
	pool.init(0);
	std::atomic<int> runs = 0;
	const Callable count = make_pool_callable([&](const Variant **, int) { runs++; });
	const Variant task = pool.call("add_task", count);
	EXPECT_EQ(runs, 1);
	EXPECT_TRUE(bool(pool.call("is_task_completed", task)));
	const Variant group = pool.call("add_group_task", count, 5, 2);
	EXPECT_EQ(runs, 6);
	EXPECT_TRUE(bool(pool.call("is_group_task_completed", group)));
	EXPECT_EQ(int64_t(pool.call("get_group_processed_element_count", group)), 5);

	EXPECT_EQ(int64_t(pool.call("wait_for_task_completion", task)), int64_t(OK));
	pool.call("wait_for_group_task_completion", group);
	ErrorCapture capture;
	EXPECT_FALSE(bool(pool.call("is_task_completed", task)));
	EXPECT_EQ(int64_t(pool.call("get_group_processed_element_count", group)), 0);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Invalid Task ID", "Invalid Group ID"}));
}

TEST(WorkerThreadPoolTest, NegativeElementCountIsRefused) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	ElementLog log(1);
	EXPECT_EQ(pool.add_native_group_task(&ElementLog::run, &log, -1), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"p_elements < 0\" is true. Returning: INVALID_TASK_ID"});
}

TEST(WorkerThreadPoolTest, EmptyGroupIsCompletedAtCreation) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.init(2);
	Accumulator accumulator;
	const int64_t id = pool.add_template_group_task(&accumulator, &Accumulator::add_element, 1, 0);
	EXPECT_TRUE(pool.is_group_task_completed(id));
	EXPECT_EQ(pool.get_group_processed_element_count(id), 0u);
	pool.wait_for_group_task_completion(id);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_FALSE(pool.is_group_task_completed(id));
	EXPECT_EQ(pool.get_group_processed_element_count(id), 0u);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Invalid Group ID", "Invalid Group ID"}));
}

TEST(WorkerThreadPoolTest, TemplateTasksCallTheMemberFunction) {
	WorkerThreadPool pool;
	pool.init(2);
	Accumulator accumulator;
	const TaskID task = pool.add_template_task(&accumulator, &Accumulator::add, 5, true, "add five");
	EXPECT_EQ(pool.wait_for_task_completion(task), OK);
	const int64_t group = pool.add_template_group_task(&accumulator, &Accumulator::add_element, 2, 10);
	pool.wait_for_group_task_completion(group);
	EXPECT_EQ(accumulator.total, 5 + 2 * 45);
}

TEST(WorkerThreadPoolTest, LowPriorityCapFollowsThreadCountAndRatio) {
	struct Case {
		int threads;
		float ratio;
		const char *line;
	};
	const Case cases[] = {
			{8, 0.3f, "WorkerThreadPool: 8 threads, 2 max low-priority."},
			{1, 0.3f, "WorkerThreadPool: 1 threads, 1 max low-priority."},
			// One thread with a ratio of 1: the clamp bounds cross, the cap stays 1.
			{1, 1.0f, "WorkerThreadPool: 1 threads, 1 max low-priority."},
			{4, 10.0f, "WorkerThreadPool: 4 threads, 3 max low-priority."},
			{4, 0.0f, "WorkerThreadPool: 4 threads, 1 max low-priority."},
			{0, 0.75f, "WorkerThreadPool: 0 threads, 1 max low-priority."},
	};
	VerboseScope verbose;
	for (const Case &c : cases) {
		ErrorCapture capture;
		WorkerThreadPool pool;
		pool.init(c.threads, c.ratio);
		EXPECT_EQ(capture.get_printed_texts(), std::vector<std::string>{c.line});
		EXPECT_EQ(pool.get_thread_count(), uint32_t(c.threads));
	}
}

TEST(WorkerThreadPoolTest, InitTwiceKeepsTheFirstThreads) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.init(2);
	pool.init(3);
	EXPECT_EQ(pool.get_thread_count(), 2u);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"!threads.is_empty()\" is true."});
}

TEST(WorkerThreadPoolTest, NegativeThreadCountUsesTheOSDefault) {
	CaptureOS os;
	WorkerThreadPool pool;
	pool.init(-1);
	EXPECT_EQ(pool.get_thread_count(), uint32_t(os.get_default_thread_pool_size()));
}

TEST(WorkerThreadPoolTest, ShutDownOfAnUnstartedPoolDoesNothing) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.shut_down();
	pool.leave_languages();
	EXPECT_EQ(pool.get_thread_count(), 0u);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_TRUE(capture.get_prints().empty());
}

TEST(WorkerThreadPoolTest, CallerIdsOutsideThePoolAreInvalid) {
	WorkerThreadPool pool;
	pool.init(1);
	EXPECT_EQ(pool.get_caller_task_id(), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_EQ(pool.get_caller_group_id(), WorkerThreadPool::INVALID_TASK_ID);
	EXPECT_EQ(pool.get_caller_thread_index(), -1);
}

TEST(WorkerThreadPoolTest, LockZonesReuseTheirSlotAndHoldAtMostTwoLocks) {
	struct KindA {};
	struct KindB {};
	struct KindC {};
	using A = ReentrantPlainMutex<KindA>;
	using B = ReentrantPlainMutex<KindB>;
	using C = ReentrantPlainMutex<KindC>;
	ErrorCapture capture;
	A::lock();
	B::lock();
	C::lock();
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(A::get_thread_lock()), 0u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(B::get_thread_lock()), 1u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(A::get_thread_lock()), 0u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(C::get_thread_lock()),
			  WorkerThreadPool::INVALID_ZONE_ID);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(C::get_thread_lock()),
			  WorkerThreadPool::INVALID_ZONE_ID);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	// Slot 0 is free again, but B keeps slot 1.
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(B::get_thread_lock()), 1u);
	EXPECT_EQ(WorkerThreadPool::_thread_enter_unlock_allowance_zone(C::get_thread_lock()), 0u);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(0);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(1);
	WorkerThreadPool::_thread_exit_unlock_allowance_zone(1);
	C::unlock();
	B::unlock();
	A::unlock();
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "No more unlockable lock slots available. Engine bug.",
												  "No more unlockable lock slots available. Engine bug.",
										  }));
}

TEST(WorkerThreadPoolTest, PumpTaskOnAOneThreadPoolAddsAThread) {
	VerboseScope verbose;
	WorkerThreadPool pool;
	pool.init(1);
	ErrorCapture capture;
	Job pump{[] {}};
	const TaskID id = pool._add_task(Callable(), &Job::run, &pump, nullptr, true, "pump", true);
	EXPECT_EQ(pool.get_thread_count(), 2u);
	EXPECT_EQ(capture.get_printed_texts(),
			  std::vector<std::string>{
					  "A greater number of dedicated threads were requested (2) than threads available (1). Please "
					  "increase the number of available worker task threads. Recovering this session by spawning "
					  "more worker task threads."});
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
}

TEST(WorkerThreadPoolConcurrency, TasksRunOnPoolThreads) {
	WorkerThreadPool pool;
	pool.init(4);
	constexpr int COUNT = 200;
	std::atomic<int> runs = 0;
	std::atomic<int> outside = 0;
	Job job{[&] {
		runs++;
		outside += pool.get_caller_thread_index() < 0 ? 1 : 0;
	}};
	std::vector<TaskID> ids;
	for (int i = 0; i < COUNT; i++) {
		ids.push_back(add_job(pool, job, i % 2 == 0));
	}
	for (const TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(runs, COUNT);
	EXPECT_EQ(outside, 0);
}

// A script's task runs its Callable once with no arguments, a group's gets each
// element index once as its one argument; inside, the caller queries name the
// running task or group (none when the caller itself runs them, without threads).
TEST(WorkerThreadPoolConcurrency, ScriptTasksAndGroupsCallTheirCallables) {
	constexpr int ELEMENTS = 64;
	for (const int threads : {0, 4}) {
		SCOPED_TRACE(threads);
		WorkerThreadPool pool;
		pool.init(threads);
		std::atomic<int> task_runs = 0;
		std::atomic<int> task_arguments = -1;
		std::atomic<int64_t> seen_task = 0;
		const Callable task_body = make_pool_callable([&](const Variant **, int p_count) {
			task_runs++;
			task_arguments = p_count;
			seen_task = int64_t(pool.call("get_caller_task_id"));
		});
		const int64_t task = pool.call("add_task", task_body, true, "script task");
		EXPECT_EQ(int64_t(pool.call("wait_for_task_completion", task)), int64_t(OK));
		EXPECT_EQ(task_runs, 1);
		EXPECT_EQ(task_arguments, 0);
		EXPECT_EQ(seen_task, threads > 0 ? task : WorkerThreadPool::INVALID_TASK_ID);

		ElementLog log(ELEMENTS);
		std::atomic<int> bad_calls = 0;
		const Callable element_body = make_pool_callable([&](const Variant **p_arguments, int p_count) {
			if (p_count != 1 || p_arguments[0]->get_type() != Variant::INT) {
				bad_calls++;
				return;
			}
			log.runs[int64_t(*p_arguments[0])]++;
			log.seen_group = int64_t(pool.call("get_caller_group_id"));
		});
		const int64_t group = pool.call("add_group_task", element_body, ELEMENTS);
		pool.call("wait_for_group_task_completion", group);
		EXPECT_TRUE(log.each_ran_once());
		EXPECT_EQ(bad_calls, 0);
		EXPECT_EQ(log.seen_group, threads > 0 ? group : WorkerThreadPool::INVALID_TASK_ID);
	}
}

TEST(WorkerThreadPoolConcurrency, GroupsRunEveryElementOnce) {
	struct Case {
		int threads;
		int elements;
		int shares;
	};
	const Case cases[] = {
			{4, 10, -1},
			// A share count of 0 means one share per thread, not a group that never ends.
			{4, 10, 0},
			{2, 3, 8},
			{3, 1000, 3},
			{1, 5, 1},
			{0, 6, 2},
			// Shares claim runs of elements: counts that no run length divides, runs
			// that shrink to single elements at the end, more shares than runs.
			{3, 100003, 3},
			{4, 9973, 7},
			{2, 4099, -1},
			{4, 33, 31},
			{0, 1001, 5},
	};
	for (const Case &c : cases) {
		WorkerThreadPool pool;
		pool.init(c.threads);
		ElementLog log(c.elements, &pool);
		const int64_t id = pool.add_native_group_task(&ElementLog::run, &log, c.elements, c.shares, c.elements % 2);
		pool.wait_for_group_task_completion(id);
		EXPECT_TRUE(log.each_ran_once()) << c.threads << " threads, " << c.elements << " elements";
		if (c.threads > 0) {
			EXPECT_EQ(log.seen_group, id);
			EXPECT_EQ(log.seen_task, WorkerThreadPool::INVALID_TASK_ID);
		}
	}
}

TEST(WorkerThreadPoolConcurrency, GroupQueriesSeeTheFinishedGroup) {
	WorkerThreadPool pool;
	pool.init(3);
	ElementLog log(10);
	const int64_t id = pool.add_native_group_task(&ElementLog::run, &log, 10);
	Job watcher{[&] {
		while (!pool.is_group_task_completed(id)) {
			std::this_thread::yield();
		}
		EXPECT_EQ(pool.get_group_processed_element_count(id), 10u);
	}};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, watcher)), OK);
	pool.wait_for_group_task_completion(id);
	EXPECT_TRUE(log.each_ran_once());
}

TEST(WorkerThreadPoolConcurrency, TypedGroupsFromSeveralThreadsRunEveryElementOnce) {
	// Groups added at once from several threads, each an odd element count, through
	// the typed record: their claims interleave on the same pool threads.
	struct Counts {
		std::vector<std::atomic<int>> runs;
		explicit Counts(int p_count) : runs(p_count) {}
		void run(uint32_t p_element, int p_step) { runs[p_element] += p_step; }
	};
	WorkerThreadPool pool;
	pool.init(3);
	const int elements[] = {1, 17, 2049, 30011};
	std::vector<std::unique_ptr<Counts>> counts;
	for (const int count : elements) {
		counts.push_back(std::make_unique<Counts>(count));
	}
	std::vector<std::thread> adders;
	for (size_t i = 0; i < counts.size(); i++) {
		adders.emplace_back([&, i] {
			const int64_t id = pool.add_template_group_task(counts[i].get(), &Counts::run, 1, elements[i], -1, i % 2);
			pool.wait_for_group_task_completion(id);
		});
	}
	for (std::thread &adder : adders) {
		adder.join();
	}
	for (size_t i = 0; i < counts.size(); i++) {
		const auto &runs = counts[i]->runs;
		EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int> &p_runs) { return p_runs == 1; }))
				<< elements[i] << " elements";
	}
}

TEST(WorkerThreadPoolConcurrency, TasksAreWaitedForOnOtherThreadsThanTheirAdders) {
	// Each thread adds tasks that add and wait for a newer task, and waits for the
	// tasks of its neighbour: completions reach waiters that did not add the task,
	// and pool threads that go idle between tasks still take every one of them.
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 50;
	for (const int pool_threads : {1, 2, 4}) {
		WorkerThreadPool pool;
		pool.init(pool_threads);
		std::atomic<int> leaves = 0;
		std::atomic<int> inner_waits_ok = 0;
		Job leaf{[&] { leaves++; }};
		Job branch{[&] { inner_waits_ok += pool.wait_for_task_completion(add_job(pool, leaf, true)) == OK; }};
		std::vector<std::vector<TaskID>> ids(THREADS);
		std::latch added(THREADS);
		std::atomic<int> waits_ok = 0;
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			threads.emplace_back([&, t] {
				for (int i = 0; i < PER_THREAD; i++) {
					ids[t].push_back(add_job(pool, branch, (t + i) % 2 == 0));
				}
				added.arrive_and_wait();
				for (const TaskID id : ids[(t + 1) % THREADS]) {
					waits_ok += pool.wait_for_task_completion(id) == OK;
				}
			});
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
		EXPECT_EQ(waits_ok, THREADS * PER_THREAD) << pool_threads << " pool threads";
		EXPECT_EQ(inner_waits_ok, THREADS * PER_THREAD) << pool_threads << " pool threads";
		EXPECT_EQ(leaves, THREADS * PER_THREAD) << pool_threads << " pool threads";
	}
}

TEST(WorkerThreadPoolConcurrency, PoolThreadsMayOnlyWaitForNewerTasks) {
	WorkerThreadPool pool;
	pool.init(2);
	Semaphore gate;
	Error older = OK;
	Error own = OK;
	Job blocker{[&] { gate.wait(); }};
	Job waiter{[&] {
		const TaskID self = pool.get_caller_task_id();
		older = pool.wait_for_task_completion(self - 1);
		own = pool.wait_for_task_completion(self);
		gate.post();
	}};
	const TaskID first = add_job(pool, blocker, true);
	const TaskID second = add_job(pool, waiter, true);
	EXPECT_EQ(pool.wait_for_task_completion(second), OK);
	EXPECT_EQ(pool.wait_for_task_completion(first), OK);
	EXPECT_EQ(older, ERR_BUSY);
	EXPECT_EQ(own, ERR_BUSY);
}

TEST(WorkerThreadPoolConcurrency, WaitingTaskRunsQueuedTasksMeanwhile) {
	WorkerThreadPool pool;
	pool.init(1);
	Error result = FAILED;
	int inner_thread = -1;
	Job inner{[&] { inner_thread = pool.get_caller_thread_index(); }};
	Job outer{[&] { result = pool.wait_for_task_completion(add_job(pool, inner)); }};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, outer)), OK);
	// The only pool thread was busy waiting: it ran the inner task itself.
	EXPECT_EQ(result, OK);
	EXPECT_EQ(inner_thread, 0);
}

TEST(WorkerThreadPoolConcurrency, NestedWaitsAcrossManyTasks) {
	WorkerThreadPool pool;
	pool.init(3, 0.5f);
	constexpr int COUNT = 60;
	std::atomic<int> leaves = 0;
	Job leaf{[&] { leaves++; }};
	Job branch{[&] {
		const TaskID a = add_job(pool, leaf);
		const TaskID b = add_job(pool, leaf, true);
		EXPECT_EQ(pool.wait_for_task_completion(b), OK);
		EXPECT_EQ(pool.wait_for_task_completion(a), OK);
	}};
	std::vector<TaskID> ids;
	for (int i = 0; i < COUNT; i++) {
		ids.push_back(add_job(pool, branch, i % 3 == 0));
	}
	for (const TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(leaves, 2 * COUNT);
}

TEST(WorkerThreadPoolConcurrency, LowPriorityTasksOccupyAtMostTheCap) {
	WorkerThreadPool pool;
	pool.init(8, 0.3f);
	constexpr int COUNT = 5;
	std::atomic<int> started = 0;
	std::atomic<int> running = 0;
	std::atomic<int> most_running = 0;
	Semaphore gate;
	Job low{[&] {
		started++;
		const int now = ++running;
		int seen = most_running;
		while (now > seen && !most_running.compare_exchange_weak(seen, now)) {
		}
		gate.wait();
		running--;
	}};
	std::vector<TaskID> ids;
	for (int i = 0; i < COUNT; i++) {
		ids.push_back(add_job(pool, low));
	}
	while (started < 2) {
		std::this_thread::yield();
	}
	// Both low-priority slots are taken; a high-priority task still runs.
	Job high{[] {}};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, high, true)), OK);
	EXPECT_EQ(started, 2);
	gate.post(COUNT);
	for (const TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(started, COUNT);
	EXPECT_EQ(most_running, 2);
}

TEST(WorkerThreadPoolConcurrency, LowPriorityGroupSharesOccupyAtMostTheCap) {
	// Eight shares of one low-priority group on eight threads: only the cap's two
	// run at once, and each keeps claiming elements until none is left.
	WorkerThreadPool pool;
	pool.init(8, 0.3f);
	constexpr int ELEMENTS = 9;
	struct Blocking {
		std::atomic<int> started = 0;
		std::atomic<int> running = 0;
		std::atomic<int> most_running = 0;
		std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(ELEMENTS);
		Semaphore gate;
		static void run(void *p_self, uint32_t p_element) {
			Blocking *self = static_cast<Blocking *>(p_self);
			self->started++;
			const int now = ++self->running;
			int seen = self->most_running;
			while (now > seen && !self->most_running.compare_exchange_weak(seen, now)) {
			}
			self->gate.wait();
			self->runs[p_element]++;
			self->running--;
		}
	} blocking;
	const int64_t id = pool.add_native_group_task(&Blocking::run, &blocking, ELEMENTS, 8, false);
	while (blocking.started < 2) {
		std::this_thread::yield();
	}
	Job high{[] {}};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, high, true)), OK);
	EXPECT_EQ(blocking.started, 2);
	blocking.gate.post(ELEMENTS);
	pool.wait_for_group_task_completion(id);
	EXPECT_EQ(blocking.most_running, 2);
	EXPECT_TRUE(std::all_of(blocking.runs.begin(), blocking.runs.end(),
							[](const std::atomic<int> &p_runs) { return p_runs == 1; }));
}

TEST(WorkerThreadPoolConcurrency, OneThreadWithFullRatioStillRunsLowPriorityTasks) {
	WorkerThreadPool pool;
	pool.init(1, 1.0f);
	std::atomic<int> runs = 0;
	Job low{[&] { runs++; }};
	std::vector<TaskID> ids;
	for (int i = 0; i < 3; i++) {
		ids.push_back(add_job(pool, low));
	}
	for (const TaskID id : ids) {
		EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	}
	EXPECT_EQ(runs, 3);
}

TEST(WorkerThreadPoolConcurrency, WaitingForABackloggedTaskRunsIt) {
	// The low-priority task holds the only slot while the high-priority task nested
	// in its wait waits for a low-priority leaf.
	WorkerThreadPool pool;
	pool.init(1, 0.3f);
	bool leaf_ran = false;
	Error leaf_wait = FAILED;
	Job leaf{[&] { leaf_ran = true; }};
	Job high{[&] { leaf_wait = pool.wait_for_task_completion(add_job(pool, leaf)); }};
	Job low{[&] { EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, high, true)), OK); }};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, low)), OK);
	EXPECT_EQ(leaf_wait, OK);
	EXPECT_TRUE(leaf_ran);
}

// Each case wakes a thread only after it has had time to stop watching for the
// wake-up and sleep in the kernel: every kind of sleeper must still be woken.
TEST(WorkerThreadPoolConcurrency, ThreadsAsleepInTheKernelAreWoken) {
	constexpr std::chrono::milliseconds LATE(30);
	struct Case {
		const char *name;
		std::function<void(WorkerThreadPool &)> run;
	};
	const Case cases[] = {
			{"idle pool threads take a task added later",
			 [&](WorkerThreadPool &p_pool) {
				 std::this_thread::sleep_for(LATE);
				 std::atomic<bool> ran = false;
				 Job job{[&] { ran = true; }};
				 EXPECT_EQ(p_pool.wait_for_task_completion(add_job(p_pool, job, true)), OK);
				 EXPECT_TRUE(ran);
			 }},
			{"a pool thread waits for a task running on another one",
			 [&](WorkerThreadPool &p_pool) {
				 Semaphore started;
				 std::atomic<TaskID> slow_id = WorkerThreadPool::INVALID_TASK_ID;
				 Error inner = FAILED;
				 Job slow{[&] {
					 started.post();
					 std::this_thread::sleep_for(LATE);
				 }};
				 Job waiter{[&] {
					 started.wait();
					 inner = p_pool.wait_for_task_completion(slow_id);
				 }};
				 const TaskID waiter_id = add_job(p_pool, waiter, true);
				 slow_id = add_job(p_pool, slow, true);
				 EXPECT_EQ(p_pool.wait_for_task_completion(waiter_id), OK);
				 EXPECT_EQ(inner, OK);
			 }},
			{"two threads outside the pool wait for one task",
			 [&](WorkerThreadPool &p_pool) {
				 Semaphore gate;
				 Job slow{[&] { gate.wait(); }};
				 const TaskID id = add_job(p_pool, slow, true);
				 std::latch waiting(3);
				 std::atomic<int> waits_ok = 0;
				 std::vector<std::thread> waiters;
				 for (int i = 0; i < 2; i++) {
					 waiters.emplace_back([&] {
						 waiting.arrive_and_wait();
						 waits_ok += p_pool.wait_for_task_completion(id) == OK;
					 });
				 }
				 // Long enough for both waiters to be counted: the first to leave must
				 // not release the id under the second.
				 waiting.arrive_and_wait();
				 std::this_thread::sleep_for(std::chrono::milliseconds(200));
				 gate.post();
				 for (std::thread &waiter : waiters) {
					 waiter.join();
				 }
				 EXPECT_EQ(waits_ok, 2);
				 // The second waiter to leave released the id.
				 ErrorCapture capture;
				 EXPECT_EQ(p_pool.wait_for_task_completion(id), ERR_INVALID_PARAMETER);
			 }},
			{"a yielding task is told late that its yield is over",
			 [&](WorkerThreadPool &p_pool) {
				 std::atomic<bool> resumed = false;
				 Job yielding{[&] {
					 p_pool.yield();
					 resumed = true;
				 }};
				 const TaskID id = add_job(p_pool, yielding, true);
				 std::this_thread::sleep_for(LATE);
				 EXPECT_FALSE(resumed);
				 p_pool.notify_yield_over(id);
				 EXPECT_EQ(p_pool.wait_for_task_completion(id), OK);
				 EXPECT_TRUE(resumed);
			 }},
	};
	for (const Case &test_case : cases) {
		SCOPED_TRACE(test_case.name);
		WorkerThreadPool pool;
		pool.init(2);
		test_case.run(pool);
	}
}

TEST(WorkerThreadPoolConcurrency, YieldReturnsOnceNotified) {
	WorkerThreadPool pool;
	pool.init(2);
	std::atomic<bool> resumed = false;
	Job yielding{[&] {
		pool.yield();
		resumed = true;
	}};
	const TaskID id = add_job(pool, yielding, true);
	pool.notify_yield_over(id);
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	EXPECT_TRUE(resumed);
}

TEST(WorkerThreadPoolConcurrency, NotifyBeforeStartMakesTheFirstYieldReturn) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.init(1);
	Semaphore gate;
	Job blocker{[&] { gate.wait(); }};
	Job yielding{[&] { pool.yield(); }};
	const TaskID first = add_job(pool, blocker, true);
	const TaskID second = add_job(pool, yielding, true);
	pool.notify_yield_over(second);
	gate.post();
	EXPECT_EQ(pool.wait_for_task_completion(second), OK);
	EXPECT_TRUE(pool.is_task_completed(first));
	pool.notify_yield_over(first);
	EXPECT_EQ(pool.wait_for_task_completion(first), OK);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(WorkerThreadPoolConcurrency, CommandQueueWakesItsYieldingPumpTask) {
	struct Server {
		std::atomic<int> calls = 0;
		void call() { calls++; }
	};
	WorkerThreadPool pool;
	pool.init(2);
	CommandQueueMT queue;
	Server server;
	Job pump{[&] {
		while (server.calls == 0) {
			pool.yield();
			queue.drain();
		}
	}};
	const TaskID id = pool._add_task(Callable(), &Job::run, &pump, nullptr, true, "pump", true);
	queue.set_wake_task(id);
	queue.enqueue(&server, &Server::call);
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	queue.set_wake_task(-1);
	EXPECT_EQ(server.calls, 1);
}

TEST(WorkerThreadPoolConcurrency, PumpTaskWaitingNeverRunsAnotherPumpTask) {
	WorkerThreadPool pool;
	pool.init(1);
	std::atomic<uint64_t> first_thread = 0;
	std::atomic<bool> first_running = false;
	std::atomic<bool> nested = false;
	TaskID second = WorkerThreadPool::INVALID_TASK_ID;
	Job other_pump{[&] { nested = first_running && Thread::get_caller_id() == first_thread; }};
	Job plain{[] {}};
	Job first_pump{[&] {
		first_thread = Thread::get_caller_id();
		first_running = true;
		second = pool._add_task(Callable(), &Job::run, &other_pump, nullptr, true, "second pump", true);
		EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, plain, true)), OK);
		first_running = false;
	}};
	const TaskID first = pool._add_task(Callable(), &Job::run, &first_pump, nullptr, true, "first pump", true);
	EXPECT_EQ(pool.wait_for_task_completion(first), OK);
	EXPECT_EQ(pool.wait_for_task_completion(second), OK);
	EXPECT_FALSE(nested);
	// Each pump task that found no spare thread added one.
	EXPECT_EQ(pool.get_thread_count(), 3u);
}

TEST(WorkerThreadPoolConcurrency, ZoneLocksAreReleasedWhileAPoolThreadWaits) {
	struct Kind {};
	using Lock = ReentrantPlainMutex<Kind>;
	WorkerThreadPool pool;
	pool.init(2);
	std::atomic<int> inside = 0;
	Job locker{[&] {
		Lock::lock();
		inside++;
		Lock::unlock();
	}};
	ElementLog log(4);
	struct LockingElements {
		static void run(void *p_log, uint32_t p_element) {
			Lock::lock();
			ElementLog::run(p_log, p_element);
			Lock::unlock();
		}
	};
	Job holder{[&] {
		Lock::lock();
		const uint32_t zone = WorkerThreadPool::_thread_enter_unlock_allowance_zone(Lock::get_thread_lock());
		EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, locker, true)), OK);
		// A group wait helps with nothing: its elements can only run elsewhere.
		pool.wait_for_group_task_completion(pool.add_native_group_task(&LockingElements::run, &log, 4, -1, true));
		WorkerThreadPool::_thread_exit_unlock_allowance_zone(zone);
		Lock::unlock();
	}};
	EXPECT_EQ(pool.wait_for_task_completion(add_job(pool, holder, true)), OK);
	EXPECT_EQ(inside, 1);
	EXPECT_TRUE(log.each_ran_once());
}

TEST(WorkerThreadPoolConcurrency, ShutDownReportsBackloggedTasksAndNeverRunsThem) {
	ErrorCapture capture;
	WorkerThreadPool pool;
	pool.init(2, 0.3f);
	Semaphore gate;
	std::atomic<bool> second_ran = false;
	Job first{[&] { gate.wait(); }};
	Job second{[&] { second_ran = true; }};
	add_job(pool, first, false, "first");
	add_job(pool, second, false, "second");
	std::thread opener([&] {
		while (capture.get_prints().empty()) {
			std::this_thread::yield();
		}
		gate.post();
	});
	pool.shut_down();
	opener.join();
	EXPECT_FALSE(second_ran);
	const std::vector<CapturedPrint> prints = capture.get_prints();
	ASSERT_EQ(prints.size(), 1u);
	EXPECT_EQ(prints[0].text, "Task waiting was never re-claimed: second");
	EXPECT_TRUE(prints[0].error);
	EXPECT_EQ(pool.get_thread_count(), 0u);
}

// leave_languages returns only once every pool thread is idle: a thread still
// busy with a task holds the call until the task ends.
TEST(WorkerThreadPoolConcurrency, LeaveLanguagesWaitsForIdleThreads) {
	WorkerThreadPool pool;
	pool.init(3);
	Semaphore release;
	Semaphore started;
	std::atomic<bool> task_done = false;
	Job job{[&] {
		started.post();
		release.wait();
		task_done = true;
	}};
	const TaskID id = add_job(pool, job);
	started.wait();
	std::atomic<bool> left = false;
	bool task_done_when_left = false;
	std::thread leaving([&] {
		pool.leave_languages();
		task_done_when_left = task_done;
		left = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	EXPECT_FALSE(left);
	release.post();
	leaving.join();
	EXPECT_TRUE(task_done_when_left);
	EXPECT_EQ(pool.wait_for_task_completion(id), OK);
	pool.shut_down();
	EXPECT_EQ(pool.get_thread_count(), 0u);
}

} // namespace test_worker_thread_pool_local
