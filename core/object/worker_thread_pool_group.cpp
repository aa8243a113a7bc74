#include "core/object/worker_thread_pool.h"

#include "core/os/memory.h"
#include "core/typedefs.h"

namespace worker_thread_pool_group_local {

// Claims the next run of unclaimed elements, [r_begin, r_end), for one share. A run
// is a share's fair part of a quarter of what is left: few atomic operations on the
// shared counter while many elements are left, single elements near the end, so
// that the shares finish close together. False when every element is claimed.
template <typename G>
bool claim_elements(G &p_group, uint32_t &r_begin, uint32_t &r_end) {
	const uint32_t parts = MAX(p_group.share_count, 1u) * 4;
	uint32_t next = __atomic_load_n(&p_group.next_element, __ATOMIC_RELAXED);
	while (next < p_group.element_count) {
		const uint32_t run = MAX((p_group.element_count - next) / parts, 1u);
		if (__atomic_compare_exchange_n(&p_group.next_element, &next, next + run, true, __ATOMIC_RELAXED,
										__ATOMIC_RELAXED)) {
			r_begin = next;
			r_end = next + run;
			return true;
		}
	}
	return false;
}

// A script's function gets the element index as its one argument; its result is dropped.
void call_elements(const Callable &p_callable, uint32_t p_begin, uint32_t p_end) {
	Variant result;
	Callable::CallError error;
	for (uint32_t element = p_begin; element < p_end; element++) {
		const Variant index = int64_t(element);
		const Variant *arguments[1] = {&index};
		p_callable.callp(arguments, 1, result, error);
	}
}

} // namespace worker_thread_pool_group_local

WorkerThreadPool::GroupID WorkerThreadPool::_add_group_task(const Callable &p_callable, NativeGroupFunc p_func,
															void *p_userdata, BaseTemplateUserdata *p_template_userdata,
															int p_elements, int p_shares, bool p_high_priority,
															const String &p_description) {
	ERR_FAIL_COND_V(p_elements < 0, INVALID_TASK_ID);
	Lock lock(pool_mutex);
	Group *group = group_pool.alloc();
	if (!group) {
		lock.unlock();
		memdelete(p_template_userdata);
		ERR_FAIL_V_MSG(INVALID_TASK_ID, "Out of memory for a group record.");
	}
	const GroupID id = next_id++;
	group->id = id;
	group->element_count = uint32_t(p_elements);

	// A share without an element to claim would only cost a queue pass.
	const uint32_t wanted = p_shares > 0 ? uint32_t(p_shares) : MAX(threads.size(), 1u);
	LocalVector<Task *> shares;
	shares.reserve(MIN(wanted, group->element_count));
	while (shares.size() < MIN(wanted, group->element_count)) {
		Task *share = task_pool.alloc();
		if (!share) {
			break;
		}
		share->callable = p_callable;
		share->native_group_func = p_func;
		share->native_userdata = p_userdata;
		share->template_userdata = p_template_userdata;
		share->description = p_description;
		share->group = group;
		shares.push_back(share);
	}
	if (shares.is_empty() && group->element_count > 0) {
		group_pool.free(group);
		lock.unlock();
		memdelete(p_template_userdata);
		ERR_FAIL_V_MSG(INVALID_TASK_ID, "Out of memory for a group task.");
	}
	group->share_count = shares.size();
	if (group->element_count == 0) {
		memdelete(p_template_userdata);
		group->completed.set();
		group->done.post();
	}
	group_map.insert(id, group);
	_queue_tasks(shares.ptr(), shares.size(), p_high_priority, lock, false);
	return id;
}

WorkerThreadPool::GroupID WorkerThreadPool::add_native_group_task(NativeGroupFunc p_func, void *p_userdata,
																  int p_elements, int p_shares, bool p_high_priority,
																  const String &p_description) {
	return _add_group_task(Callable(), p_func, p_userdata, nullptr, p_elements, p_shares, p_high_priority,
						   p_description);
}

WorkerThreadPool::GroupID WorkerThreadPool::add_group_task(const Callable &p_action, int p_elements, int p_shares,
														   bool p_high_priority, const String &p_description) {
	return _add_group_task(p_action, nullptr, nullptr, nullptr, p_elements, p_shares, p_high_priority, p_description);
}

bool WorkerThreadPool::_run_group_share(Task *p_share) {
	Group *group = p_share->group;
	bool finisher = false;
	uint32_t begin = 0;
	uint32_t end = 0;
	while (worker_thread_pool_group_local::claim_elements(*group, begin, end)) {
		if (p_share->native_group_func) {
			for (uint32_t element = begin; element < end; element++) {
				p_share->native_group_func(p_share->native_userdata, element);
			}
		} else if (p_share->template_userdata) {
			for (uint32_t element = begin; element < end; element++) {
				p_share->template_userdata->execute_element(element);
			}
		} else {
			worker_thread_pool_group_local::call_elements(p_share->callable, begin, end);
		}
		finisher = __atomic_add_fetch(&group->elements_done, end - begin, __ATOMIC_ACQ_REL) == group->element_count;
	}
	if (finisher) {
		memdelete(p_share->template_userdata);
		group->done.post();
		group->completed.set();
	}
	return _is_last_group_user(group);
}

bool WorkerThreadPool::_is_last_group_user(Group *p_group) {
	// Read before the increment: once it is counted, the record may be gone.
	const uint32_t users = p_group->share_count + 1;
	return p_group->users_finished.increment() == users;
}

WorkerThreadPool::Group *WorkerThreadPool::_find_group(GroupID p_group) const {
	Group *const *group = group_map.getptr(p_group);
	return group ? *group : nullptr;
}

bool WorkerThreadPool::is_group_task_completed(GroupID p_group) const {
	Lock lock(pool_mutex);
	const Group *group = _find_group(p_group);
	if (!group) {
		lock.unlock();
		ERR_FAIL_V_MSG(false, "Invalid Group ID");
	}
	return group->completed.is_set();
}

uint32_t WorkerThreadPool::get_group_processed_element_count(GroupID p_group) const {
	Lock lock(pool_mutex);
	const Group *group = _find_group(p_group);
	if (!group) {
		lock.unlock();
		ERR_FAIL_V_MSG(0, "Invalid Group ID");
	}
	return __atomic_load_n(&group->elements_done, __ATOMIC_ACQUIRE);
}

void WorkerThreadPool::wait_for_group_task_completion(GroupID p_group) {
	Group *group = nullptr;
	{
		Lock lock(pool_mutex);
		group = _find_group(p_group);
	}
	ERR_FAIL_NULL_MSG(group, "Invalid Group ID.");
	if (singleton == this) {
		_release_zone_locks();
	}
	group->done.wait();
	if (singleton == this) {
		_retake_zone_locks();
	}
	// Unlisted before this waiter lets the record go, so that no query can reach it after.
	Lock lock(pool_mutex);
	group_map.erase(p_group);
	if (_is_last_group_user(group)) {
		group_pool.free(group);
	}
}
