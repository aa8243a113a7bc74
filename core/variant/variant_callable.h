#pragma once

// A built-in method of one value, such as `length` of a particular String, as a
// callable. The value is a copy taken at creation: containers stay shared with
// the original, inline and boxed values do not.

#include "core/variant/variant.h"

class VariantCallable : public CallableCustom {
	Variant value;
	StringName method;
	uint32_t hash_value = 0;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return hash_value; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	bool is_valid() const override;
	StringName get_method() const override { return method; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override;
	int get_argument_count(bool &r_is_valid) const override;

	VariantCallable(const Variant &p_value, const StringName &p_method);
};
