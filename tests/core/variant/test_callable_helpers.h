#pragma once

// Objects and custom callables for the tests of calls, bindings and queues.

#include "core/object/object.h"
#include "core/variant/array.h"

#include <atomic>
#include <string>

// Answers three methods by name and records the arguments of every call:
// "record" (3 arguments declared, accepts any) returns how many it got, "sum"
// (2) returns the sum of two ints, "rpc_id" (2) returns `rpc_answer`.
class CallRecorder : public Object {
public:
	Array calls;
	Variant rpc_answer;

	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount,
				  Callable::CallError &r_error) override {
		if (!has_method(p_method)) {
			return Object::callp(p_method, p_args, p_argcount, r_error);
		}
		Array arguments;
		for (int i = 0; i < p_argcount; i++) {
			arguments.push_back(*p_args[i]);
		}
		calls.push_back(arguments);
		r_error.error = Callable::CallError::CALL_OK;
		if (p_method == StringName("sum")) {
			return int64_t(*p_args[0]) + int64_t(*p_args[1]);
		}
		if (p_method == StringName("rpc_id")) {
			return rpc_answer;
		}
		return p_argcount;
	}
	bool has_method(const StringName &p_method) const override {
		return p_method == StringName("record") || p_method == StringName("sum") || p_method == StringName("rpc_id");
	}
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override {
		if (r_is_valid) {
			*r_is_valid = has_method(p_method);
		}
		if (p_method == StringName("record")) {
			return 3;
		}
		return has_method(p_method) ? 2 : 0;
	}
	String get_class() const override { return "CallRecorder"; }
};

// Counts its live instances in a counter the test owns; equal when the tags match.
class CountedCallable : public CallableCustom {
	std::atomic<int> *live;
	int tag;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const CountedCallable *>(p_a)->tag == static_cast<const CountedCallable *>(p_b)->tag;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const CountedCallable *>(p_a)->tag < static_cast<const CountedCallable *>(p_b)->tag;
	}

public:
	uint32_t hash() const override { return uint32_t(tag); }
	String get_as_text() const override { return "counted " + itos(tag); }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	// Returns the tag and how many arguments came.
	void call(const Variant **, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = tag * 100 + p_argcount;
	}

	CountedCallable(std::atomic<int> *p_live, int p_tag) : live(p_live), tag(p_tag) { (*live)++; }
	~CountedCallable() override { (*live)--; }
};

// A value's type and text, so failures show both.
inline std::string describe(const Variant &p_value) {
	return std::string(Variant::get_type_name(p_value.get_type()).utf8().get_data()) + " " +
		   p_value.stringify().utf8().get_data();
}

#define EXPECT_VARIANT_EQ(m_actual, m_expected) EXPECT_EQ(describe(m_actual), describe(m_expected))
