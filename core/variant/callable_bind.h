#pragma once

// Callables that wrap another callable: one appends bound values to every
// call, the other drops trailing arguments. Both share the wrapped callable
// (a custom one gains a reference) and answer identity questions through it,
// so signal connections match them with the callable they wrap.

#include "core/templates/vector.h"
#include "core/variant/variant.h"

// Calls the wrapped callable with the caller's arguments followed by the bound values.
class CallableCustomBind : public CallableCustom {
	Callable target;
	Vector<Variant> bound_args;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override;
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
			  Callable::CallError &r_call_error) const override;
	const Callable *get_base_callable() const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	Callable get_callable() const { return target; }
	Vector<Variant> get_binds() const { return bound_args; }

	CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds);
};

// Calls the wrapped callable without the last drop_count arguments of each call.
class CallableCustomUnbind : public CallableCustom {
	Callable target;
	int32_t drop_count;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override;
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	bool is_valid() const override;
	StringName get_method() const override;
	ObjectID get_object() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override;
	Error rpc(int p_peer_id, const Variant **p_arguments, int p_argcount,
			  Callable::CallError &r_call_error) const override;
	const Callable *get_base_callable() const override;
	int get_argument_count(bool &r_is_valid) const override;
	int get_bound_arguments_count() const override;
	void get_bound_arguments(Vector<Variant> &r_arguments) const override;
	int get_unbound_arguments_count() const override;

	Callable get_callable() const { return target; }
	int get_unbinds() const { return drop_count; }

	CallableCustomUnbind(const Callable &p_callable, int p_drop_count);
};
