#include "core/io/resource_loader.h"

#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/os/safe_binary_mutex.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads,
											ResourceFormatLoader::CacheMode p_cache_mode) {
	const Ref<LoadToken> token = _load_start(
			p_path, p_type_hint, p_use_sub_threads ? RUN_AS_TASK_WITH_SUB_THREADS : RUN_AS_TASK, p_cache_mode, true);
	return token.is_valid() ? OK : FAILED;
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, float *r_progress) {
	_lock_load();
	LoadToken **token = requested_tokens.getptr(p_path);
	if (!token) {
		print_verbose("load_threaded_get_status(): No threaded load for resource path '" + p_path +
					  "' has been initiated or its result has already been collected.");
		_unlock_load();
		return THREAD_LOAD_INVALID_RESOURCE;
	}
	const String local_path = localize_resource_path(p_path);
	const ThreadLoadTask *task =
			(*token)->unregistered_task ? (*token)->unregistered_task : thread_load_tasks.getptr(local_path);
	if (!task) {
		_unlock_load();
		ERR_FAIL_COND_V_MSG(true, THREAD_LOAD_INVALID_RESOURCE, "Bug in ResourceLoader logic, please report.");
	}
	const ThreadLoadStatus status = task->status;
	if (r_progress) {
		*r_progress = _dependency_progress(local_path);
	}
	_unlock_load();
	return status;
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path, Error *r_error) {
	_lock_load();
	LoadToken **found = requested_tokens.getptr(p_path);
	if (!found) {
		print_verbose("load_threaded_get(): No threaded load for resource path '" + p_path +
					  "' has been initiated or its result has already been collected.");
		if (r_error) {
			*r_error = ERR_INVALID_PARAMETER;
		}
		_unlock_load();
		return Ref<Resource>();
	}
	LoadToken *token = *found;
	if (Thread::is_main_thread() && !token->local_path.is_empty()) {
		const ThreadLoadTask *task = _find_task(*token);
		if (!task) {
			if (r_error) {
				*r_error = ERR_BUG;
			}
			_unlock_load();
			ERR_FAIL_V_MSG(Ref<Resource>(), "Bug in ResourceLoader logic, please report.");
		}
		// Loads may need the main thread's queue to progress: keep flushing it.
		while (task->status == THREAD_LOAD_IN_PROGRESS) {
			_unlock_load();
			OS::get_singleton()->delay_usec(1000);
			if (CallQueue *queue = MessageQueue::get_singleton()) {
				queue->flush();
			}
			_lock_load();
		}
	}
	Ref<Resource> resource = _load_complete_inner(*token, r_error);
	token->request_count--;
	if (token->request_count == 0) {
		token->requested_path = String();
		requested_tokens.erase(p_path);
		if (token->unreference()) {
			_unlock_load();
			memdelete(token);
			return resource;
		}
	}
	_unlock_load();
	return resource;
}

float ResourceLoader::get_dependency_progress(const String &p_path) {
	_lock_load();
	const float progress = _dependency_progress(p_path);
	_unlock_load();
	return progress;
}

float ResourceLoader::_dependency_progress(const String &p_path) {
	ThreadLoadTask *task = thread_load_tasks.getptr(p_path);
	if (!task) {
		return 1.0f;
	}
	if (task->progress_check_active) {
		return task->reported_progress;
	}
	task->progress_check_active = true;
	float current = task->progress;
	if (!task->sub_tasks.is_empty()) {
		float sum = 0.0f;
		for (const String &sub_task : task->sub_tasks) {
			sum += _dependency_progress(sub_task);
		}
		current = current * 0.5f + (sum / float(task->sub_tasks.size())) * 0.5f;
	}
	task->progress_check_active = false;
	task->reported_progress = MAX(task->reported_progress, current);
	return task->reported_progress;
}
