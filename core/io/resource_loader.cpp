#include "core/io/resource_loader.h"

#include "core/core_bind.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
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
HashMap<uint64_t, String> ResourceLoader::waiting_thread_paths;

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

namespace resource_loader_local {

// Waits until the pool has run its copy of a task, which reads the task's record.
void await_pool_run(const ResourceLoader::ThreadLoadTask *p_task) {
	const int64_t task_id = p_task->task_id;
	LoadMutex::unlock();
	const int nesting = load_nesting;
	load_nesting = 0;
	WorkerThreadPool *pool = WorkerThreadPool::get_singleton();
	const Error awaited = pool ? pool->wait_for_task_completion(task_id) : ERR_UNAVAILABLE;
	load_nesting = nesting;
	LoadMutex::lock();
	// A pool thread may not wait for an older task; another thread runs it soon.
	while (awaited != OK && p_task->pool_run_pending && pool) {
		LoadMutex::unlock();
		delay();
		LoadMutex::lock();
	}
}

} // namespace resource_loader_local

void ResourceLoader::LoadToken::release_task() {
	LoadLock lock;
	if (local_path.is_empty()) {
		return;
	}
	ThreadLoadTask *task = _find_task(*this);
	if (task && task->load_token == this && task->queued_on_pool && task->task_id != caller_task_id()) {
		await_pool_run(task);
		task = _find_task(*this);
	}
	if (unregistered_task) {
		memdelete(unregistered_task);
		unregistered_task = nullptr;
	} else if (task && task->load_token == this) {
		thread_load_tasks.erase(local_path);
	}
	local_path = String();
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
	// The run holds a reference until it has published its result.
	token->reference();
	if (p_run_mode == RUN_ON_CALLER) {
		task->task_id = caller_task_id() != WorkerThreadPool::INVALID_TASK_ID ? caller_task_id() : 0;
		_claim(*task);
		lock.unlock();
		_execute_load(*task);
	} else {
		task->task_id = WorkerThreadPool::get_singleton()->add_native_task(&ResourceLoader::_run_load_task, task);
		task->queued_on_pool = true;
		task->pool_run_pending = true;
	}
	return token;
}

void ResourceLoader::_claim(ThreadLoadTask &p_task) {
	p_task.started = true;
	p_task.owner_thread = Thread::get_caller_id();
}

// The pool's run of a queued task. A collector may have claimed the task
// first: then the load runs there and this run only marks itself done.
void ResourceLoader::_run_load_task(void *p_userdata) {
	ThreadLoadTask &task = *static_cast<ThreadLoadTask *>(p_userdata);
	LoadLock lock;
	task.pool_run_pending = false;
	if (task.started) {
		return;
	}
	if (tasks_shutting_down) {
		task.status = THREAD_LOAD_FAILED;
		LoadToken *token = task.load_token;
		if (token->unreference()) {
			lock.unlock();
			memdelete(token);
		}
		return;
	}
	_claim(task);
	lock.unlock();
	_execute_load(task);
}

// Runs a claimed load on the calling thread, publishes its result and drops
// the run's token reference.
void ResourceLoader::_execute_load(ThreadLoadTask &p_task) {
	ThreadLoadTask *previous_task = current_load_task;
	current_load_task = &p_task;
	CallQueue *private_queue = nullptr;
	if (load_nesting == 0 && !Thread::is_main_thread()) {
		if (!MessageQueue::get_thread_override()) {
			private_queue = memnew(CallQueue(PRIVATE_QUEUE_PAGES));
			MessageQueue::set_thread_override(private_queue);
		}
		set_thread_node_access(true);
	}
	const String remapped = _load_into_task(p_task);
	_finish_run(p_task, remapped, private_queue, previous_task);
}

// Loads the task's path into the task. Returns the remapped path; holds no
// reference to what it loaded once it returns, so the collectors hold the last.
String ResourceLoader::_load_into_task(ThreadLoadTask &p_task) {
	bool translation_remapped = false;
	const String remapped = _path_remap(p_task.local_path, &translation_remapped);
	Error error = OK;
	Ref<Resource> resource =
			_load(remapped, remapped == p_task.local_path ? String() : p_task.local_path, p_task.type_hint,
				  p_task.cache_mode, &error, p_task.sub_threads_allowed, &p_task.progress);
	if (MessageQueue::get_thread_override()) {
		MessageQueue::get_thread_override()->flush();
	}
	LoadLock lock;
	p_task.resource = resource;
	p_task.progress = 1.0f;
	p_task.error = error;
	if (resource.is_valid()) {
		resource = Ref<Resource>();
		lock.unlock();
		_publish(p_task, translation_remapped);
		return remapped;
	}
	if (!is_ignoring(p_task.cache_mode)) {
		Ref<Resource> cached = ResourceCache::get_ref(p_task.local_path);
		// A failed load still hands over what the cache holds, with its error.
		if (cached.is_valid()) {
			p_task.resource = cached;
		}
	}
	return remapped;
}

void ResourceLoader::_publish(ThreadLoadTask &p_task, bool p_translation_remapped) {
	Ref<Resource> resource = p_task.resource;
	if (is_ignoring(p_task.cache_mode)) {
		resource->set_path_cache(p_task.local_path);
	} else {
		ResourceCache::lock();
		Ref<Resource> cached = ResourceCache::get_ref(p_task.local_path);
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

void ResourceLoader::_finish_run(ThreadLoadTask &p_task, const String &p_remapped, void *p_private_queue,
								 ThreadLoadTask *p_previous_task) {
	CallQueue *private_queue = static_cast<CallQueue *>(p_private_queue);
	const String local_path = p_task.local_path;
	LoadLock lock;
	const bool shutting_down = tasks_shutting_down;
	p_task.status = p_task.error == OK && !shutting_down ? THREAD_LOAD_LOADED : THREAD_LOAD_FAILED;
	// In the same hold as the status: a collector waiting for it still holds
	// the token, so the record and its resources are never freed here then.
	LoadToken *token = p_task.load_token;
	const bool last = token->unreference();
	lock.unlock();
	if (last) {
		memdelete(token);
	}
	if (!shutting_down) {
		print_verbose(vformat("Completed load for: '%s' remapped '%s' at thread %d", local_path, p_remapped,
							  caller_thread_index()));
	}
	if (private_queue && (load_nesting == 0 || shutting_down)) {
		MessageQueue::set_thread_override(nullptr);
		memdelete(private_queue);
	}
	current_load_task = p_previous_task;
}

// True when the thread that runs the task waits, through a chain of other
// waits, for a load this thread runs, and this thread has the lowest id of
// the chain: its wait is the one given up, so each cycle breaks once.
bool ResourceLoader::_wait_closes_cycle(const ThreadLoadTask &p_task, uint64_t p_thread) {
	uint64_t lowest = p_thread;
	uint64_t thread = p_task.owner_thread;
	for (uint32_t hops = 0; hops <= waiting_thread_paths.size(); hops++) {
		if (thread == p_thread) {
			return lowest == p_thread;
		}
		lowest = MIN(lowest, thread);
		const String *waits_for = waiting_thread_paths.getptr(thread);
		const ThreadLoadTask *next = waits_for ? thread_load_tasks.getptr(*waits_for) : nullptr;
		if (!next || !next->started) {
			return false;
		}
		thread = next->owner_thread;
	}
	return false;
}

// Called with load_mutex held; waits without it until the task's owner has
// finished. False when the wait was given up to break a cycle or at shut-down.
bool ResourceLoader::_wait_for_run(ThreadLoadTask &p_task) {
	const uint64_t me = Thread::get_caller_id();
	const String *previous = waiting_thread_paths.getptr(me);
	const String previous_wait = previous ? *previous : String();
	waiting_thread_paths[me] = p_task.local_path;
	bool finished = true;
	while (p_task.status == THREAD_LOAD_IN_PROGRESS) {
		if (tasks_shutting_down || _wait_closes_cycle(p_task, me)) {
			finished = false;
			break;
		}
		LoadMutex::unlock();
		if (Thread::is_main_thread()) {
			flush_thread_queue();
		}
		delay();
		LoadMutex::lock();
	}
	if (previous_wait.is_empty()) {
		waiting_thread_paths.erase(me);
	} else {
		waiting_thread_paths[me] = previous_wait;
	}
	return finished;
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
		if (task->started && task->owner_thread == Thread::get_caller_id()) {
			// The load runs further down this thread's own stack.
			if (r_error) {
				*r_error = ERR_BUSY;
			}
			return Ref<Resource>();
		}
		if (!task->started) {
			_claim(*task);
			LoadMutex::unlock();
			_execute_load(*task);
			LoadMutex::lock();
		} else if (!_wait_for_run(*task)) {
			if (r_error) {
				*r_error = tasks_shutting_down ? FAILED : ERR_BUSY;
			}
			return Ref<Resource>();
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
		// Queued runs read their records: a live pool runs them (they fail at once) before the records go.
		const bool pool_alive = WorkerThreadPool::get_singleton() != nullptr;
		bool in_progress = false;
		for (const KeyValue<String, ThreadLoadTask> &entry : thread_load_tasks) {
			const ThreadLoadTask &task = entry.value;
			in_progress = in_progress || (task.started && task.status == THREAD_LOAD_IN_PROGRESS) ||
						  (task.pool_run_pending && pool_alive);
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
	LocalVector<LoadToken *> unrun_references;
	for (KeyValue<String, ThreadLoadTask> &entry : thread_load_tasks) {
		// Tokens still held elsewhere find their task gone.
		entry.value.load_token->local_path = String();
		if (!entry.value.started && entry.value.status == THREAD_LOAD_IN_PROGRESS) {
			entry.value.status = THREAD_LOAD_FAILED;
			unrun_references.push_back(entry.value.load_token);
		}
	}
	thread_load_tasks.clear();
	waiting_thread_paths.clear();
	tasks_shutting_down = false;
	lock.unlock();
	// Loads nobody ran release the reference their run would have dropped.
	for (LoadToken *token : unrun_references) {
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
