#include "core/core_bind.h"

#include "core/object/method_bind_templates.h"

namespace CoreBind {

void Semaphore::_bind_methods() {
	ClassDB::bind_method("wait", &Semaphore::wait);
	ClassDB::bind_method("try_wait", &Semaphore::try_wait);
	ClassDB::bind_method("post", &Semaphore::post, 1);
}

void Semaphore::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("post", &Semaphore::_post_once);
}

void Semaphore::post(int p_count) {
	ERR_FAIL_COND(p_count <= 0);
	semaphore.post(uint32_t(p_count));
}

void Mutex::_bind_methods() {
	ClassDB::bind_method("lock", &Mutex::lock);
	ClassDB::bind_method("try_lock", &Mutex::try_lock);
	ClassDB::bind_method("unlock", &Mutex::unlock);
}

void Thread::_bind_methods() {
	ClassDB::bind_method("start", &Thread::start, PRIORITY_NORMAL);
	ClassDB::bind_method("get_id", &Thread::get_id);
	ClassDB::bind_method("is_started", &Thread::is_started);
	ClassDB::bind_method("is_alive", &Thread::is_alive);
	ClassDB::bind_method("wait_to_finish", &Thread::wait_to_finish);
	ClassDB::bind_static_method("Thread", "set_thread_safety_checks_enabled",
								&Thread::set_thread_safety_checks_enabled);
	ClassDB::bind_static_method("Thread", "is_main_thread", &Thread::is_main_thread);
	BIND_ENUM_CONSTANT(PRIORITY_LOW);
	BIND_ENUM_CONSTANT(PRIORITY_NORMAL);
	BIND_ENUM_CONSTANT(PRIORITY_HIGH);
}

Error Thread::start(const Callable &p_callable, Priority p_priority) {
	ERR_FAIL_COND_V_MSG(is_started(), ERR_ALREADY_IN_USE, "Thread already started.");
	ERR_FAIL_COND_V(!p_callable.is_valid(), ERR_INVALID_PARAMETER);
	ERR_FAIL_INDEX_V(p_priority, PRIORITY_MAX, ERR_INVALID_PARAMETER);
	ret = Variant();
	target_callable = p_callable;
	running.store(true);
	Ref<Thread> *cell = memnew(Ref<Thread>(this));
	ERR_FAIL_NULL_V(cell, ERR_OUT_OF_MEMORY);
	::Thread::Settings settings;
	settings.priority = ::Thread::Priority(p_priority);
	if (thread.start(&Thread::_start_func, cell, settings) == ::Thread::UNASSIGNED_ID) {
		running.store(false);
		memdelete(cell);
		return ERR_CANT_CREATE;
	}
	return OK;
}

void Thread::_start_func(void *p_userdata) {
	Ref<Thread> *cell = static_cast<Ref<Thread> *>(p_userdata);
	Ref<Thread> self = *cell;
	memdelete(cell);
	const String id_text = itos(int64_t(::Thread::get_caller_id()));
	if (!self->target_callable.is_valid()) {
		self->running.store(false);
		ERR_FAIL_MSG(vformat("Could not call function '%s' on previously freed instance to start thread %s.",
							 String(self->target_callable.get_method()), id_text));
	}
	::Thread::set_current_thread_safe_for_nodes(true);
	const String name = self->target_callable.is_custom() ? String(self->target_callable)
														  : String(self->target_callable.get_method());
	::Thread::set_current_thread_safe_for_nodes(false);
	::Thread::set_name(name);
	const ObjectID self_id = self->get_instance_id();
	const Callable callable = self->target_callable;
	self.unref();

	Variant result;
	Callable::CallError error;
	callable.callp(nullptr, 0, result, error);

	// The object may be gone; its result is stored only under a reference taken
	// atomically, so a freeing thread cannot release it meanwhile.
	bool dying = false;
	Object *object = ObjectDB::get_instance_referenced(self_id, &dying);
	Thread *owner = Object::cast_to<Thread>(object);
	if (owner) {
		owner->ret = result;
		owner->running.store(false);
	}
	if (error.error != Callable::CallError::CALL_OK) {
		ERR_PRINT(vformat("Could not call function '%s' to start thread %s: %s.", name, id_text,
						  Variant::get_callable_error_text(callable, nullptr, 0, error)));
	}
	if (object) {
		ref_counted_release(static_cast<RefCounted *>(object));
	}
}

String Thread::get_id() const {
	return itos(int64_t(thread.get_id()));
}

Variant Thread::wait_to_finish() {
	ERR_FAIL_COND_V_MSG(!is_started(), Variant(), "Thread must have been started to wait for its completion.");
	thread.wait_to_finish();
	const Variant result = ret;
	target_callable = Callable();
	return result;
}

void Thread::set_thread_safety_checks_enabled(bool p_enabled) {
	ERR_FAIL_COND_MSG(::Thread::is_main_thread(), "This call is forbidden on the main thread.");
	::Thread::set_current_thread_safe_for_nodes(!p_enabled);
}

} // namespace CoreBind
