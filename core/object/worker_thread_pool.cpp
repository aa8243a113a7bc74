#include "core/object/worker_thread_pool.h"

#include "core/object/method_bind_templates.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/command_queue_mt.h"
#include "core/typedefs.h"

WorkerThreadPool *WorkerThreadPool::singleton = nullptr;

namespace {

// Pump tasks of the engine's own servers: at most three, so a reserve of five
// thread records leaves room for the threads they may add.
constexpr uint32_t MIN_THREAD_RESERVE = 5;

// count * ratio, at most count - 1 and never below 1: with one thread and a
// ratio of 1 or more, a cap of 0 would hold low-priority tasks back for ever.
uint32_t compute_low_priority_cap(int p_thread_count, float p_ratio) {
	const float product = float(p_thread_count) * p_ratio;
	const float clamped = product < 1.0f ? 1.0f : MIN(product, float(p_thread_count - 1));
	return uint32_t(MAX<int64_t>(1, double_to_int64(clamped)));
}

void notify_wake_task(int64_t p_task_id) {
	if (WorkerThreadPool *pool = WorkerThreadPool::get_singleton()) {
		pool->notify_yield_over(p_task_id);
	}
}

} // namespace

namespace worker_thread_pool_local {

// The pool whose thread this is, and its index there: a thread is a pool thread
// exactly while this names the pool. Read without a lock on every task added or
// awaited, where a look-up by thread id in a shared map would cost more.
struct CallerThread {
	const WorkerThreadPool *pool = nullptr;
	uint32_t index = 0;
};

thread_local CallerThread caller_thread;

} // namespace worker_thread_pool_local

void WorkerThreadPool::init(int p_thread_count, float p_low_priority_task_ratio) {
	Lock lock(pool_mutex);
	ERR_FAIL_COND(!threads.is_empty());
	stage = STAGE_RUNNING;
	low_priority_running = 0;
	if (p_thread_count < 0) {
		const OS *os = OS::get_singleton();
		ERR_FAIL_NULL(os);
		p_thread_count = os->get_default_thread_pool_size();
	}
	low_priority_cap = compute_low_priority_cap(p_thread_count, p_low_priority_task_ratio);
	print_verbose("WorkerThreadPool: " + itos(p_thread_count) + " threads, " + itos(low_priority_cap) +
				  " max low-priority.");

	const uint32_t count = uint32_t(p_thread_count);
	threads.reserve(MAX(MIN_THREAD_RESERVE, count));
	threads.resize(count);
	for (uint32_t i = 0; i < count; i++) {
		if (!_start_thread(i)) {
			threads.resize(i);
			break;
		}
	}
	if (singleton == this) {
		CommandQueueMT::set_wake_task_notifier(&notify_wake_task);
	}
}

bool WorkerThreadPool::_start_thread(uint32_t p_index) {
	ThreadData &thread = threads[p_index];
	thread.index = p_index;
	thread.pool = this;
	idle_threads++;
	if (thread.thread.start(&WorkerThreadPool::_worker_main, &thread) == Thread::UNASSIGNED_ID) {
		idle_threads--;
		return false;
	}
	return true;
}

void WorkerThreadPool::_add_thread_for_pump_task() {
	print_verbose("A greater number of dedicated threads were requested (" + itos(pump_task_total + 1) +
				  ") than threads available (" + itos(threads.size()) +
				  "). Please increase the number of available worker task threads. Recovering this session by "
				  "spawning more worker task threads.");
	// Running threads hold pointers to their records: the array must not move.
	CRASH_COND_MSG(threads.size() >= threads.get_capacity(), "Reserve trick for worker thread pool failed. Crashing.");
	const uint32_t index = threads.size();
	threads.resize(index + 1);
	if (!_start_thread(index)) {
		threads.resize(index);
	}
}

void WorkerThreadPool::_worker_main(void *p_thread_data) {
	ThreadData *thread = static_cast<ThreadData *>(p_thread_data);
	WorkerThreadPool *pool = thread->pool;
	worker_thread_pool_local::caller_thread = {pool, thread->index};
	Thread::set_name("WorkerThread " + itos(thread->index));
	// Held from one task's end to the next task's start, so that a busy thread
	// takes the lock once per task.
	Lock lock(pool->pool_mutex);
	while (true) {
		// Sleeps only once a whole spin went by without a wake-up: a wake-up whose
		// task another thread took first is no reason to sleep yet.
		bool spin_ran_out = false;
		while (true) {
			if (pool->_check_stage(thread)) {
				return;
			}
			thread->set_signaled(false);
			if (pool->ready_queue.first()) {
				break;
			}
			if (!spin_ran_out) {
				spin_ran_out = !pool->_spin_for_wake_up(thread, lock);
				continue;
			}
			pool->_sleep(thread, lock);
			spin_ran_out = false;
		}
		Task *task = pool->ready_queue.first()->self();
		pool->ready_queue.remove(&task->queue_link);
		Task *previous = pool->_begin_task(task, thread);
		lock.unlock();
		pool->_run_task(task, thread, previous, lock);
	}
}

bool WorkerThreadPool::_check_stage(ThreadData *p_thread) {
	switch (stage) {
		case STAGE_RUNNING:
			return false;
		case STAGE_DRAIN:
			if (!p_thread->drained && !ready_queue.first() && !low_priority_backlog.first()) {
				p_thread->drained = true;
				stage_counter++;
				stage_cond.notify_all();
			}
			return false;
		case STAGE_LEAVE_LANGUAGES:
			if (!p_thread->languages_left) {
				p_thread->languages_left = true;
				stage_counter++;
				stage_cond.notify_all();
			}
			return false;
		case STAGE_EXIT:
			return true;
	}
	return true;
}

void WorkerThreadPool::_enter_stage(Stage p_stage) {
	stage = p_stage;
	stage_counter = 0;
	for (ThreadData &thread : threads) {
		_wake_thread(thread, nullptr);
	}
	stage_cond.notify_all();
}

void WorkerThreadPool::leave_languages() {
	PlainLock lock(pool_mutex.plain());
	if (threads.is_empty()) {
		return;
	}
	for (const Stage next : {STAGE_DRAIN, STAGE_LEAVE_LANGUAGES}) {
		_enter_stage(next);
		while (stage_counter < threads.size()) {
			stage_cond.wait(lock);
		}
	}
}

void WorkerThreadPool::shut_down() {
	{
		Lock lock(pool_mutex);
		if (threads.is_empty()) {
			return;
		}
		for (SelfList<Task> *link = low_priority_backlog.first(); link; link = link->next()) {
			print_error("Task waiting was never re-claimed: " + link->self()->description);
		}
		_enter_stage(STAGE_EXIT);
	}
	for (ThreadData &thread : threads) {
		if (thread.thread.is_started()) {
			thread.thread.wait_to_finish();
		}
	}
	Lock lock(pool_mutex);
	_discard_queued_shares();
	for (KeyValue<TaskID, Task *> &entry : task_map) {
		Task *task = entry.value;
		// A task that never ran still owns its typed record.
		if (!task->completed && task->template_userdata) {
			memdelete(task->template_userdata);
		}
		task_pool.free(task);
	}
	task_map.clear();
	idle_threads = 0;
	threads.clear();
}

void WorkerThreadPool::_discard_queued_shares() {
	// Shares still queued found no element to run when their group was waited
	// for: they count as finished users, so that the group record is released.
	for (SelfList<Task>::List *queue : {&ready_queue, &low_priority_backlog}) {
		SelfList<Task> *link = queue->first();
		while (link) {
			Task *task = link->self();
			link = link->next();
			if (!task->group) {
				continue;
			}
			if (_is_last_group_user(task->group)) {
				group_pool.free(task->group);
			}
			task_pool.free(task);
		}
	}
}

int WorkerThreadPool::_get_caller_thread_index() const {
	const worker_thread_pool_local::CallerThread &caller = worker_thread_pool_local::caller_thread;
	return caller.pool == this ? int(caller.index) : -1;
}

int WorkerThreadPool::get_caller_thread_index() const {
	Lock lock(pool_mutex);
	return _get_caller_thread_index();
}

uint32_t WorkerThreadPool::get_thread_count() const {
	Lock lock(pool_mutex);
	return threads.size();
}

WorkerThreadPool::TaskID WorkerThreadPool::get_caller_task_id() const {
	Lock lock(pool_mutex);
	const int index = _get_caller_thread_index();
	const Task *task = index >= 0 ? threads[uint32_t(index)].current_task : nullptr;
	return task ? task->id : INVALID_TASK_ID;
}

WorkerThreadPool::GroupID WorkerThreadPool::get_caller_group_id() const {
	Lock lock(pool_mutex);
	const int index = _get_caller_thread_index();
	const Task *task = index >= 0 ? threads[uint32_t(index)].current_task : nullptr;
	return task && task->group ? task->group->id : INVALID_TASK_ID;
}

void WorkerThreadPool::_bind_methods() {
	ClassDB::bind_method("add_task", &WorkerThreadPool::add_task, false, String());
	ClassDB::bind_method("is_task_completed", &WorkerThreadPool::is_task_completed);
	ClassDB::bind_method("wait_for_task_completion", &WorkerThreadPool::wait_for_task_completion);
	ClassDB::bind_method("get_caller_task_id", &WorkerThreadPool::get_caller_task_id);
	ClassDB::bind_method("add_group_task", &WorkerThreadPool::add_group_task, -1, false, String());
	ClassDB::bind_method("is_group_task_completed", &WorkerThreadPool::is_group_task_completed);
	ClassDB::bind_method("get_group_processed_element_count", &WorkerThreadPool::get_group_processed_element_count);
	ClassDB::bind_method("wait_for_group_task_completion", &WorkerThreadPool::wait_for_group_task_completion);
	ClassDB::bind_method("get_caller_group_id", &WorkerThreadPool::get_caller_group_id);
}

WorkerThreadPool::WorkerThreadPool() {
	displaced_singleton = singleton;
	singleton = this;
}

WorkerThreadPool::~WorkerThreadPool() {
	shut_down();
	if (singleton == this) {
		CommandQueueMT::set_wake_task_notifier(nullptr);
		singleton = displaced_singleton;
	}
}
