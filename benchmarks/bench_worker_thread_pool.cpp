// The worker thread pool against oneTBB and against a plain loop on one thread.
//
// Paired benchmarks as in bench_core: "engine" for ours beside "tbb" and "loop"
// on the same data; the ratios are printed after the run (see bench_ratio.h).
// Our pool and TBB's arena both get one thread per hardware thread.
//
// What each pair measures:
// - tasks: n small tasks (a few dozen floating-point operations each) added one
//   by one and waited for: ours with add_native_task and one wait per task,
//   TBB with task_group::run and one wait for the group, the loop calls the
//   same function n times, and "one_lock" runs them through OneLockPool below,
//   the plainest pool built on the standard library.
// - group: one function over 10^6 elements (a square root and a multiply-add
//   each): ours as one group task with a share per thread, TBB with
//   parallel_for over a blocked_range under its default partitioner.

#include "benchmarks/bench_ratio.h"

#include "core/object/worker_thread_pool.h"
#include "core/string/string_name.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t TASK_COUNTS[] = {1000, 10000};
constexpr uint32_t GROUP_ELEMENTS = 1000000;

// The reference for the cost of one pool lock: a minimal pool where a single
// std::mutex guards an id-keyed map of task records and a FIFO queue of ids.
// A worker takes a task under the lock and completes it under the lock again,
// and sleeps on a condition variable while the queue is empty; a caller adds a
// task and waits for its id under the same lock. Nothing else: no priorities, no
// helping waits, no yields.
class OneLockPool {
public:
	using Id = int64_t;
	using Func = void (*)(void *);

private:
	struct Record {
		Func func;
		void *arg;
		bool done = false;
		bool awaited = false;
	};

	std::mutex mutex;
	std::condition_variable work_ready;
	std::condition_variable task_done;
	std::unordered_map<Id, Record> records;
	std::deque<Id> queue;
	std::vector<std::thread> workers;
	Id next_id = 1;
	// Workers asleep on work_ready: only they need a notification.
	uint32_t sleeping = 0;
	bool exiting = false;

	void work() {
		std::unique_lock<std::mutex> lock(mutex);
		while (true) {
			while (queue.empty() && !exiting) {
				sleeping++;
				work_ready.wait(lock);
				sleeping--;
			}
			if (queue.empty()) {
				return;
			}
			const Id id = queue.front();
			queue.pop_front();
			const Record record = records.find(id)->second;
			lock.unlock();
			record.func(record.arg);
			lock.lock();
			Record &finished = records.find(id)->second;
			finished.done = true;
			if (finished.awaited) {
				task_done.notify_all();
			}
		}
	}

public:
	explicit OneLockPool(int p_threads) {
		for (int i = 0; i < p_threads; i++) {
			workers.emplace_back([this] { work(); });
		}
	}

	~OneLockPool() {
		{
			std::lock_guard<std::mutex> lock(mutex);
			exiting = true;
		}
		work_ready.notify_all();
		for (std::thread &worker : workers) {
			worker.join();
		}
	}

	Id add(Func p_func, void *p_arg) {
		std::lock_guard<std::mutex> lock(mutex);
		const Id id = next_id++;
		records.emplace(id, Record{p_func, p_arg});
		queue.push_back(id);
		if (sleeping > 0) {
			work_ready.notify_one();
		}
		return id;
	}

	void wait(Id p_id) {
		std::unique_lock<std::mutex> lock(mutex);
		Record &record = records.find(p_id)->second;
		record.awaited = true;
		task_done.wait(lock, [&record] { return record.done; });
		records.erase(p_id);
	}
};

WorkerThreadPool *pool = nullptr;
tbb::task_arena *arena = nullptr;
OneLockPool *one_lock_pool = nullptr;

// Inputs, and one output slot per task or element that every run overwrites.
struct Data {
	std::vector<double> input;
	mutable std::vector<double> output;

	explicit Data(uint32_t p_count) : input(p_count), output(p_count) {
		for (uint32_t i = 0; i < p_count; i++) {
			input[i] = 1.0 + double(i % 977);
		}
	}
};

void small_task(const Data &p_data, uint32_t p_index) {
	double value = p_data.input[p_index];
	for (int step = 0; step < 16; step++) {
		value = value * 0.999 + 0.5 / (value + 1.0);
	}
	p_data.output[p_index] = value;
}

void element(const Data &p_data, uint32_t p_index) {
	p_data.output[p_index] = std::sqrt(p_data.input[p_index]) * 0.5 + p_data.input[p_index];
}

// The pool passes one pointer: each task gets the data and its own index.
struct TaskSlot {
	const Data *data;
	uint32_t index;
};

void run_slot(void *p_slot) {
	TaskSlot *slot = static_cast<TaskSlot *>(p_slot);
	small_task(*slot->data, slot->index);
}

void run_element(void *p_data, uint32_t p_index) {
	element(*static_cast<const Data *>(p_data), p_index);
}

// Adds each task through p_add, then waits for each id through p_wait.
template <typename Id, typename Add, typename Wait>
void tasks_added_then_waited(benchmark::State &p_state, const Data &p_data, Add &&p_add, Wait &&p_wait) {
	const uint32_t count = uint32_t(p_data.input.size());
	std::vector<TaskSlot> slots(count);
	std::vector<Id> ids(count);
	for (uint32_t i = 0; i < count; i++) {
		slots[i] = {&p_data, i};
	}
	for (auto _ : p_state) {
		for (uint32_t i = 0; i < count; i++) {
			ids[i] = p_add(&slots[i]);
		}
		for (const Id id : ids) {
			p_wait(id);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void tasks_engine(benchmark::State &p_state, const Data &p_data) {
	tasks_added_then_waited<WorkerThreadPool::TaskID>(
			p_state, p_data, [](TaskSlot *p_slot) { return pool->add_native_task(&run_slot, p_slot, true); },
			[](WorkerThreadPool::TaskID p_id) { pool->wait_for_task_completion(p_id); });
}

void tasks_tbb(benchmark::State &p_state, const Data &p_data) {
	const uint32_t count = uint32_t(p_data.input.size());
	for (auto _ : p_state) {
		arena->execute([&] {
			tbb::task_group group;
			for (uint32_t i = 0; i < count; i++) {
				group.run([&p_data, i] { small_task(p_data, i); });
			}
			group.wait();
		});
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void tasks_one_lock(benchmark::State &p_state, const Data &p_data) {
	tasks_added_then_waited<OneLockPool::Id>(
			p_state, p_data, [](TaskSlot *p_slot) { return one_lock_pool->add(&run_slot, p_slot); },
			[](OneLockPool::Id p_id) { one_lock_pool->wait(p_id); });
}

void tasks_loop(benchmark::State &p_state, const Data &p_data) {
	const uint32_t count = uint32_t(p_data.input.size());
	for (auto _ : p_state) {
		for (uint32_t i = 0; i < count; i++) {
			small_task(p_data, i);
		}
		benchmark::DoNotOptimize(p_data.output.data());
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void group_engine(benchmark::State &p_state, const Data &p_data) {
	const int count = int(p_data.input.size());
	for (auto _ : p_state) {
		pool->wait_for_group_task_completion(
				pool->add_native_group_task(&run_element, const_cast<Data *>(&p_data), count, -1, true));
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void group_tbb(benchmark::State &p_state, const Data &p_data) {
	const uint32_t count = uint32_t(p_data.input.size());
	for (auto _ : p_state) {
		arena->execute([&] {
			tbb::parallel_for(tbb::blocked_range<uint32_t>(0, count), [&p_data](const tbb::blocked_range<uint32_t> &r) {
				for (uint32_t i = r.begin(); i != r.end(); i++) {
					element(p_data, i);
				}
			});
		});
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void group_loop(benchmark::State &p_state, const Data &p_data) {
	const uint32_t count = uint32_t(p_data.input.size());
	for (auto _ : p_state) {
		for (uint32_t i = 0; i < count; i++) {
			element(p_data, i);
		}
		benchmark::DoNotOptimize(p_data.output.data());
	}
	p_state.SetItemsProcessed(p_state.iterations() * count);
}

void register_all() {
	for (const uint32_t count : TASK_COUNTS) {
		const Data &data = bench::keep(Data(count));
		const std::string label = std::to_string(count);
		bench::add_benchmark({"tasks", "engine", label}, tasks_engine, std::cref(data));
		bench::add_benchmark({"tasks", "tbb", label}, tasks_tbb, std::cref(data));
		bench::add_benchmark({"tasks", "one_lock", label}, tasks_one_lock, std::cref(data));
		bench::add_benchmark({"tasks", "loop", label}, tasks_loop, std::cref(data));
	}
	const Data &data = bench::keep(Data(GROUP_ELEMENTS));
	const std::string label = std::to_string(GROUP_ELEMENTS);
	bench::add_benchmark({"group", "engine", label}, group_engine, std::cref(data));
	bench::add_benchmark({"group", "tbb", label}, group_tbb, std::cref(data));
	bench::add_benchmark({"group", "loop", label}, group_loop, std::cref(data));
}

} // namespace

int main(int argc, char **argv) {
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	StringName::setup();
	{
		const int threads = tbb::info::default_concurrency();
		WorkerThreadPool engine_pool;
		engine_pool.init(threads);
		tbb::task_arena tbb_arena(threads);
		OneLockPool reference_pool(threads);
		pool = &engine_pool;
		arena = &tbb_arena;
		one_lock_pool = &reference_pool;
		register_all();
		bench::RatioReporter reporter;
		benchmark::RunSpecifiedBenchmarks(&reporter);
		benchmark::Shutdown();
		benchmark::ClearRegisteredBenchmarks();
		bench::fixtures.clear();
	}
	StringName::cleanup();
	return 0;
}
