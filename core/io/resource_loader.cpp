#include "core/io/resource_loader.h"

#include "core/core_bind.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/condition_variable.h"
#include "core/os/os.h"
#include "core/os/safe_binary_mutex.h"
#include "core/os/thread.h"
#include "core/os/thread_node_access.h"
#include "core/string/print_string.h"

namespace resource_loader_local {

struct LoadMutexKind {};
using LoadMutex = ReentrantPlainMutex<LoadMutexKind>;

// Holds load_mutex for a scope; unlock and lock let the scope run work without it.
class LoadLock {
	bool held = true;

public:
	LoadLock() { LoadMutex::lock(); }
	~LoadLock() {
		if (held) {
			LoadMutex::unlock();
		}
	}
	void unlock() {
		held = false;
		LoadMutex::unlock();
	}
	void lock() {
		LoadMutex::lock();
		held = true;
	}
	LoadLock(const LoadLock &) = delete;
	LoadLock &operator=(const LoadLock &) = delete;
};

thread_local int load_nesting = 0;
thread_local ResourceLoader::ThreadLoadTask *current_load_task = nullptr;
thread_local HashMap<int, HashMap<String, Ref<Resource>>> *ref_overrides = nullptr;

constexpr uint32_t POLL_USEC = 1000;
constexpr uint32_t PRIVATE_QUEUE_PAGES = 8192;
constexpr int PRESET_WAIT_ROUNDS = 200;

bool is_ignoring(ResourceFormatLoader::CacheMode p_mode) {
	return p_mode == ResourceFormatLoader::CACHE_MODE_IGNORE || p_mode == ResourceFormatLoader::CACHE_MODE_IGNORE_DEEP;
}

bool is_replacing(ResourceFormatLoader::CacheMode p_mode) {
	return p_mode == ResourceFormatLoader::CACHE_MODE_REPLACE ||
		   p_mode == ResourceFormatLoader::CACHE_MODE_REPLACE_DEEP;
}

void delay() {
	OS::get_singleton()->delay_usec(POLL_USEC);
}

int caller_thread_index() {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	return pool ? pool->get_caller_thread_index() : -1;
}

int64_t caller_task_id() {
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	return pool ? pool->get_caller_task_id() : WorkerThreadPool::INVALID_TASK_ID;
}

void flush_thread_queue() {
	CallQueue *queue = MessageQueue::get_singleton();
	if (queue) {
		queue->flush();
	}
}

} // namespace resource_loader_local

using namespace resource_loader_local;

HashMap<String, ResourceLoader::ThreadLoadTask> ResourceLoader::thread_load_tasks;
HashMap<String, ResourceLoader::LoadToken *> ResourceLoader::requested_tokens;
bool ResourceLoader::tasks_shutting_down = false;
HashMap<int, String> ResourceLoader::stealing_thread_paths;
LocalVector<int64_t> ResourceLoader::yielded_load_task_ids;

void ResourceLoader::_lock_load() {
	LoadMutex::lock();
}

void ResourceLoader::_unlock_load() {
	LoadMutex::unlock();
}

void ResourceLoader::_register_request(LoadToken *p_token, const String &p_path) {
	p_token->requested_path = p_path;
	p_token->reference();
	p_token->request_count = 1;
	requested_tokens[p_path] = p_token;
}

void ResourceLoader::LoadToken::release_task() {
	int64_t task_to_await = 0;
	{
		LoadLock lock;
		if (!local_path.is_empty()) {
			if (unregistered_task) {
				memdelete(unregistered_task);
				unregistered_task = nullptr;
			} else if (ThreadLoadTask *task = thread_load_tasks.getptr(local_path); task && task->load_token == this) {
				// The pool still runs its own copy of a task that a collector ran
				// here; the record must outlive that run, so it is always awaited.
				if (task->task_id != 0 && task->task_id != caller_task_id()) {
					task_to_await = task->task_id;
				}
				thread_load_tasks.erase(local_path);
			}
			local_path = String();
		}
		if (task_to_await != 0) {
			for (const KeyValue<String, ThreadLoadTask> &entry : thread_load_tasks) {
				if (entry.value.task_id == task_to_await) {
					task_to_await = 0;
					break;
				}
			}
		}
	}
	if (task_to_await != 0) {
		const int nesting = load_nesting;
		load_nesting = 0;
		WorkerThreadPool::get_singleton()->wait_for_task_completion(task_to_await);
		load_nesting = nesting;
	}
}

ResourceLoader::LoadToken::~LoadToken() {
	release_task();
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint,
								   ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	const LoadRunMode mode = caller_task_id() != WorkerThreadPool::INVALID_TASK_ID ? RUN_AS_TASK : RUN_ON_CALLER;
	Ref<LoadToken> token = _load_start(p_path, p_type_hint, mode, p_cache_mode);
	if (token.is_null()) {
		if (r_error) {
			*r_error = FAILED;
		}
		return Ref<Resource>();
	}
	return load_complete(token, r_error);
}

Ref<ResourceLoader::LoadToken> ResourceLoader::_load_start(const String &p_path, const String &p_type_hint,
														   LoadRunMode p_run_mode,
														   ResourceFormatLoader::CacheMode p_cache_mode,
														   bool p_for_user) {
	const String local_path = localize_resource_path(p_path);
	ERR_FAIL_COND_V(local_path.is_empty(), Ref<LoadToken>());

	LoadLock lock;
	if (p_for_user) {
		if (LoadToken **requested = requested_tokens.getptr(p_path)) {
			print_verbose("load_threaded_request(): Another threaded load for resource path '" + p_path +
						  "' has been initiated. Not an error.");
			(*requested)->request_count++;
			return Ref<LoadToken>(*requested);
		}
	}
	const bool ignoring = is_ignoring(p_cache_mode);
	if (!ignoring) {
		if (ThreadLoadTask *existing = thread_load_tasks.getptr(local_path)) {
			// A token whose count reached zero is being destroyed elsewhere; its
			// release leaves alone the record that replaces its own below.
			Ref<LoadToken> joined(existing->load_token);
			if (joined.is_valid()) {
				if (p_for_user) {
					_register_request(joined.ptr(), p_path);
				}
				return joined;
			}
		}
	}
	Ref<LoadToken> token;
	token.instantiate();
	token->local_path = local_path;
	if (p_for_user) {
		_register_request(token.ptr(), p_path);
	}

	ThreadLoadTask record;
	record.load_token = token.ptr();
	record.local_path = local_path;
	record.type_hint = p_type_hint;
	record.cache_mode = p_cache_mode;
	record.sub_threads_allowed = p_run_mode == RUN_AS_TASK_WITH_SUB_THREADS;
	if (p_cache_mode == ResourceFormatLoader::CACHE_MODE_REUSE) {
		Ref<Resource> cached = ResourceCache::get_ref(local_path);
		if (cached.is_valid()) {
			record.resource = cached;
			record.status = THREAD_LOAD_LOADED;
			record.progress = 1.0f;
			thread_load_tasks[local_path] = record;
			return token;
		}
	}
	if (current_load_task) {
		current_load_task->sub_tasks.insert(local_path);
		record.parent_task = current_load_task;
	}
	ThreadLoadTask *task;
	if (ignoring && thread_load_tasks.has(local_path)) {
		token->unregistered_task = memnew(ThreadLoadTask(record));
		task = token->unregistered_task;
	} else {
		thread_load_tasks[local_path] = record;
		task = thread_load_tasks.getptr(local_path);
	}
	token->reference();
	if (p_run_mode == RUN_ON_CALLER) {
		const int64_t own_task = caller_task_id();
		if (own_task != WorkerThreadPool::INVALID_TASK_ID) {
			task->task_id = own_task;
		} else {
			task->thread_id = Thread::get_caller_id();
		}
	} else {
		task->task_id = WorkerThreadPool::get_singleton()->add_native_task(&ResourceLoader::_run_load_task, task);
		task->pool_run_pending = true;
	}
	lock.unlock();
	if (p_run_mode == RUN_ON_CALLER) {
		_run_load_task(task);
	}
	return token;
}

void ResourceLoader::_release_run_reference(ThreadLoadTask &p_task) {
	LoadToken *token = p_task.load_token;
	LoadLock lock;
	if (!token->unreference()) {
		return;
	}
	lock.unlock();
	memdelete(token);
}

bool ResourceLoader::_find_wait_cycle(const ThreadLoadTask &p_task, int p_thread_index, int *r_lowest,
									  int *r_last_owner) {
	LocalVector<int> chain;
	int thread = p_task.owner_thread_index;
	*r_last_owner = thread;
	while (true) {
		const String *waits_for = stealing_thread_paths.getptr(thread);
		if (!waits_for) {
			return false;
		}
		const ThreadLoadTask *next = thread_load_tasks.getptr(*waits_for);
		if (!next) {
			next = thread_load_tasks.getptr(_path_remap(*waits_for));
		}
		if (!next) {
			return false;
		}
		chain.push_back(thread);
		*r_last_owner = next->owner_thread_index;
		thread = next->owner_thread_index;
		if (thread == p_thread_index || chain.has(thread)) {
			break;
		}
		if (chain.size() > thread_load_tasks.size()) {
			ERR_PRINT(vformat("chain.size() > thread_load_tasks.size() for '%s' on thread %d", p_task.local_path,
							  p_thread_index));
			break;
		}
	}
	*r_lowest = p_thread_index;
	for (int index : chain) {
		*r_lowest = MIN(*r_lowest, index);
	}
	return true;
}

// A thread that met a task another thread runs waits for it, or takes it over
// when the two wait for each other's loads. True when this thread is to run it.
bool ResourceLoader::_steal_or_wait(ThreadLoadTask &p_task, int p_thread_index, bool *r_run) {
	bool stealing = true;
	*r_run = false;
	while (true) {
		LoadLock lock;
		const bool owner_waits = stealing_thread_paths.has(p_task.owner_thread_index);
		bool cycle = false;
		int lowest = p_thread_index;
		int last_owner = -1;
		if (owner_waits && p_thread_index != -1) {
			cycle = _find_wait_cycle(p_task, p_thread_index, &lowest, &last_owner);
		}
		if (p_task.status != THREAD_LOAD_IN_PROGRESS) {
			stealing = false;
		} else if (cycle && lowest == p_thread_index) {
			print_verbose(vformat("CYCLE: Stealing on thread %d for resource '%s' originally on thread %d",
								  p_thread_index, p_task.local_path, last_owner));
			p_task.owner_thread_index = p_thread_index;
			stealing_thread_paths.erase(p_thread_index);
			stealing = false;
		}
		if (stealing && owner_waits && p_thread_index != -1) {
			const int64_t own_task = caller_task_id();
			yielded_load_task_ids.push_back(own_task);
			lock.unlock();
			const int nesting = load_nesting;
			load_nesting = 0;
			WorkerThreadPool::get_singleton()->yield();
			load_nesting = nesting;
			lock.lock();
			yielded_load_task_ids.erase(own_task);
		} else {
			lock.unlock();
			if (stealing) {
				delay();
			}
			lock.lock();
		}
		if (!stealing || p_task.status != THREAD_LOAD_IN_PROGRESS || tasks_shutting_down) {
			*r_run = p_task.status == THREAD_LOAD_IN_PROGRESS && !tasks_shutting_down;
			return !tasks_shutting_down;
		}
	}
}

void ResourceLoader::_run_load_task(void *p_userdata) {
	ThreadLoadTask &task = *static_cast<ThreadLoadTask *>(p_userdata);
	const int thread_index = caller_thread_index();
	LoadLock lock;
	if (task.pool_run_pending && caller_task_id() == task.task_id) {
		task.pool_run_pending = false;
	}
	if (tasks_shutting_down) {
		task.status = THREAD_LOAD_FAILED;
		return;
	}
	bool stealer = false;
	bool had_previous_wait = false;
	String previous_wait;
	if (task.started && task.owner_thread_index != thread_index) {
		stealer = true;
		if (const String *wait = stealing_thread_paths.getptr(thread_index)) {
			had_previous_wait = true;
			previous_wait = *wait;
		}
		stealing_thread_paths[thread_index] = task.local_path;
	} else {
		task.owner_thread_index = thread_index;
		task.started = true;
	}
	lock.unlock();

	ThreadLoadTask *previous_task = current_load_task;
	current_load_task = &task;
	if (stealer) {
		bool run = false;
		const bool alive = _steal_or_wait(task, thread_index, &run);
		if (!run) {
			current_load_task = previous_task;
			if (!alive) {
				task.status = THREAD_LOAD_FAILED;
				return;
			}
			LoadLock restore;
			if (had_previous_wait) {
				stealing_thread_paths[thread_index] = previous_wait;
			} else {
				stealing_thread_paths.erase(thread_index);
			}
			restore.unlock();
			_release_run_reference(task);
			return;
		}
	}

	CallQueue *private_queue = nullptr;
	if (load_nesting == 0 && !Thread::is_main_thread()) {
		if (!MessageQueue::get_thread_override()) {
			private_queue = memnew(CallQueue(PRIVATE_QUEUE_PAGES));
			MessageQueue::set_thread_override(private_queue);
		}
		set_thread_node_access(true);
	}
	bool translation_remapped = false;
	const String remapped = _path_remap(task.local_path, &translation_remapped);
	Error error = OK;
	Ref<Resource> resource = _load(remapped, remapped == task.local_path ? String() : task.local_path, task.type_hint,
								   task.cache_mode, &error, task.sub_threads_allowed, &task.progress);
	if (MessageQueue::get_thread_override()) {
		MessageQueue::get_thread_override()->flush();
	}

	lock.lock();
	task.resource_preset = task.resource.is_valid();
	task.resource = resource;
	task.progress = 1.0f;
	task.error = error;
	if (task.resource.is_valid()) {
		lock.unlock();
		_publish(task, translation_remapped);
		lock.lock();
	}
	if (task.resource.is_null() && !is_ignoring(task.cache_mode)) {
		Ref<Resource> cached = ResourceCache::get_ref(task.local_path);
		if (cached.is_valid()) {
			task.resource = cached;
			task.progress = 1.0f;
			task.status = THREAD_LOAD_LOADED;
		}
	}
	lock.unlock();
	_finish_run(task, remapped, had_previous_wait, previous_wait, private_queue, previous_task);
}

void ResourceLoader::_publish(ThreadLoadTask &p_task, bool p_translation_remapped) {
	Ref<Resource> resource = p_task.resource;
	if (is_ignoring(p_task.cache_mode)) {
		resource->set_path_cache(p_task.local_path);
	} else {
		ResourceCache::lock();
		Ref<Resource> cached = ResourceCache::get_ref(p_task.local_path);
		// The other run of this task publishes its resource in a moment, unless
		// that resource has been released already: the wait is bounded.
		for (int attempt = 0; p_task.resource_preset && cached.is_null() && attempt < PRESET_WAIT_ROUNDS; attempt++) {
			ResourceCache::unlock();
			delay();
			ResourceCache::lock();
			cached = ResourceCache::get_ref(p_task.local_path);
		}
		if (cached.is_valid() && cached != resource) {
			ResourceCache::unlock();
			if (is_replacing(p_task.cache_mode)) {
				cached->copy_from(resource);
			}
			LoadLock lock;
			p_task.resource = cached;
			resource = cached;
		} else {
			if (cached.is_null()) {
				resource->set_path(p_task.local_path);
			}
			ResourceCache::unlock();
		}
	}
	if (p_translation_remapped) {
		resource->set_translation_remapped(true);
	}
}

void ResourceLoader::_finish_run(ThreadLoadTask &p_task, const String &p_remapped, bool p_had_previous_wait,
								 const String &p_previous_wait, void *p_private_queue,
								 ThreadLoadTask *p_previous_task) {
	CallQueue *private_queue = static_cast<CallQueue *>(p_private_queue);
	LoadLock lock;
	if (tasks_shutting_down) {
		p_task.status = THREAD_LOAD_FAILED;
		lock.unlock();
	} else {
		p_task.status = p_task.error == OK ? THREAD_LOAD_LOADED : THREAD_LOAD_FAILED;
		if (p_task.wait_condition && p_task.blocking_wait) {
			p_task.wait_condition->notify_all();
		}
		p_task.blocking_wait = false;
		const int thread_index = caller_thread_index();
		if (p_had_previous_wait) {
			stealing_thread_paths[thread_index] = p_previous_wait;
		}
		WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
		for (int64_t id : yielded_load_task_ids) {
			pool->notify_yield_over(id);
		}
		const String local_path = p_task.local_path;
		lock.unlock();
		_release_run_reference(p_task);
		print_verbose(
				vformat("Completed load for: '%s' remapped '%s' at thread %d", local_path, p_remapped, thread_index));
	}
	if (private_queue && (load_nesting == 0 || tasks_shutting_down)) {
		MessageQueue::set_thread_override(nullptr);
		memdelete(private_queue);
	}
	current_load_task = p_previous_task;
}

Ref<Resource> ResourceLoader::_load(const String &p_path, const String &p_original_path, const String &p_type_hint,
									ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error,
									bool p_use_sub_threads, float *r_progress) {
	const String original_path = p_original_path.is_empty() ? p_path : p_original_path;
	load_nesting++;
	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		print_verbose(vformat("Loading resource: %s remapped: %s", p_path, _path_remap(p_path)));
	}
	bool found = false;
	Ref<Resource> resource;
	for (int i = 0; i < loader_count && resource.is_null(); i++) {
		if (!loaders[i]->recognize_path(p_path, p_type_hint)) {
			continue;
		}
		found = true;
		resource = loaders[i]->load(p_path, original_path, r_error, p_use_sub_threads, r_progress, p_cache_mode);
	}
	if (ref_overrides) {
		ref_overrides->erase(load_nesting);
	}
	load_nesting--;
	if (resource.is_valid()) {
		return resource;
	}
	print_verbose(vformat("Failed loading resource: %s", p_path));
	ERR_FAIL_COND_V_MSG(found, Ref<Resource>(), vformat("Failed loading resource: %s.", p_path));
	if (r_error) {
		*r_error = ERR_FILE_UNRECOGNIZED;
	}
	ERR_FAIL_V_MSG(Ref<Resource>(), vformat("No loader found for resource: %s (expected type: %s)", p_path,
											p_type_hint.is_empty() ? String("unknown") : p_type_hint));
}

Ref<Resource> ResourceLoader::load_complete(const Ref<LoadToken> &p_token, Error *r_error) {
	LoadLock lock;
	return _load_complete_inner(*p_token.ptr(), r_error);
}

ResourceLoader::ThreadLoadTask *ResourceLoader::_find_task(LoadToken &p_token) {
	if (p_token.unregistered_task) {
		return p_token.unregistered_task;
	}
	return thread_load_tasks.getptr(p_token.local_path);
}

Ref<Resource> ResourceLoader::_load_complete_inner(LoadToken &p_token, Error *r_error) {
	if (r_error) {
		*r_error = OK;
	}
	ThreadLoadTask *task = _find_task(p_token);
	if (!task) {
		if (r_error) {
			*r_error = ERR_BUG;
		}
		ERR_FAIL_V_MSG(Ref<Resource>(), "Bug in ResourceLoader logic, please report.");
	}
	if (task->status == THREAD_LOAD_IN_PROGRESS) {
		const int64_t own_task = caller_task_id();
		if ((task->task_id != 0 && task->task_id == own_task) ||
			(task->thread_id != 0 && task->thread_id == Thread::get_caller_id())) {
			if (r_error) {
				*r_error = ERR_BUSY;
			}
			return Ref<Resource>();
		}
		if (task->task_id != 0) {
			p_token.reference();
			LoadMutex::unlock();
			_run_load_task(task);
			LoadMutex::lock();
		} else if (task->blocking_wait) {
			if (!task->wait_condition) {
				task->wait_condition = memnew(ConditionVariable);
			}
			task->waiter_count++;
			while (task->blocking_wait) {
				task->wait_condition->wait(LoadMutex::get_thread_lock());
			}
			task->waiter_count--;
			if (task->waiter_count == 0) {
				memdelete(task->wait_condition);
				task->wait_condition = nullptr;
			}
		}
	}
	if (tasks_shutting_down) {
		task->resource = Ref<Resource>();
		task->error = FAILED;
	}
	Ref<Resource> resource = task->resource;
	if (r_error) {
		*r_error = task->error;
	}
	if (resource.is_valid()) {
		_deliver_connections(*task);
	}
	return resource;
}

void ResourceLoader::_deliver_connections(ThreadLoadTask &p_task) {
	if (p_task.parent_task) {
		if (!p_task.connections_passed_up) {
			for (const ThreadLoadTask::ResourceChangedConnection &connection : p_task.resource_changed_connections) {
				p_task.parent_task->resource_changed_connections.push_back(connection);
			}
			p_task.connections_passed_up = true;
		}
		return;
	}
	const LocalVector<ThreadLoadTask::ResourceChangedConnection> connections = p_task.resource_changed_connections;
	LoadMutex::unlock();
	if (Thread::is_main_thread()) {
		for (const ThreadLoadTask::ResourceChangedConnection &connection : connections) {
			if (connection.callable.is_valid()) {
				connection.source->connect_changed(connection.callable, connection.flags);
			}
		}
	} else if (!connections.is_empty()) {
		// The main thread makes the connections; the caller waits until it has.
		CallQueue *main_queue = MessageQueue::get_singleton();
		for (const ThreadLoadTask::ResourceChangedConnection &connection : connections) {
			if (connection.callable.is_valid()) {
				main_queue->push_callable(callable_mp(connection.source, &Resource::connect_changed),
										  connection.callable, connection.flags);
			}
		}
		Ref<CoreBind::Semaphore> done;
		done.instantiate();
		main_queue->push_callable(callable_mp(done.ptr(), &CoreBind::Semaphore::post), 1);
		done->wait();
	}
	LoadMutex::lock();
}

bool ResourceLoader::is_shutting_down_tasks() {
	LoadLock lock;
	return tasks_shutting_down;
}

void ResourceLoader::shutdown_load_tasks() {
	LoadLock lock;
	tasks_shutting_down = true;
	while (true) {
		WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
		for (int64_t id : yielded_load_task_ids) {
			pool->notify_yield_over(id);
		}
		if (thread_load_tasks.is_empty()) {
			break;
		}
		bool in_progress = false;
		for (KeyValue<String, ThreadLoadTask> &entry : thread_load_tasks) {
			ThreadLoadTask &task = entry.value;
			if (task.status != THREAD_LOAD_IN_PROGRESS) {
				continue;
			}
			in_progress = true;
			if (task.wait_condition && task.blocking_wait) {
				task.wait_condition->notify_all();
			}
			task.blocking_wait = false;
		}
		if (!in_progress) {
			break;
		}
		lock.unlock();
		flush_thread_queue();
		delay();
		lock.lock();
	}
	while (!requested_tokens.is_empty()) {
		LoadToken *token = requested_tokens.begin()->value;
		requested_tokens.erase(requested_tokens.begin()->key);
		token->requested_path = String();
		token->request_count = 0;
		if (token->unreference()) {
			lock.unlock();
			memdelete(token);
			lock.lock();
		}
	}
	LocalVector<LoadToken *> unrun_pool_references;
	for (KeyValue<String, ThreadLoadTask> &entry : thread_load_tasks) {
		// Tokens still held elsewhere find their task gone.
		entry.value.load_token->local_path = String();
		if (entry.value.pool_run_pending) {
			unrun_pool_references.push_back(entry.value.load_token);
		}
	}
	thread_load_tasks.clear();
	stealing_thread_paths.clear();
	tasks_shutting_down = false;
	lock.unlock();
	// Runs the pool discarded without running them release their references here.
	for (LoadToken *token : unrun_pool_references) {
		if (token->unreference()) {
			memdelete(token);
		}
	}
}

Ref<Resource> ResourceLoader::ensure_resource_ref_override_for_outer_load(const String &p_path,
																		  const String &p_res_type) {
	ERR_FAIL_COND_V(load_nesting == 0, Ref<Resource>());
	const String local_path = localize_resource_path(p_path);
	if (!ref_overrides) {
		ref_overrides = memnew((HashMap<int, HashMap<String, Ref<Resource>>>));
	}
	HashMap<String, Ref<Resource>> &overrides = (*ref_overrides)[load_nesting - 1];
	if (Ref<Resource> *existing = overrides.getptr(local_path)) {
		return *existing;
	}
	Object *object = ClassDB::instantiate(p_res_type);
	ERR_FAIL_NULL_V(object, Ref<Resource>());
	Resource *resource = Object::cast_to<Resource>(object);
	if (!resource) {
		memdelete(object);
		ERR_FAIL_V(Ref<Resource>());
	}
	Ref<Resource> result(resource);
	overrides[local_path] = result;
	return result;
}

Ref<Resource> ResourceLoader::find_resource_ref_override(const String &p_path) {
	if (!ref_overrides) {
		return Ref<Resource>();
	}
	const HashMap<String, Ref<Resource>> *overrides = ref_overrides->getptr(load_nesting);
	if (!overrides) {
		return Ref<Resource>();
	}
	const Ref<Resource> *found = overrides->getptr(p_path);
	return found ? *found : Ref<Resource>();
}

bool ResourceLoader::is_within_load() {
	return load_nesting > 0 && current_load_task && !Thread::is_main_thread();
}

void ResourceLoader::resource_changed_emit(Resource *p_source) {
	LoadLock lock;
	for (const ThreadLoadTask::ResourceChangedConnection &connection :
		 current_load_task->resource_changed_connections) {
		if (connection.source == p_source) {
			Callable::CallError ce;
			Variant result;
			connection.callable.callp(nullptr, 0, result, ce);
		}
	}
}

void ResourceLoader::resource_changed_connect(Resource *p_source, const Callable &p_callable, uint32_t p_flags) {
	LoadLock lock;
	for (const ThreadLoadTask::ResourceChangedConnection &connection :
		 current_load_task->resource_changed_connections) {
		if (connection.source == p_source && connection.callable == p_callable) {
			return;
		}
	}
	current_load_task->resource_changed_connections.push_back({p_source, p_callable, p_flags});
	current_load_task->pending_sources.push_back(Ref<Resource>(p_source));
}

void ResourceLoader::resource_changed_disconnect(Resource *p_source, const Callable &p_callable) {
	LoadLock lock;
	LocalVector<ThreadLoadTask::ResourceChangedConnection> &connections =
			current_load_task->resource_changed_connections;
	for (uint32_t i = 0; i < connections.size(); i++) {
		if (connections[i].source != p_source || connections[i].callable != p_callable) {
			continue;
		}
		for (List<Ref<Resource>>::Element *e = current_load_task->pending_sources.front(); e; e = e->next()) {
			if (e->get().ptr() == p_source) {
				current_load_task->pending_sources.erase(e);
				break;
			}
		}
		connections.remove_at_unordered(i);
		return;
	}
}
