#pragma once

// Carries method calls from any thread to the one thread that owns a server.
//
// Each call is packed into a command (target object, method, a by-value copy of
// every argument) appended to one byte array; the owning thread runs the queued
// commands in order when it drains. `enqueue_and_wait` and `enqueue_and_return`
// block until their command has run.
//
// Thread safety: any number of threads may queue; one thread drains at a time (a
// second drainer waits until the first has run everything queued before its call).
// The lock is never held while a command runs or its argument copies are destroyed,
// so commands may queue further commands, which the same drain runs. A thread that
// is draining must not wait on the queue it drains, and the objects named by queued
// commands must outlive the drain that runs them.
//
// A command is moved to the drainer's stack by a byte copy before it runs, because
// other threads may grow (and so move) the array meanwhile: argument types must be
// relocatable by a byte copy, as every engine value type is.

#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/templates/local_vector.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

class CommandQueueMT {
public:
	// Largest command object the queue carries (header not included).
	static constexpr uint32_t MAX_COMMAND_SIZE = 1024;

	// Called with the wake task's id whenever a command is queued while a wake task
	// is set. The worker pool installs its yield notification here at start-up.
	using WakeTaskNotifier = void (*)(int64_t p_task_id);
	static void set_wake_task_notifier(WakeTaskNotifier p_notifier);

	struct CommandBase {
		bool sync = false;
		virtual void call() = 0;
		virtual ~CommandBase() = default;
	};

private:
	template <typename M>
	struct MethodTraits;
	template <typename C, typename R, typename... P>
	struct MethodTraits<R (C::*)(P...)> {
		using Return = R;
		using Params = std::tuple<P...>;
		using Stored = std::tuple<std::decay_t<P>...>;
	};
	template <typename C, typename R, typename... P>
	struct MethodTraits<R (C::*)(P...) const> : MethodTraits<R (C::*)(P...)> {};

	// Passes each stored copy as its parameter asks: by-value parameters take the copy
	// over, reference parameters see it.
	template <typename Params, typename I, typename M, typename Stored, size_t... INDEXES>
	static decltype(auto) _invoke(I *p_instance, M p_method, Stored &p_args, std::index_sequence<INDEXES...>) {
		return (p_instance->*p_method)(
				static_cast<std::tuple_element_t<INDEXES, Params> &&>(std::get<INDEXES>(p_args))...);
	}

	template <typename I, typename M>
	struct CommandData {
		using Traits = MethodTraits<M>;
		I *instance;
		M method;
		typename Traits::Stored args;

		template <typename... Args>
		CommandData(I *p_instance, M p_method, Args &&...p_args)
			: instance(p_instance), method(p_method), args(static_cast<Args &&>(p_args)...) {}

		decltype(auto) invoke() {
			using Params = typename Traits::Params;
			return _invoke<Params>(instance, method, args, std::make_index_sequence<std::tuple_size_v<Params>>());
		}
	};

	template <typename I, typename M>
	struct Command final : CommandBase {
		CommandData<I, M> data;

		template <typename... Args>
		explicit Command(I *p_instance, M p_method, Args &&...p_args)
			: data(p_instance, p_method, static_cast<Args &&>(p_args)...) {}
		void call() override { data.invoke(); }
	};

	template <typename I, typename M>
	struct CommandRet final : CommandBase {
		using Return = typename MethodTraits<M>::Return;
		CommandData<I, M> data;
		Return *ret;

		template <typename... Args>
		explicit CommandRet(I *p_instance, M p_method, Return *r_ret, Args &&...p_args)
			: data(p_instance, p_method, static_cast<Args &&>(p_args)...), ret(r_ret) {}
		void call() override { *ret = data.invoke(); }
	};

	// Queued by a second drainer to learn when everything before it has run.
	struct SyncCommand final : CommandBase {
		void call() override {}
	};

	mutable PlainMutex mutex;
	LocalVector<uint8_t> command_mem;
	ConditionVariable sync_condition;
	uint32_t tickets_served = 0;
	uint32_t tickets_issued = 0;
	uint32_t waiting_threads = 0;
	int64_t wake_task = -1;
	uint64_t read_position = 0;
	std::atomic<bool> pending = false;

	// Appends a record (lock held): an 8-byte size, then the command built in place.
	template <typename CommandT, typename... Args>
	CommandT *_push(Args &&...p_args) {
		static_assert(sizeof(CommandT) <= MAX_COMMAND_SIZE, "Command arguments too large for the queue.");
		static_assert(alignof(CommandT) <= alignof(uint64_t));
		const uint64_t size = sizeof(CommandT);
		const uint32_t offset = command_mem.size();
		command_mem.resize(offset + sizeof(uint64_t) + sizeof(CommandT));
		memcpy(command_mem.ptr() + offset, &size, sizeof(uint64_t));
		CommandT *command =
				new (command_mem.ptr() + offset + sizeof(uint64_t)) CommandT(static_cast<Args &&>(p_args)...);
		_on_pushed();
		return command;
	}

	void _on_pushed();
	// Takes a ticket for the sync command just queued and sleeps until it has run.
	void _wait_for_ticket(MutexLock<PlainMutex> &p_lock);
	// Runs the records from the read position on (lock held on entry and exit).
	void _run_commands(MutexLock<PlainMutex> &p_lock);

public:
	// Queues a call and returns at once.
	template <typename I, typename M, typename... Args>
	void enqueue(I *p_instance, M p_method, Args &&...p_args) {
		MutexLock lock(mutex);
		_push<Command<I, M>>(p_instance, p_method, static_cast<Args &&>(p_args)...);
	}

	// Queues a call and returns once it has run.
	template <typename I, typename M, typename... Args>
	void enqueue_and_wait(I *p_instance, M p_method, Args &&...p_args) {
		MutexLock lock(mutex);
		_push<Command<I, M>>(p_instance, p_method, static_cast<Args &&>(p_args)...)->sync = true;
		_wait_for_ticket(lock);
	}

	// Queues a call and returns once it has run, with its result in *r_ret.
	template <typename I, typename M, typename... Args>
	void enqueue_and_return(I *p_instance, M p_method, typename MethodTraits<M>::Return *r_ret, Args &&...p_args) {
		MutexLock lock(mutex);
		_push<CommandRet<I, M>>(p_instance, p_method, r_ret, static_cast<Args &&>(p_args)...)->sync = true;
		_wait_for_ticket(lock);
	}

	// Runs every queued command, including those queued while it runs. Does nothing
	// on a thread that is already draining a queue.
	void drain();
	void drain_if_pending() {
		if (pending.load()) {
			drain();
		}
	}

	// The worker-pool task to wake whenever a command is queued; -1 for none.
	void set_wake_task(int64_t p_task_id);

	CommandQueueMT();
	CommandQueueMT(const CommandQueueMT &) = delete;
	CommandQueueMT &operator=(const CommandQueueMT &) = delete;
	// Commands still queued are destroyed without running.
	~CommandQueueMT();
};
