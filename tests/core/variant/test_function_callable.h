#pragma once

// A custom callable running a test's lambda on the arguments, for the array
// operations that take a predicate, a mapper or a comparator. It counts its calls
// when given a counter; without one it can be called from several threads at once
// when the lambda can.

#include "core/variant/callable.h"
#include "core/variant/variant.h"

#include <functional>
#include <memory>

class FunctionCallable : public CallableCustom {
	std::function<Variant(const Variant **, int)> function;
	std::shared_ptr<int> calls;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(reinterpret_cast<uintptr_t>(this)); }
	String get_as_text() const override { return "FunctionCallable"; }
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override {
		if (calls) {
			++*calls;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = function(p_arguments, p_argcount);
	}

	FunctionCallable(std::function<Variant(const Variant **, int)> p_function, std::shared_ptr<int> p_calls)
		: function(std::move(p_function)), calls(std::move(p_calls)) {}
};

// A callable of p_function; *p_calls (when given) counts its calls.
inline Callable make_callable(std::function<Variant(const Variant **, int)> p_function,
							  std::shared_ptr<int> p_calls = std::make_shared<int>(0)) {
	return Callable(memnew(FunctionCallable(std::move(p_function), std::move(p_calls))));
}
