#include "core/object/callable_mp.h"

#include "core/variant/array.h"

#include "tests/core/variant/test_callable_helpers.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_callable_mp_local {

class Counter : public Object {
public:
	enum Mode {
		MODE_PLAIN,
		MODE_DOUBLE,
	};

	int64_t total = 0;
	String last_text;

	void add(int64_t p_amount) { total += p_amount; }
	void add_twice(int64_t p_first, int64_t p_second) { total += p_first + p_second; }
	void set_text(const String &p_text) { last_text = p_text; }
	void add_in_mode(int64_t p_amount, Mode p_mode) { total += p_mode == MODE_DOUBLE ? 2 * p_amount : p_amount; }
	int64_t get_total() const { return total; }
	// Receives the object of an Object argument when it is a Counter.
	bool is_counter(Counter *p_other) { return p_other != nullptr; }
};

int64_t twice(int64_t p_value) {
	return p_value * 2;
}

class CallableMethodPointerTest : public testing::Test {
protected:
	Counter *counter = memnew(Counter);
	Counter *other = memnew(Counter);

	void TearDown() override {
		memdelete(counter);
		memdelete(other);
	}
};

TEST_F(CallableMethodPointerTest, Identity) {
	const Callable add = callable_mp(counter, &Counter::add);
	struct Case {
		const char *name;
		Callable a;
		Callable b;
		bool equal;
	};
	const Case cases[] = {
			{"made twice", add, callable_mp(counter, &Counter::add), true},
			{"other method", add, callable_mp(counter, &Counter::add_twice), false},
			{"other object", add, callable_mp(other, &Counter::add), false},
			{"const method", add, callable_mp(counter, &Counter::get_total), false},
			{"function pointer", add, callable_mp_static(&twice), false},
			{"standard callable", add, Callable(counter, StringName("add")), false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.a == c.b, c.equal);
		EXPECT_EQ(c.a.hash() == c.b.hash(), c.equal);
		EXPECT_EQ(c.a < c.b || c.b < c.a, !c.equal);
	}
	// The instance pointers come first and are compared as bytes in memory order.
	const bool counter_first =
			memcmp(static_cast<const void *>(&counter), static_cast<const void *>(&other), sizeof(Counter *)) < 0;
	EXPECT_EQ(add < callable_mp(other, &Counter::add), counter_first);
	EXPECT_EQ(callable_mp(other, &Counter::add) < add, !counter_first);
	EXPECT_TRUE(callable_mp_static(&twice) < add);
	EXPECT_FALSE(add < add);
}

TEST_F(CallableMethodPointerTest, Queries) {
	struct Case {
		const char *name;
		Callable callable;
		ObjectID object;
		int argument_count;
	};
	const Case cases[] = {
			{"member", callable_mp(counter, &Counter::add_twice), counter->get_instance_id(), 2},
			{"const member", callable_mp(counter, &Counter::get_total), counter->get_instance_id(), 0},
			{"function", callable_mp_static(&twice), ObjectID(), 1},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(c.callable.is_valid());
		EXPECT_EQ(c.callable.get_object_id(), c.object);
		EXPECT_EQ(c.callable.get_argument_count(), c.argument_count);
		EXPECT_EQ(String(c.callable), String());
		EXPECT_TRUE(c.callable.get_bound_arguments().is_empty());
		ErrorCapture capture;
		EXPECT_TRUE(c.callable.get_method().is_empty());
		EXPECT_TRUE(capture.get_shown_errors().empty());
	}
}

TEST_F(CallableMethodPointerTest, CallsConvertArguments) {
	EXPECT_VARIANT_EQ(callable_mp_static(&twice).call(21), Variant(42));
	EXPECT_VARIANT_EQ(callable_mp_static(&twice).call("4"), Variant(8));
	callable_mp(counter, &Counter::add).call(2.9);
	callable_mp(counter, &Counter::add).call(true);
	callable_mp(counter, &Counter::add).call(Variant());
	callable_mp(counter, &Counter::add_in_mode).call(2, 1);
	EXPECT_EQ(counter->total, 7);
	EXPECT_VARIANT_EQ(callable_mp(counter, &Counter::get_total).call(), Variant(7));
	callable_mp(counter, &Counter::set_text).call(StringName("name"));
	EXPECT_EQ(counter->last_text, String("name"));

	const Callable is_counter = callable_mp(counter, &Counter::is_counter);
	Object *plain = memnew(Object);
	EXPECT_VARIANT_EQ(is_counter.call(Variant(other)), Variant(true));
	EXPECT_VARIANT_EQ(is_counter.call(Variant(plain)), Variant(false));
	EXPECT_VARIANT_EQ(is_counter.call(5), Variant(false));
	memdelete(plain);
}

TEST_F(CallableMethodPointerTest, ArgumentCountChecks) {
	const Callable add_twice = callable_mp(counter, &Counter::add_twice);
	const Variant one = 1;
	const Variant two = 2;
	const Variant four = 4;
	const Variant *args[] = {&one, &two, &four};
	Variant result = 7;
	Callable::CallError error;
	add_twice.callp(args, 1, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 2);
	EXPECT_EQ(counter->total, 0);
	add_twice.callp(args, 3, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(counter->total, 3);
	// A method without a result leaves the result as it was.
	EXPECT_VARIANT_EQ(result, Variant(7));
}

TEST_F(CallableMethodPointerTest, FreedObject) {
	const Callable add = callable_mp(other, &Counter::add);
	const uint32_t hash = add.hash();
	const Callable same = callable_mp(other, &Counter::add);
	const uint64_t id = uint64_t(other->get_instance_id());
	memdelete(other);
	other = memnew(Counter);
	EXPECT_FALSE(add.is_valid());
	EXPECT_TRUE(add.get_object_id().is_null());
	EXPECT_EQ(add.hash(), hash);
	EXPECT_EQ(add, same);

	Variant result = 1;
	Callable::CallError error;
	add.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);

	// Reached directly, the dead object is reported and the call fails.
	ErrorCapture capture;
	const Variant amount = 1;
	const Variant *args[] = {&amount};
	result = 1;
	error = Callable::CallError();
	add.get_custom()->call(args, 1, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_VARIANT_EQ(result, Variant(1));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].function, "call");
	EXPECT_EQ(capture.get_errors()[0].error, "Parameter \"ObjectDB::get_instance(ObjectID(data.object_id))\" is null.");
	EXPECT_EQ(capture.get_errors()[0].message, "Invalid Object id '" + std::to_string(id) + "', can't call method.");
}

} // namespace test_callable_mp_local
