#include "core/object/worker_thread_pool.h"

#include "core/object/message_queue.h"
#include "core/os/memory.h"

namespace worker_thread_pool_task_local {

// Stands for the awaited task while a thread yields; never dereferenced.
char yield_marker_byte;

// How long a thread watches for a flag before it sleeps: about as long as a
// wake-up through the kernel takes, which it saves whenever the flag comes in time.
// The watch only pauses, without giving up the processor: a system call per round
// would cost what the watch is meant to save.
constexpr uint32_t SPIN_ROUNDS = 1000;

void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
	__builtin_ia32_pause();
#endif
}

// Watches a flag that is only ever written atomically; true once it is set.
bool spin_until_set(const bool *p_flag) {
	for (uint32_t i = 0; i < SPIN_ROUNDS; i++) {
		if (__atomic_load_n(p_flag, __ATOMIC_ACQUIRE)) {
			return true;
		}
		spin_pause();
	}
	return false;
}

// Tries for the pool lock this many times before sleeping on it, pausing after
// each failure for twice as long as after the one before, up to MAX_LOCK_PAUSES:
// about as long in all as the watch of SPIN_ROUNDS. The growing pause keeps
// threads that wait for the lock from taking its cache line away from the holder
// on every round.
constexpr uint32_t LOCK_TRIES = 12;
constexpr uint32_t MAX_LOCK_PAUSES = 256;

} // namespace worker_thread_pool_task_local

void WorkerThreadPool::PoolMutex::lock() const {
	using namespace worker_thread_pool_task_local;
	uint32_t pauses = 1;
	for (uint32_t i = 0; i < LOCK_TRIES; i++) {
		if (mutex.try_lock()) {
			return;
		}
		for (uint32_t j = 0; j < pauses; j++) {
			spin_pause();
		}
		pauses = MIN(pauses * 2, MAX_LOCK_PAUSES);
	}
	mutex.lock();
}

bool WorkerThreadPool::_spin_for_wake_up(ThreadData *p_thread, Lock &p_lock) {
	p_lock.unlock();
	const bool woken = worker_thread_pool_task_local::spin_until_set(&p_thread->signaled);
	p_lock.lock();
	return woken;
}

WorkerThreadPool::Task *WorkerThreadPool::_yield_marker() {
	return reinterpret_cast<Task *>(&worker_thread_pool_task_local::yield_marker_byte);
}

WorkerThreadPool::TaskID WorkerThreadPool::_add_task(const Callable &p_callable, NativeFunc p_func, void *p_userdata,
													 BaseTemplateUserdata *p_template_userdata, bool p_high_priority,
													 const String &p_description, bool p_pump_task) {
	Lock lock(pool_mutex);
	Task *task = task_pool.alloc();
	if (!task) {
		lock.unlock();
		memdelete(p_template_userdata);
		ERR_FAIL_V_MSG(INVALID_TASK_ID, "Out of memory for a task record.");
	}
	const TaskID id = next_id++;
	task->id = id;
	task->callable = p_callable;
	task->native_func = p_func;
	task->native_userdata = p_userdata;
	task->template_userdata = p_template_userdata;
	task->description = p_description;
	task->is_pump = p_pump_task;
	task_map.insert(id, task);
	if (p_pump_task) {
		pump_task_total++;
		if (pump_task_total >= int32_t(threads.size())) {
			_add_thread_for_pump_task();
		}
	}
	_queue_tasks(&task, 1, p_high_priority, lock, p_pump_task);
	return id;
}

WorkerThreadPool::TaskID WorkerThreadPool::add_task(const Callable &p_action, bool p_high_priority,
													const String &p_description) {
	return _add_task(p_action, nullptr, nullptr, nullptr, p_high_priority, p_description);
}

WorkerThreadPool::TaskID WorkerThreadPool::add_native_task(NativeFunc p_func, void *p_userdata, bool p_high_priority,
														   const String &p_description) {
	return _add_task(Callable(), p_func, p_userdata, nullptr, p_high_priority, p_description);
}

void WorkerThreadPool::_queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, Lock &p_lock, bool p_pump) {
	if (threads.is_empty() && !p_pump) {
		// Without threads the caller runs the work itself, at once.
		for (uint32_t i = 0; i < p_count; i++) {
			p_lock.unlock();
			_run_task(p_tasks[i], nullptr, nullptr, p_lock);
		}
		return;
	}
	if (stage == STAGE_LEAVE_LANGUAGES) {
		p_lock.unlock();
		{
			PlainLock plain(pool_mutex.plain());
			while (stage == STAGE_LEAVE_LANGUAGES) {
				stage_cond.wait(plain);
			}
		}
		p_lock.lock();
	}
	const int caller_index = _get_caller_thread_index();
	ThreadData *caller = caller_index >= 0 ? &threads[uint32_t(caller_index)] : nullptr;
	uint32_t to_run = 0;
	uint32_t to_promote = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		Task *task = p_tasks[i];
		task->low_priority = !p_high_priority;
		if (p_high_priority || low_priority_running < low_priority_cap) {
			ready_queue.add_last(&task->queue_link);
			low_priority_running += p_high_priority ? 0 : 1;
			to_run++;
		} else {
			low_priority_backlog.add_last(&task->queue_link);
			to_promote++;
		}
	}
	_wake_threads(caller, to_run, to_promote);
}

void WorkerThreadPool::_wake_thread(ThreadData &p_thread, const ThreadData *p_current) {
	p_thread.set_signaled(true);
	// A spinning thread sees the flag by itself, and the current thread looks at
	// the queues again anyway.
	if (p_thread.asleep && &p_thread != p_current) {
		p_thread.wake.notify_one();
	}
}

void WorkerThreadPool::_sleep(ThreadData *p_thread, Lock &p_lock) {
	// Every wake-up sets `signaled` under the lock: one that comes while the lock
	// changes hands below is seen before the wait.
	p_thread->asleep = true;
	p_lock.unlock();
	{
		PlainLock plain(pool_mutex.plain());
		while (!p_thread->signaled) {
			p_thread->wake.wait(plain);
		}
		p_thread->asleep = false;
	}
	p_lock.lock();
}

void WorkerThreadPool::_wake_threads(const ThreadData *p_current, uint32_t p_to_run, uint32_t p_to_promote) {
	const uint32_t count = threads.size();
	// Every visited record is written by its own thread as it takes and ends tasks:
	// visit none when no thread could take the work.
	if (idle_threads == 0 && helping_sleepers == 0) {
		return;
	}
	for (uint32_t visited = 0; visited < count && (p_to_run > 0 || p_to_promote > 0); visited++) {
		ThreadData &thread = threads[wake_cursor];
		wake_cursor = wake_cursor + 1 == count ? 0 : wake_cursor + 1;
		if (thread.signaled) {
			continue;
		}
		if (!thread.current_task) {
			if (p_to_run > 0) {
				_wake_thread(thread, p_current);
				p_to_run--;
			}
		} else if (p_to_promote > 0 && thread.awaited_task && thread.current_task->low_priority) {
			// It sleeps inside a low-priority task and can promote a backlog task.
			_wake_thread(thread, p_current);
			p_to_promote--;
		}
	}
	for (uint32_t visited = 0; visited < count && p_to_run > 0 && helping_sleepers > 0; visited++) {
		ThreadData &thread = threads[wake_cursor];
		wake_cursor = wake_cursor + 1 == count ? 0 : wake_cursor + 1;
		if (!thread.signaled && thread.awaited_task) {
			_wake_thread(thread, p_current);
			p_to_run--;
		}
	}
}

bool WorkerThreadPool::_promote_low_priority_task() {
	SelfList<Task> *link = low_priority_backlog.first();
	if (!link) {
		return false;
	}
	low_priority_backlog.remove(link);
	ready_queue.add_last(link);
	low_priority_running++;
	return true;
}

WorkerThreadPool::Task *WorkerThreadPool::_begin_task(Task *p_task, ThreadData *p_thread) {
	p_task->thread_index = int32_t(p_thread->index);
	Task *previous = p_thread->current_task;
	p_thread->current_task = p_task;
	idle_threads -= previous ? 0 : 1;
	p_thread->runs_pump_task = p_task->is_pump;
	if (p_task->yield_over_pending) {
		p_thread->yield_over = true;
	}
	return previous;
}

void WorkerThreadPool::_promote_awaited_task(Task *p_task) {
	// A low-priority slot may be held by a task further out on this thread's stack,
	// which cannot go on before this wait ends: the awaited task must not sit in the
	// backlog behind it.
	for (SelfList<Task> *link = low_priority_backlog.first(); link; link = link->next()) {
		if (link->self() == p_task) {
			low_priority_backlog.remove(link);
			ready_queue.add_last(link);
			low_priority_running++;
			return;
		}
	}
}

// Each task starts without a MessageQueue override: what it defers must not land
// in the queue of the task it is nested in or of the thread's own work. The
// thread's override (none when it is the main queue) comes back afterwards.
void WorkerThreadPool::_run_task(Task *p_task, ThreadData *p_thread, Task *p_previous, Lock &p_lock) {
	CallQueue *const saved_queue = MessageQueue::get_thread_override();
	MessageQueue::set_thread_override(nullptr);
	const bool low_priority = p_task->low_priority;
	const bool release_group = p_task->group ? _run_group_share(p_task) : false;
	if (!p_task->group) {
		_call_task_function(p_task);
	}
	MessageQueue::set_thread_override(saved_queue);
	p_lock.lock();
	_end_task(p_task, p_thread, p_previous, low_priority, release_group);
}

void WorkerThreadPool::_end_task(Task *p_task, ThreadData *p_thread, Task *p_previous, bool p_low_priority,
								 bool p_release_group) {
	if (p_task->group) {
		if (p_release_group) {
			group_pool.free(p_task->group);
		}
		task_pool.free(p_task);
	} else {
		_complete_task(p_task);
	}
	if (p_thread) {
		p_thread->current_task = p_previous;
		idle_threads += p_previous ? 0 : 1;
		// A nested run ends inside the outer task, which may itself be a pump task.
		p_thread->runs_pump_task = p_previous && p_previous->is_pump;
	}
	if (p_low_priority) {
		low_priority_running--;
		// A nested run returns into a waiting task, not to the queue: someone else
		// must pick the promoted task up.
		if (_promote_low_priority_task() && p_previous) {
			_wake_threads(p_thread, 1, 0);
		}
	}
}

void WorkerThreadPool::_call_task_function(Task *p_task) {
	if (p_task->native_func) {
		p_task->native_func(p_task->native_userdata);
	} else if (p_task->template_userdata) {
		p_task->template_userdata->execute();
		memdelete(p_task->template_userdata);
		p_task->template_userdata = nullptr;
	} else if (!p_task->callable.is_null()) {
		Variant result;
		Callable::CallError error;
		p_task->callable.callp(nullptr, 0, result, error);
	}
}

void WorkerThreadPool::_complete_task(Task *p_task) {
	__atomic_store_n(&p_task->completed, true, __ATOMIC_RELEASE);
	p_task->thread_index = -1;
	if (p_task->user_sleepers > 0) {
		p_task->done.post(p_task->user_sleepers);
	}
	// Only pool threads counted in `pool_waiters` sleep for this task: without
	// them, the other threads' records are left alone.
	if (p_task->pool_waiters == 0) {
		return;
	}
	for (ThreadData &thread : threads) {
		if (thread.awaited_task == p_task) {
			_wake_thread(thread, nullptr);
		}
	}
}

bool WorkerThreadPool::is_task_completed(TaskID p_task) const {
	Lock lock(pool_mutex);
	Task *const *task = task_map.getptr(p_task);
	if (!task) {
		lock.unlock();
		ERR_FAIL_V_MSG(false, "Invalid Task ID");
	}
	return (*task)->completed;
}

void WorkerThreadPool::_release_task_if_unwaited(Task *p_task) {
	// A task that did not complete (the pool exited first) stays for shut_down.
	if (p_task->completed && p_task->pool_waiters == 0 && p_task->user_waiters == 0) {
		task_map.erase(p_task->id);
		task_pool.free(p_task);
	}
}

Error WorkerThreadPool::wait_for_task_completion(TaskID p_task) {
	Lock lock(pool_mutex);
	Task **found = task_map.getptr(p_task);
	if (!found) {
		lock.unlock();
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Invalid Task ID");
	}
	Task *task = *found;
	if (task->completed) {
		_release_task_if_unwaited(task);
		return OK;
	}
	const int caller_index = _get_caller_thread_index();
	if (caller_index >= 0) {
		ThreadData *caller = &threads[uint32_t(caller_index)];
		// Waiting for an older task (or its own) could wait on a task that waits for it.
		if (caller->current_task && p_task <= caller->current_task->id) {
			return ERR_BUSY;
		}
		_promote_awaited_task(task);
		task->pool_waiters++;
		lock.unlock();
		_wait_helping(caller, task);
		lock.lock();
		task->pool_waiters--;
	} else {
		task->user_waiters++;
		lock.unlock();
		// A short task often completes before this thread could have gone to sleep
		// and been woken again: only a waiter that still finds it running sleeps,
		// and only sleepers get a post of `done`.
		worker_thread_pool_task_local::spin_until_set(&task->completed);
		lock.lock();
		if (!task->completed) {
			task->user_sleepers++;
			lock.unlock();
			task->done.wait();
			lock.lock();
			task->user_sleepers--;
		}
		task->user_waiters--;
	}
	_release_task_if_unwaited(task);
	return OK;
}

void WorkerThreadPool::_wait_helping(ThreadData *p_caller, Task *p_awaited) {
	Lock lock(pool_mutex);
	while (true) {
		const bool was_signaled = p_caller->signaled;
		p_caller->set_signaled(false);
		if (_check_stage(p_caller)) {
			return;
		}
		if (_is_wait_over(p_caller, p_awaited)) {
			if (was_signaled) {
				_pass_wake_up_on(p_caller);
			}
			return;
		}
		const bool low_priority = p_caller->current_task && p_caller->current_task->low_priority;
		if (low_priority && _promote_low_priority_task()) {
			_wake_threads(p_caller, 1, 0);
		}
		Task *to_run = _take_helping_task(p_caller, p_awaited);
		if (to_run) {
			Task *previous = _begin_task(to_run, p_caller);
			lock.unlock();
			_run_task(to_run, p_caller, previous, lock);
			continue;
		}
		p_caller->awaited_task = p_awaited;
		helping_sleepers++;
		if (singleton == this) {
			_release_zone_locks();
		}
		_sleep(p_caller, lock);
		p_caller->awaited_task = nullptr;
		helping_sleepers--;
		if (singleton == this) {
			// Zone locks are never taken while holding pool_mutex.
			lock.unlock();
			_retake_zone_locks();
			lock.lock();
		}
	}
}

bool WorkerThreadPool::_is_wait_over(ThreadData *p_caller, Task *p_awaited) {
	if (p_awaited != _yield_marker()) {
		return p_awaited->completed;
	}
	const bool over = p_caller->yield_over;
	p_caller->yield_over = false;
	return over;
}

void WorkerThreadPool::_pass_wake_up_on(ThreadData *p_caller) {
	// The wake-up this thread consumed may have been meant for queued work.
	const uint32_t to_run = ready_queue.first() ? 1 : 0;
	const bool low_priority = p_caller->current_task && p_caller->current_task->low_priority;
	const uint32_t to_promote = low_priority && low_priority_backlog.first() ? 1 : 0;
	if (to_run > 0 || to_promote > 0) {
		p_caller->set_signaled(true);
		_wake_threads(p_caller, to_run, to_promote);
	}
}

WorkerThreadPool::Task *WorkerThreadPool::_take_helping_task(ThreadData *p_caller, Task *p_awaited) {
	// A yielding thread or one inside a pump task must stay free for its own loop.
	const bool avoid_pump = p_awaited == _yield_marker() || p_caller->runs_pump_task;
	bool skipped_pump = false;
	Task *taken = nullptr;
	for (SelfList<Task> *link = ready_queue.first(); link; link = link->next()) {
		if (avoid_pump && link->self()->is_pump) {
			skipped_pump = true;
			continue;
		}
		taken = link->self();
		ready_queue.remove(link);
		break;
	}
	if (skipped_pump) {
		_wake_threads(p_caller, 1, 0);
	}
	return taken;
}

void WorkerThreadPool::yield() {
	ThreadData *thread = nullptr;
	{
		Lock lock(pool_mutex);
		const int index = _get_caller_thread_index();
		if (index >= 0) {
			thread = &threads[uint32_t(index)];
		}
	}
	ERR_FAIL_NULL_MSG(thread, "This function can only be called from a worker thread.");
	_wait_helping(thread, _yield_marker());
}

void WorkerThreadPool::notify_yield_over(TaskID p_task) {
	Lock lock(pool_mutex);
	Task **found = task_map.getptr(p_task);
	if (!found) {
		lock.unlock();
		ERR_FAIL_MSG("Invalid Task ID.");
	}
	Task *task = *found;
	if (task->thread_index == -1) {
		// Not started yet: its first yield returns at once. Completed: nothing to do.
		if (!task->completed) {
			task->yield_over_pending = true;
		}
		return;
	}
	ThreadData &thread = threads[uint32_t(task->thread_index)];
	thread.yield_over = true;
	_wake_thread(thread, nullptr);
}
