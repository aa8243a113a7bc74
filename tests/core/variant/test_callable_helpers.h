#pragma once

// Objects and custom callables for the tests of calls, bindings and queues.

#include "core/object/method_bind_templates.h"
#include "core/object/object.h"
#include "core/variant/array.h"

#include <atomic>
#include <string>

// Answers three methods by name and records the arguments of every call:
// "record" (3 arguments declared, accepts any) returns how many it got, "sum"
// (2) returns the sum of two ints, "rpc_id" (2) returns `rpc_answer`. The
// methods take any number of arguments, so nothing is converted or refused.
class CallRecorder : public Object {
	ZVCLASS(CallRecorder, Object);

public:
	Array calls;
	Variant rpc_answer;

	Variant record(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		_record(p_args, p_argcount, r_error);
		return p_argcount;
	}
	Variant sum(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		_record(p_args, p_argcount, r_error);
		return int64_t(*p_args[0]) + int64_t(*p_args[1]);
	}
	Variant rpc_id(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		_record(p_args, p_argcount, r_error);
		return rpc_answer;
	}

protected:
	static void _bind_methods();

private:
	void _record(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		Array arguments;
		for (int i = 0; i < p_argcount; i++) {
			arguments.push_back(*p_args[i]);
		}
		calls.push_back(arguments);
		r_error.error = Callable::CallError::CALL_OK;
	}
};

inline void CallRecorder::_bind_methods() {
	const PropertyInfo any(Variant::NIL, "value", PROPERTY_HINT_NONE, String(),
						   PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
	ClassDB::bind_vararg_method("record", &CallRecorder::record, MethodInfo("record", any, any, any));
	ClassDB::bind_vararg_method("sum", &CallRecorder::sum, MethodInfo("sum", any, any));
	ClassDB::bind_vararg_method("rpc_id", &CallRecorder::rpc_id, MethodInfo("rpc_id", any, any));
}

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
