#pragma once

// The process-wide pool of worker threads that runs the engine's background work.
// It is an object so that scripts and extensions reach it as the "WorkerThreadPool"
// singleton; core registration creates the one pool of the engine.
//
// Single tasks run a function (or a Callable, with no arguments) once; group
// tasks run a function over element indexes, spread over several pool threads that claim runs of consecutive
// elements: long runs while many elements are left, single ones near the end. A
// group's Callable gets the element index as its one argument.
// Tasks have two priorities: low-priority tasks occupy at most `low_priority_cap`
// threads at once and wait in a backlog for a free slot. Every task must be waited
// for once (`wait_for_task_completion`), which releases its id and record; a group
// is released by its one wait the same way.
//
// A pool thread that waits for a newer task runs queued tasks nested on its own
// stack meanwhile, so waits inside tasks do not starve the pool; it may only wait
// for tasks newer than the one it runs (ERR_BUSY otherwise). A low-priority task it
// waits for leaves the backlog at once: the slot that task would need may be held
// by an outer task on the waiting thread's own stack. Pump tasks are long loops
// (server threads) that sleep inside the pool with `yield`, until another thread
// calls `notify_yield_over`; a thread running or yielding in one never takes
// another pump task.
//
// Thread safety: every public operation may be called from any thread. All pool
// state is guarded by `pool_mutex`; task functions always run without it. Group
// elements are claimed and counted with atomics only.

#include "core/error/error_list.h"
#include "core/object/object.h"
#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/safe_refcount.h"
#include "core/templates/self_list.h"

#include <cstdint>

class WorkerThreadPool : public Object {
	ZVCLASS(WorkerThreadPool, Object);

public:
	typedef int64_t TaskID;
	typedef int64_t GroupID;
	typedef void (*NativeFunc)(void *p_userdata);
	typedef void (*NativeGroupFunc)(void *p_userdata, uint32_t p_element);

	static constexpr TaskID INVALID_TASK_ID = -1;
	static constexpr uint32_t INVALID_ZONE_ID = 0xFFFFFFFF;

	// Typed work that engine code hands to the pool; the pool owns a record once it
	// is passed in and deletes it when the work is done.
	struct BaseTemplateUserdata {
		virtual void execute() {}
		virtual void execute_element(uint32_t p_element) { (void)p_element; }
		virtual ~BaseTemplateUserdata() = default;
	};

	// Calls (instance->*method)(userdata).
	template <typename C, typename M, typename U>
	struct TaskUserData : BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		TaskUserData(C *p_instance, M p_method, U p_userdata)
			: instance(p_instance), method(p_method), userdata(p_userdata) {}
		void execute() override { (instance->*method)(userdata); }
	};

	// Calls (instance->*method)(element, userdata) for each element.
	template <typename C, typename M, typename U>
	struct GroupUserData : BaseTemplateUserdata {
		C *instance;
		M method;
		U userdata;
		GroupUserData(C *p_instance, M p_method, U p_userdata)
			: instance(p_instance), method(p_method), userdata(p_userdata) {}
		void execute_element(uint32_t p_element) override { (instance->*method)(p_element, userdata); }
	};

private:
	struct Group;

	// One single task, or one share of a group task (no id, not in `task_map`).
	struct Task {
		TaskID id = INVALID_TASK_ID;
		Callable callable;
		NativeFunc native_func = nullptr;
		NativeGroupFunc native_group_func = nullptr;
		void *native_userdata = nullptr;
		String description;
		// Posted once per waiting thread that is not a pool thread.
		Semaphore done;
		// Set only under `pool_mutex`, atomically: a waiter watches it without the lock.
		bool completed = false;
		bool yield_over_pending = false;
		bool is_pump = false;
		Group *group = nullptr;
		// On `ready_queue` or `low_priority_backlog`, or on neither.
		SelfList<Task> queue_link{this};
		uint32_t pool_waiters = 0;
		uint32_t user_waiters = 0;
		// The waiters of `user_waiters` that sleep on `done`: one post each.
		uint32_t user_sleepers = 0;
		bool low_priority = false;
		BaseTemplateUserdata *template_userdata = nullptr;
		int32_t thread_index = -1;
	};

	// Released by whichever of its shares and its waiter is through with it last.
	struct Group {
		GroupID id = INVALID_TASK_ID;
		// Both only ever accessed atomically: the first element no share has claimed,
		// and the number of elements whose function returned.
		uint32_t next_element = 0;
		uint32_t elements_done = 0;
		uint32_t element_count = 0;
		// Posted exactly once, when the last element is done.
		Semaphore done;
		AtomicFlag completed;
		AtomicCounter<uint32_t> users_finished;
		uint32_t share_count = 0;
	};

	// One pool thread. Records never move while threads run.
	struct ThreadData {
		uint32_t index = 0;
		Thread thread;
		// A wake-up is pending for this thread. Written only under `pool_mutex`, always
		// atomically: an idle thread watches it without the lock before it sleeps.
		bool signaled = false;
		bool yield_over = false;
		bool drained = false;
		bool languages_left = false;
		bool runs_pump_task = false;
		// Asleep on `wake`: only then does a wake-up need a notification, which costs
		// a system call.
		bool asleep = false;
		// The innermost task this thread runs.
		Task *current_task = nullptr;
		// What this thread sleeps for while helping: a task or the yield marker.
		Task *awaited_task = nullptr;
		ConditionVariable wake;
		WorkerThreadPool *pool = nullptr;

		void set_signaled(bool p_signaled) { __atomic_store_n(&signaled, p_signaled, __ATOMIC_RELEASE); }
	};

	// The pool lock. It guards short bookkeeping only, so a thread that finds it
	// held keeps trying for a while, pausing in between, before it sleeps: going to
	// sleep and being woken again through the kernel costs more than the wait.
	class PoolMutex {
		PlainMutex mutex;

	public:
		void lock() const;
		void unlock() const { mutex.unlock(); }
		// For waits on a condition variable, which take the plain mutex.
		const PlainMutex &plain() const { return mutex; }
	};

	enum Stage {
		STAGE_RUNNING,
		STAGE_DRAIN,
		STAGE_LEAVE_LANGUAGES,
		STAGE_EXIT,
	};

	static WorkerThreadPool *singleton;
	// The pool that was the singleton before this one, made it again when this one goes.
	WorkerThreadPool *displaced_singleton = nullptr;

	PagedAllocator<Task, false, 1024> task_pool;
	PagedAllocator<Group, false, 256> group_pool;
	SelfList<Task>::List ready_queue;
	SelfList<Task>::List low_priority_backlog;
	PoolMutex pool_mutex;
	LocalVector<ThreadData> threads;
	Stage stage = STAGE_RUNNING;
	// Threads idle in STAGE_DRAIN, or detached in STAGE_LEAVE_LANGUAGES.
	uint32_t stage_counter = 0;
	ConditionVariable stage_cond;
	// Threads running no task, and threads asleep while they help (`awaited_task`
	// set): a wake-up looks for neither kind when there is none.
	uint32_t idle_threads = 0;
	uint32_t helping_sleepers = 0;
	HashMap<TaskID, Task *> task_map;
	HashMap<GroupID, Group *> group_map;
	uint32_t low_priority_cap = 0;
	uint32_t low_priority_running = 0;
	uint32_t wake_cursor = 0;
	int64_t next_id = 1;
	int32_t pump_task_total = 0;

	using Lock = MutexLock<PoolMutex>;
	using PlainLock = MutexLock<PlainMutex>;

	static void _worker_main(void *p_thread_data);
	// The methods below expect `pool_mutex` held unless they say otherwise.
	bool _start_thread(uint32_t p_index);
	void _add_thread_for_pump_task();
	int _get_caller_thread_index() const;
	bool _check_stage(ThreadData *p_thread);
	void _enter_stage(Stage p_stage);
	void _discard_queued_shares();
	void _queue_tasks(Task **p_tasks, uint32_t p_count, bool p_high_priority, Lock &p_lock, bool p_pump);
	// Sets the thread's `signaled`; notifies `wake` only when the thread sleeps on it
	// and is not p_current.
	void _wake_thread(ThreadData &p_thread, const ThreadData *p_current);
	// Sleeps until the thread is signaled; the lock is released meanwhile.
	void _sleep(ThreadData *p_thread, Lock &p_lock);
	void _wake_threads(const ThreadData *p_current, uint32_t p_to_run, uint32_t p_to_promote);
	bool _promote_low_priority_task();
	void _promote_awaited_task(Task *p_task);
	void _complete_task(Task *p_task);
	void _release_task_if_unwaited(Task *p_task);
	Group *_find_group(GroupID p_group) const;
	bool _is_wait_over(ThreadData *p_caller, Task *p_awaited);
	void _pass_wake_up_on(ThreadData *p_caller);
	Task *_take_helping_task(ThreadData *p_caller, Task *p_awaited);
	// Makes a dequeued task the thread's current one; returns the task it nests in.
	Task *_begin_task(Task *p_task, ThreadData *p_thread);
	void _end_task(Task *p_task, ThreadData *p_thread, Task *p_previous, bool p_low_priority, bool p_release_group);
	// Releases the lock and watches the thread's `signaled` for a while, as long as a
	// wake-up through the kernel would take; returns with the lock held again, true
	// when the thread was woken meanwhile.
	bool _spin_for_wake_up(ThreadData *p_thread, Lock &p_lock);
	// Runs a task begun on p_thread (nested in p_previous); with no thread, on the
	// caller. Entered with p_lock released; returns with it held, the task ended.
	void _run_task(Task *p_task, ThreadData *p_thread, Task *p_previous, Lock &p_lock);
	// The methods below run without `pool_mutex`.
	void _call_task_function(Task *p_task);
	// Returns whether this share was the group's last user and must free its record.
	bool _run_group_share(Task *p_share);
	void _wait_helping(ThreadData *p_caller, Task *p_awaited);
	// Counts one user as through with the group (lock-free); true for the last one.
	bool _is_last_group_user(Group *p_group);
	static Task *_yield_marker();
	static void _release_zone_locks();
	static void _retake_zone_locks();

protected:
	static void _bind_methods();

public:
	static WorkerThreadPool *get_singleton() { return singleton; }

	// Starts the threads: a negative count means the OS default pool size; the
	// low-priority cap is count * ratio, between 1 and count - 1 but never below 1.
	void init(int p_thread_count = -1, float p_low_priority_task_ratio = 0.3);

	TaskID _add_task(const Callable &p_callable, NativeFunc p_func, void *p_userdata,
					 BaseTemplateUserdata *p_template_userdata, bool p_high_priority, const String &p_description,
					 bool p_pump_task = false);
	TaskID add_task(const Callable &p_action, bool p_high_priority = false, const String &p_description = String());
	TaskID add_native_task(NativeFunc p_func, void *p_userdata, bool p_high_priority = false,
						   const String &p_description = String());
	template <typename C, typename M, typename U>
	TaskID add_template_task(C *p_instance, M p_method, U p_userdata, bool p_high_priority = false,
							 const String &p_description = String()) {
		using Record = TaskUserData<C, M, U>;
		BaseTemplateUserdata *record = memnew(Record(p_instance, p_method, p_userdata));
		return _add_task(Callable(), nullptr, nullptr, record, p_high_priority, p_description);
	}
	bool is_task_completed(TaskID p_task) const;
	// OK once the task has run; ERR_INVALID_PARAMETER for an unknown id, ERR_BUSY when
	// a pool thread waits for a task not newer than its own.
	Error wait_for_task_completion(TaskID p_task);
	TaskID get_caller_task_id() const;

	// A share count of 0 or less means one share per pool thread.
	GroupID _add_group_task(const Callable &p_callable, NativeGroupFunc p_func, void *p_userdata,
							BaseTemplateUserdata *p_template_userdata, int p_elements, int p_shares,
							bool p_high_priority, const String &p_description);
	GroupID add_group_task(const Callable &p_action, int p_elements, int p_shares = -1, bool p_high_priority = false,
						   const String &p_description = String());
	GroupID add_native_group_task(NativeGroupFunc p_func, void *p_userdata, int p_elements, int p_shares = -1,
								  bool p_high_priority = false, const String &p_description = String());
	template <typename C, typename M, typename U>
	GroupID add_template_group_task(C *p_instance, M p_method, U p_userdata, int p_elements, int p_shares = -1,
									bool p_high_priority = false, const String &p_description = String()) {
		using Record = GroupUserData<C, M, U>;
		BaseTemplateUserdata *record = memnew(Record(p_instance, p_method, p_userdata));
		return _add_group_task(Callable(), nullptr, nullptr, record, p_elements, p_shares, p_high_priority,
							   p_description);
	}
	bool is_group_task_completed(GroupID p_group) const;
	uint32_t get_group_processed_element_count(GroupID p_group) const;
	// Blocks (also a pool thread, which runs nothing meanwhile) until every element
	// has run, then releases the id. One wait per group.
	void wait_for_group_task_completion(GroupID p_group);
	GroupID get_caller_group_id() const;

	// From a task on a pool thread: runs other tasks or sleeps until
	// `notify_yield_over` names the task (or the pool exits).
	void yield();
	// Ends the named task's current yield, or makes its next yield return at once.
	void notify_yield_over(TaskID p_task);

	// -1 when the caller is not a pool thread.
	int get_caller_thread_index() const;
	uint32_t get_thread_count() const;

	// Lock zones: a pool thread inside a zone releases the zone's lock while it
	// sleeps in the pool and takes it again before going on, so that the tasks it
	// waits for can take it. The lock must be held by the caller for the whole zone.
	// Returns the zone id, or INVALID_ZONE_ID (reported) when both slots hold other locks.
	static uint32_t _thread_enter_unlock_allowance_zone(MutexLock<PlainMutex> &p_lock);
	static void _thread_exit_unlock_allowance_zone(uint32_t p_zone_id);

	// Shutdown in two halves: `leave_languages` lets every thread go idle and detach
	// from the script languages; `shut_down` stops and joins the threads (it also
	// runs from the destructor).
	void leave_languages();
	void shut_down();

	// The pool constructed last becomes the singleton; when it is destroyed, the
	// pool it replaced (still alive: pools end in reverse order) becomes it again.
	WorkerThreadPool();
	~WorkerThreadPool() override;
};
