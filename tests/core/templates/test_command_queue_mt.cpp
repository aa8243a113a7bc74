#include "core/templates/command_queue_mt.h"

#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test_command_queue_mt_local {

// Counts its live instances, so tests see argument copies being released.
struct Counted {
	static inline std::atomic<int> live = 0;
	int value;
	explicit Counted(int p_value) : value(p_value) { live++; }
	Counted(const Counted &p_other) : value(p_other.value) { live++; }
	~Counted() { live--; }
};

struct Base {
	std::vector<std::string> log;
	void note(const String &p_text) { log.push_back(p_text.utf8().get_data()); }
};

struct Target : Base {
	CommandQueueMT *queue = nullptr;

	void add(int p_a, int64_t p_b) { log.push_back(std::to_string(p_a + p_b)); }
	int twice(int p_value) const { return p_value * 2; }
	void keep(Counted p_counted) { log.push_back(std::to_string(p_counted.value)); }
	void chain(int p_depth) {
		log.push_back("chain " + std::to_string(p_depth));
		if (p_depth > 0) {
			queue->enqueue(this, &Target::chain, p_depth - 1);
		}
	}
	void drain_inside() {
		queue->enqueue(this, &Base::note, String("queued inside"));
		queue->drain();
		log.push_back("inner drain returned");
	}
};

class CommandQueueMTTest : public testing::Test {
protected:
	CommandQueueMT queue;
	Target target;

	void SetUp() override { target.queue = &queue; }
};

TEST_F(CommandQueueMTTest, RunsQueuedCallsInOrderWithCopiedArguments) {
	String text = "first";
	queue.enqueue(&target, &Base::note, text);
	text = "changed";
	queue.enqueue(&target, &Target::add, 2, 40);
	queue.enqueue(static_cast<Base *>(&target), &Base::note, "last");
	EXPECT_TRUE(target.log.empty());
	queue.drain();
	EXPECT_EQ(target.log, (std::vector<std::string>{"first", "42", "last"}));
	queue.drain();
	queue.drain_if_pending();
	EXPECT_EQ(target.log.size(), 3u);
	queue.enqueue(&target, &Target::add, 1, 1);
	queue.drain_if_pending();
	EXPECT_EQ(target.log.back(), "2");
}

TEST_F(CommandQueueMTTest, CommandsQueuedDuringADrainRunInThatDrain) {
	queue.enqueue(&target, &Target::chain, 2);
	queue.enqueue(&target, &Target::drain_inside);
	queue.drain();
	EXPECT_EQ(target.log,
			  (std::vector<std::string>{"chain 2", "inner drain returned", "chain 1", "queued inside", "chain 0"}));
}

TEST_F(CommandQueueMTTest, ArgumentCopiesAreReleasedWhetherOrNotTheyRun) {
	const int before = Counted::live.load();
	{
		CommandQueueMT local;
		local.enqueue(&target, &Target::keep, Counted(5));
		local.drain();
		EXPECT_EQ(Counted::live.load(), before);
		local.enqueue(&target, &Target::keep, Counted(6));
		EXPECT_EQ(Counted::live.load(), before + 1);
	}
	EXPECT_EQ(Counted::live.load(), before);
	EXPECT_EQ(target.log, std::vector<std::string>{"5"});
}

int64_t woken_task = -1;
int wake_calls = 0;

void record_wake(int64_t p_task_id) {
	woken_task = p_task_id;
	wake_calls++;
}

TEST_F(CommandQueueMTTest, QueuingWakesTheWakeTaskWhenOneIsSet) {
	CommandQueueMT::set_wake_task_notifier(record_wake);
	struct Case {
		int64_t task;
		int calls;
	};
	const Case cases[] = {{-1, 0}, {5, 1}, {0, 1}};
	for (const Case &c : cases) {
		wake_calls = 0;
		woken_task = -1;
		queue.set_wake_task(c.task);
		queue.enqueue(&target, &Target::add, 0, 0);
		EXPECT_EQ(wake_calls, c.calls) << c.task;
		EXPECT_EQ(woken_task, c.calls ? c.task : -1) << c.task;
	}
	queue.drain();
	CommandQueueMT::set_wake_task_notifier(nullptr);
}

// Producers queue, some waiting for their result, while one thread drains.
TEST(CommandQueueMTConcurrency, ProducersAndOneDrainerKeepEachProducersOrder) {
	constexpr int PRODUCERS = 3;
	constexpr int CALLS = 300;
	struct Recorder {
		std::vector<int> last_seen = std::vector<int>(PRODUCERS, -1);
		int out_of_order = 0;
		int calls = 0;
		void record(int p_producer, int p_sequence) {
			out_of_order += p_sequence <= last_seen[p_producer];
			last_seen[p_producer] = p_sequence;
			calls++;
		}
		int square(int p_value) { return p_value * p_value; }
	};
	CommandQueueMT queue;
	Recorder recorder;
	std::atomic<bool> stop = false;
	std::thread drainer([&] {
		while (!stop.load()) {
			queue.drain_if_pending();
			std::this_thread::yield();
		}
		queue.drain();
	});
	std::atomic<int> wrong_results = 0;
	std::vector<std::thread> producers;
	for (int p = 0; p < PRODUCERS; p++) {
		producers.emplace_back([&, p] {
			for (int i = 0; i < CALLS; i++) {
				if (i % 10 == 0) {
					int result = 0;
					queue.enqueue_and_return(&recorder, &Recorder::square, &result, i);
					wrong_results += result != i * i;
					queue.enqueue_and_wait(&recorder, &Recorder::record, p, i);
				} else {
					queue.enqueue(&recorder, &Recorder::record, p, i);
				}
			}
		});
	}
	for (std::thread &producer : producers) {
		producer.join();
	}
	stop.store(true);
	drainer.join();
	EXPECT_EQ(wrong_results.load(), 0);
	EXPECT_EQ(recorder.out_of_order, 0);
	EXPECT_EQ(recorder.calls, PRODUCERS * CALLS);
}

// A second drainer returns only once everything queued before its call has run.
TEST(CommandQueueMTConcurrency, SecondDrainerWaitsForTheFirst) {
	struct Gate {
		std::atomic<bool> entered = false;
		std::atomic<bool> release = false;
		std::atomic<int> after = 0;
		void hold() {
			entered.store(true);
			while (!release.load()) {
				std::this_thread::yield();
			}
		}
		void mark() { after++; }
	};
	CommandQueueMT queue;
	Gate gate;
	queue.enqueue(&gate, &Gate::hold);
	queue.enqueue(&gate, &Gate::mark);
	std::thread first([&] { queue.drain(); });
	while (!gate.entered.load()) {
		std::this_thread::yield();
	}
	std::atomic<bool> second_done = false;
	std::thread second([&] {
		queue.drain();
		second_done.store(true);
	});
	// The second drainer cannot finish while the first is held inside a command.
	for (int i = 0; i < 100; i++) {
		std::this_thread::yield();
	}
	EXPECT_FALSE(second_done.load());
	gate.release.store(true);
	second.join();
	EXPECT_EQ(gate.after.load(), 1);
	first.join();
}

} // namespace test_command_queue_mt_local
