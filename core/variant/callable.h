#pragma once

// Callable: anything that can be called with Variant arguments, and Signal: one
// signal of one object, both as values.
//
// A Callable is two words: a method name and a target. A standard callable
// names a method of an object by its ObjectID and keeps neither the object
// alive nor checks the method; a custom callable (method name empty) shares a
// reference-counted CallableCustom; with neither it is the null callable.
// A Signal is a signal name and the ObjectID of the object that owns it.
//
// This holds what values need of them: identity, hashing, equality and text.
// A single value is not synchronised; the custom object's count is atomic.

#include "core/error/error_list.h"
#include "core/object/object_id.h"
#include "core/string/string_name.h"
#include "core/templates/safe_refcount.h"

class Array;
class CallableCustom;
class Object;
class Variant;
template <typename T>
class Vector;

class Callable {
	StringName method;
	union {
		uint64_t object = 0;
		CallableCustom *custom;
	};

	void _release_custom();

public:
	// The outcome of a call. The codes are exchanged with native extensions: fixed.
	struct CallError {
		enum Error : int32_t {
			CALL_OK,
			CALL_ERROR_METHOD_NOT_FOUND,
			CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			CALL_ERROR_TOO_MANY_ARGUMENTS,
			CALL_ERROR_TOO_FEW_ARGUMENTS,
			CALL_ERROR_INSTANCE_IS_NULL,
			CALL_ERROR_METHOD_NOT_CONST,
		};
		Error error = CALL_OK;
		// The failing argument's index, for CALL_ERROR_CANNOT_CONVERT_ARGUMENT.
		int32_t argument = 0;
		// The expected type number, or the expected argument count.
		int32_t expected = 0;
	};

	// Calls with p_argcount argument pointers; the callee sets r_call_error (a
	// call that fails before reaching a callee sets CALL_ERROR_INSTANCE_IS_NULL
	// and a nil result). Never prints.
	void callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const;
	// Calls with the elements of p_arguments; the call error is dropped.
	Variant callv(const Array &p_arguments) const;
	// Queues the call with copies of the arguments on the calling thread's queue.
	void call_deferredp(const Variant **p_arguments, int p_argcount) const;
	// A remote call through the target's "rpc_id" method; returns what it returns as an Error.
	Error rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const;

	// Forms taking the arguments as values; each becomes one Variant argument.
	template <typename... VarArgs>
	Variant call(VarArgs... p_args) const;
	template <typename... VarArgs>
	void call_deferred(VarArgs... p_args) const;
	template <typename... VarArgs>
	Callable bind(VarArgs... p_args) const;

	// A new callable appending copies of the arguments to every call.
	Callable bindp(const Variant **p_arguments, int p_argcount) const;
	// As bindp; an empty array gives this callable back.
	Callable bindv(const Array &p_arguments) const;
	// A new callable dropping the last p_argcount arguments of every call.
	Callable unbind(int p_argcount) const;

	bool is_null() const { return method.is_empty() && object == 0; }
	bool is_custom() const { return method.is_empty() && object != 0; }
	bool is_standard() const { return !method.is_empty(); }
	bool is_valid() const;

	// The live target object, or null (also for a freed one).
	Object *get_object() const;
	ObjectID get_object_id() const;
	StringName get_method() const;
	// The custom object; reported and null for a callable that is not custom.
	CallableCustom *get_custom() const;
	int get_argument_count() const;
	int get_bound_arguments_count() const;
	int get_unbound_arguments_count() const;
	// The values appended to every call, in order.
	Array get_bound_arguments() const;
	void get_bound_arguments_ref(Vector<Variant> &r_arguments) const;
	// The callable that stands for this one when signal connections are matched.
	Callable get_base_callable() const;

	uint32_t hash() const;
	bool operator==(const Callable &p_callable) const;
	bool operator!=(const Callable &p_callable) const { return !(*this == p_callable); }
	bool operator<(const Callable &p_callable) const;
	operator String() const;

	// A callable for a method of any value: a standard one for nil and objects,
	// a built-in method of a copy of the value otherwise.
	static Callable create(const Variant &p_variant, const StringName &p_method);

	Callable &operator=(const Callable &p_callable);

	Callable() {}
	Callable(const Object *p_object, const StringName &p_method);
	Callable(ObjectID p_object, const StringName &p_method);
	// Adopts a newly created custom object and its initial count.
	Callable(CallableCustom *p_custom);
	Callable(const Callable &p_callable);
	~Callable();
};

// Base of the callables that carry their own behaviour: bound arguments,
// method pointers, script functions. Shared by reference count between Callables;
// the last Callable to let go deletes it. Only the count changes after adoption,
// so any thread may read, hash, compare or copy one.
class CallableCustom {
	friend class Callable;

	AtomicRefCount ref_count;
	// Set once, when the first Callable adopts the object.
	bool referenced = false;

public:
	typedef bool (*CompareEqualFunc)(const CallableCustom *p_a, const CallableCustom *p_b);
	typedef bool (*CompareLessFunc)(const CallableCustom *p_a, const CallableCustom *p_b);

	virtual uint32_t hash() const = 0;
	virtual String get_as_text() const = 0;
	virtual CompareEqualFunc get_equal_function() const = 0;
	virtual CompareLessFunc get_less_function() const = 0;
	// Whether get_object() names a live object.
	virtual bool is_valid() const;
	virtual StringName get_method() const;
	virtual ObjectID get_object() const = 0;
	// Calls with the arguments; sets r_call_error.
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
					  Callable::CallError &r_call_error) const = 0;
	virtual Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
					  Callable::CallError &r_call_error) const;
	// The callable compared in place of this one when connections are matched, or null.
	virtual const Callable *get_base_callable() const { return nullptr; }
	virtual int get_argument_count(bool &r_is_valid) const;
	virtual int get_bound_arguments_count() const { return 0; }
	// Replaces r_arguments with the values appended to every call.
	virtual void get_bound_arguments(Vector<Variant> &r_arguments) const;
	// The number of trailing arguments dropped from every call.
	virtual int get_unbound_arguments_count() const { return 0; }

	CallableCustom() { ref_count.set(1); }
	virtual ~CallableCustom() {}
	CallableCustom(const CallableCustom &) = delete;
	CallableCustom &operator=(const CallableCustom &) = delete;
};

class Signal {
	StringName name;
	ObjectID object;

public:
	// The live object that owns the signal, or null.
	Object *get_object() const;
	ObjectID get_object_id() const { return object; }
	const StringName &get_name() const { return name; }
	bool is_null() const { return object.is_null() && name.is_empty(); }

	// Forwarded to the live object's signal machinery. Without one: connect,
	// disconnect, is_connected and has_connections report; emit answers
	// ERR_INVALID_DATA and get_connections an empty Array, silently.
	Error connect(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect(const Callable &p_callable);
	bool is_connected(const Callable &p_callable) const;
	bool has_connections() const;
	// One Dictionary per connection ("signal", "callable", "flags"), in connection order.
	Array get_connections() const;
	Error emit(const Variant **p_arguments, int p_argcount) const;

	bool operator==(const Signal &p_signal) const { return object == p_signal.object && name == p_signal.name; }
	bool operator!=(const Signal &p_signal) const { return !(*this == p_signal); }
	operator String() const;

	Signal() {}
	Signal(const Object *p_object, const StringName &p_name);
	Signal(ObjectID p_object, const StringName &p_name) : name(p_name), object(p_object) {}
};
