#include "core/templates/command_queue_mt.h"

#include <cstddef>
#include <new>

namespace {

// Set while this thread drains any queue: a drain started from inside a command
// returns at once instead of re-entering.
thread_local bool thread_draining = false;

std::atomic<CommandQueueMT::WakeTaskNotifier> wake_task_notifier = nullptr;

} // namespace

void CommandQueueMT::set_wake_task_notifier(WakeTaskNotifier p_notifier) {
	wake_task_notifier.store(p_notifier);
}

void CommandQueueMT::_on_pushed() {
	pending.store(true);
	if (wake_task != -1) {
		WakeTaskNotifier notifier = wake_task_notifier.load();
		if (notifier) {
			notifier(wake_task);
		}
	}
}

void CommandQueueMT::_wait_for_ticket(MutexLock<PlainMutex> &p_lock) {
	const uint32_t ticket = ++tickets_issued;
	waiting_threads++;
	while (tickets_served < ticket) {
		sync_condition.wait(p_lock);
	}
	waiting_threads--;
	if (waiting_threads == 0 && tickets_served == tickets_issued) {
		tickets_served = 0;
		tickets_issued = 0;
	}
}

void CommandQueueMT::_run_commands(MutexLock<PlainMutex> &p_lock) {
	alignas(std::max_align_t) uint8_t buffer[MAX_COMMAND_SIZE];
	while (read_position < command_mem.size()) {
		uint64_t size = 0;
		memcpy(&size, command_mem.ptr() + read_position, sizeof(uint64_t));
		read_position += sizeof(uint64_t);
		memcpy(buffer, command_mem.ptr() + read_position, size);
		read_position += size;
		CommandBase *command = std::launder(reinterpret_cast<CommandBase *>(buffer));
		const bool sync = command->sync;

		p_lock.unlock();
		command->call();
		command->~CommandBase();
		p_lock.lock();

		if (sync) {
			tickets_served++;
			p_lock.unlock();
			sync_condition.notify_all();
			p_lock.lock();
		}
	}
}

void CommandQueueMT::drain() {
	if (thread_draining) {
		return;
	}
	thread_draining = true;
	MutexLock lock(mutex);
	if (read_position != 0) {
		// Another thread is draining: wait until it has run everything queued so far.
		_push<SyncCommand>()->sync = true;
		_wait_for_ticket(lock);
		thread_draining = false;
		return;
	}
	_run_commands(lock);
	command_mem.clear();
	pending.store(false);
	read_position = 0;
	if (waiting_threads == 0 && tickets_served == tickets_issued) {
		tickets_served = 0;
		tickets_issued = 0;
	}
	thread_draining = false;
}

void CommandQueueMT::set_wake_task(int64_t p_task_id) {
	MutexLock lock(mutex);
	wake_task = p_task_id;
}

CommandQueueMT::CommandQueueMT() {
	command_mem.reserve(65536);
}

CommandQueueMT::~CommandQueueMT() {
	uint64_t position = read_position;
	while (position < command_mem.size()) {
		uint64_t size = 0;
		memcpy(&size, command_mem.ptr() + position, sizeof(uint64_t));
		position += sizeof(uint64_t);
		std::launder(reinterpret_cast<CommandBase *>(command_mem.ptr() + position))->~CommandBase();
		position += size;
	}
}
