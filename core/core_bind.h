#pragma once

// Script-facing wrappers of core services, reached by name like any class:
// threads, mutexes and semaphores, and the class database. Each wraps one
// engine service and converts between script values and the service's forms.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"

#include <atomic>

namespace CoreBind {

// A counting semaphore; a new one is locked (count 0).
class Semaphore : public RefCounted {
	ZVCLASS(Semaphore, RefCounted);

	::Semaphore semaphore;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();
	void _post_once() { semaphore.post(); }

public:
	void wait() { semaphore.wait(); }
	bool try_wait() { return semaphore.try_wait(); }
	void post(int p_count = 1);
};

// A recursive mutex: the holder may lock it again and unlocks once per lock.
class Mutex : public RefCounted {
	ZVCLASS(Mutex, RefCounted);

	::Mutex mutex;

protected:
	static void _bind_methods();

public:
	void lock() { mutex.lock(); }
	bool try_lock() { return mutex.try_lock(); }
	void unlock() { mutex.unlock(); }
};

// Runs a Callable on a new native thread and keeps its result for the waiter.
// While it runs, the thread holds no reference to this object: a script that
// drops its last reference frees the object, and the call's result is then
// discarded. The result is written only under a reference taken atomically
// through the object registry, so a running call never writes into a freed
// object.
class Thread : public RefCounted {
	ZVCLASS(Thread, RefCounted);

public:
	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
		PRIORITY_MAX,
	};

private:
	Variant ret;
	std::atomic<bool> running{false};
	Callable target_callable;
	::Thread thread;

	static void _start_func(void *p_userdata);

protected:
	static void _bind_methods();

public:
	Error start(const Callable &p_callable, Priority p_priority = PRIORITY_NORMAL);
	String get_id() const;
	bool is_started() const { return thread.is_started(); }
	bool is_alive() const { return running.load(); }
	Variant wait_to_finish();

	static void set_thread_safety_checks_enabled(bool p_enabled);
	static bool is_main_thread() { return ::Thread::is_main_thread(); }
};

namespace Special {

// The class database as scripts see it; keeps no state.
class ClassDB : public Object {
	ZVCLASS(ClassDB, Object);

protected:
	static void _bind_methods();

public:
	enum APIType {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	PackedStringArray get_class_list() const;
	PackedStringArray get_inheriters_from_class(const StringName &p_class) const;
	StringName get_parent_class(const StringName &p_class) const;
	bool class_exists(const StringName &p_class) const;
	bool is_parent_class(const StringName &p_class, const StringName &p_inherits) const;
	bool can_instantiate(const StringName &p_class) const;
	Variant instantiate(const StringName &p_class) const;
	APIType class_get_api_type(const StringName &p_class) const;
	bool class_has_signal(const StringName &p_class, const StringName &p_signal) const;
	Dictionary class_get_signal(const StringName &p_class, const StringName &p_signal) const;
	TypedArray<Dictionary> class_get_signal_list(const StringName &p_class, bool p_no_inheritance = false) const;
	TypedArray<Dictionary> class_get_property_list(const StringName &p_class, bool p_no_inheritance = false) const;
	StringName class_get_property_getter(const StringName &p_class, const StringName &p_property);
	StringName class_get_property_setter(const StringName &p_class, const StringName &p_property);
	Variant class_get_property(Object *p_object, const StringName &p_property) const;
	Error class_set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const;
	Variant class_get_property_default_value(const StringName &p_class, const StringName &p_property) const;
	bool class_has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false) const;
	int class_get_method_argument_count(const StringName &p_class, const StringName &p_method,
										bool p_no_inheritance = false) const;
	TypedArray<Dictionary> class_get_method_list(const StringName &p_class, bool p_no_inheritance = false) const;
	Variant class_call_static(const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error);
	PackedStringArray class_get_integer_constant_list(const StringName &p_class, bool p_no_inheritance = false) const;
	bool class_has_integer_constant(const StringName &p_class, const StringName &p_name) const;
	int64_t class_get_integer_constant(const StringName &p_class, const StringName &p_name) const;
	bool class_has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false) const;
	PackedStringArray class_get_enum_list(const StringName &p_class, bool p_no_inheritance = false) const;
	PackedStringArray class_get_enum_constants(const StringName &p_class, const StringName &p_enum,
											   bool p_no_inheritance = false) const;
	StringName class_get_integer_constant_enum(const StringName &p_class, const StringName &p_name,
											   bool p_no_inheritance = false) const;
	bool is_class_enum_bitfield(const StringName &p_class, const StringName &p_enum,
								bool p_no_inheritance = false) const;
	bool is_class_enabled(const StringName &p_class) const;
};

} // namespace Special

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::Thread::Priority)
VARIANT_ENUM_CAST(CoreBind::Special::ClassDB::APIType)
