#include "core/variant/callable_bind.h"

#include "core/variant/array.h"

#include "tests/core/variant/test_callable_helpers.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_callable_bind_local {

std::string text_of(const Variant &p_value) {
	return p_value.stringify().utf8().get_data();
}

class CallableBindTest : public testing::Test {
protected:
	CallRecorder *object = memnew(CallRecorder);
	Callable record{object, StringName("record")};

	void TearDown() override { memdelete(object); }
};

// What the target receives, and what the wrapper reports about itself.
TEST_F(CallableBindTest, ArgumentsReachTheTarget) {
	struct Case {
		const char *name;
		Callable callable;
		Array call_args;
		const char *received;
		int bound_count;
		const char *bound;
		int unbound_count;
		int argument_count;
	};
	const Case cases[] = {
			{"bind appends", record.bind(1, 2), Array{0}, "[0, 1, 2]", 2, "[1, 2]", 0, 1},
			{"bind of nothing", record.bind(), Array{0}, "[0]", 0, "[]", 0, 3},
			{"bind twice: inner values last", record.bind(2).bind(1), Array{0}, "[0, 1, 2]", 2, "[1, 2]", 0, 1},
			{"unbind drops the last", record.unbind(2), Array{"a", "b", "c"}, "[\"a\"]", 0, "[]", 2, 5},
			{"unbind then bind", record.unbind(1).bind("x", "y"), Array{"a"}, "[\"a\", \"x\"]", 1, "[\"x\"]", 0, 2},
			{"bind then unbind", record.bind("x").unbind(1), Array{"a", "b"}, "[\"a\", \"x\"]", 1, "[\"x\"]", 1, 3},
			{"unbind beyond bind", record.unbind(3).bind("x"), Array{"a", "b", "c"}, "[\"a\"]", 0, "[]", 2, 5},
			{"too many bound", record.bind(1, 2, 3, 4), Array(), "[1, 2, 3, 4]", 4, "[1, 2, 3, 4]", 0, -1},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		object->calls.clear();
		c.callable.callv(c.call_args);
		ASSERT_EQ(object->calls.size(), 1);
		EXPECT_EQ(text_of(object->calls[0]), c.received);
		EXPECT_EQ(c.callable.get_bound_arguments_count(), c.bound_count);
		EXPECT_EQ(text_of(c.callable.get_bound_arguments()), c.bound);
		EXPECT_EQ(c.callable.get_unbound_arguments_count(), c.unbound_count);
		EXPECT_EQ(c.callable.get_argument_count(), c.argument_count);
		EXPECT_EQ(c.callable.get_base_callable(), record);
		EXPECT_EQ(c.callable.get_object_id(), object->get_instance_id());
		EXPECT_EQ(c.callable.get_method(), StringName("record"));
		EXPECT_EQ(c.callable.hash(), record.hash());
		EXPECT_EQ(String(c.callable), String("CallRecorder::record"));
		EXPECT_TRUE(c.callable.is_valid());
	}
}

TEST_F(CallableBindTest, UnbindWithTooFewArguments) {
	const Variant a = "a";
	const Variant *args[] = {&a};
	Variant result;
	Callable::CallError error;
	record.unbind(2).callp(args, 1, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 2);
	EXPECT_EQ(object->calls.size(), 0);
	EXPECT_EQ(record.unbind(2).rpcp(1, args, 1, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
}

TEST_F(CallableBindTest, EqualityAndOrder) {
	struct Case {
		const char *name;
		Callable a;
		Callable b;
		bool equal;
	};
	const Case cases[] = {
			{"same count, other values", record.bind(1), record.bind(2), true},
			{"other count", record.bind(1), record.bind(1, 2), false},
			{"bind of nothing is a new callable", record.bind(), record, false},
			{"empty bindv is a copy", record.bindv(Array()), record, true},
			{"same drop count", record.unbind(1), record.unbind(1), true},
			{"other drop count", record.unbind(1), record.unbind(2), false},
			{"bind against unbind", record.bind(1), record.unbind(1), false},
			{"other target", record.bind(1), Callable(object, StringName("sum")).bind(1), false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.a == c.b, c.equal);
		EXPECT_EQ(c.a < c.b || c.b < c.a, !c.equal);
	}
	EXPECT_TRUE(record.bind(1) < record.bind(1, 2));
	EXPECT_TRUE(record.unbind(1) < record.unbind(2));
}

TEST_F(CallableBindTest, BindvCopiesTheElements) {
	Array values{1, 2};
	const Callable bound = record.bindv(values);
	values.set(0, 9);
	bound.call();
	EXPECT_EQ(text_of(object->calls[0]), "[1, 2]");
}

TEST_F(CallableBindTest, UnbindBelowOneIsRefused) {
	ErrorCapture capture;
	EXPECT_EQ(record.unbind(0), record);
	EXPECT_EQ(record.unbind(-1), record);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Amount of unbind() arguments must be 1 or greater.",
										"Amount of unbind() arguments must be 1 or greater."}));
}

TEST_F(CallableBindTest, WrappedFailuresPassThrough) {
	memdelete(object);
	object = memnew(CallRecorder);
	Variant result = 1;
	Callable::CallError error;
	record.bind(1).callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	EXPECT_FALSE(record.bind(1).is_valid());
	EXPECT_EQ(record.bind(1).get_argument_count(), 0);
	EXPECT_TRUE(Callable().bind(1).get_object_id().is_null());
}

TEST_F(CallableBindTest, RemoteCallWithBoundValues) {
	const Callable send(object, StringName("send"));
	Callable::CallError error;
	EXPECT_EQ(send.bind(2).rpcp(3, nullptr, 0, error), OK);
	EXPECT_EQ(text_of(object->calls[0]), "[3, &\"send\", 2]");
}

// Wrappers share their target; each custom object goes exactly once.
TEST(CallableBindLifetime, CustomObjectsAreReleasedOnce) {
	std::atomic<int> live = 0;
	{
		const Callable custom(memnew(CountedCallable(&live, 7)));
		{
			const Callable bound = custom.bind(1, 2);
			const Callable unbound = bound.unbind(1);
			EXPECT_VARIANT_EQ(unbound.call(1, 2), Variant(703));
			EXPECT_EQ(unbound.get_base_callable(), custom);
			EXPECT_EQ(live, 1);
		}
		EXPECT_EQ(live, 1);
	}
	EXPECT_EQ(live, 0);
}

} // namespace test_callable_bind_local
