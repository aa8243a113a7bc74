#include "core/variant/callable.h"

#include "core/object/object.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"

#include "tests/core/variant/test_callable_helpers.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_callable_local {

// Counts its live instances; equal when the tags match.
class TaggedCallable : public CallableCustom {
	int tag;

public:
	static int live;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const TaggedCallable *>(p_a)->tag == static_cast<const TaggedCallable *>(p_b)->tag;
	}
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const TaggedCallable *>(p_a)->tag < static_cast<const TaggedCallable *>(p_b)->tag;
	}

	uint32_t hash() const override { return uint32_t(tag); }
	String get_as_text() const override { return "tagged " + itos(tag); }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	// Answers with its tag.
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_return_value = Variant(tag);
		r_call_error.error = Callable::CallError::CALL_OK;
	}

	explicit TaggedCallable(int p_tag) : tag(p_tag) { live++; }
	~TaggedCallable() override { live--; }
};

int TaggedCallable::live = 0;

TEST(Callable, NullCallable) {
	const Callable callable;
	EXPECT_TRUE(callable.is_null());
	EXPECT_FALSE(callable.is_custom());
	EXPECT_FALSE(callable.is_standard());
	EXPECT_EQ(String(callable), String("null::null"));
	EXPECT_TRUE(callable.get_object_id().is_null());
	EXPECT_EQ(callable.get_object(), nullptr);
	EXPECT_EQ(callable, Callable());
}

TEST(Callable, StandardCallableOutlivesItsObject) {
	Object *object = memnew(Object);
	const ObjectID id = object->get_instance_id();
	const Callable callable(object, StringName("run"));
	EXPECT_TRUE(callable.is_standard());
	EXPECT_EQ(callable.get_object(), object);
	EXPECT_EQ(String(callable), String("Object::run"));
	const uint32_t hash = callable.hash();

	memdelete(object);
	EXPECT_EQ(callable.get_object(), nullptr);
	EXPECT_EQ(callable.get_object_id(), id);
	EXPECT_EQ(String(callable), String("null::run"));
	EXPECT_EQ(callable.hash(), hash);
	EXPECT_EQ(callable, Callable(id, StringName("run")));
	EXPECT_NE(callable, Callable(id, StringName("walk")));
}

TEST(Callable, ConstructionErrors) {
	Object *object = memnew(Object);
	ErrorCapture capture;
	EXPECT_TRUE(Callable(object, StringName()).is_null());
	EXPECT_TRUE(Callable(static_cast<Object *>(nullptr), StringName("run")).is_null());
	EXPECT_TRUE(Callable(ObjectID(1), StringName()).is_null());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Method argument to Callable constructor must be a non-empty string.",
										"Object argument to Callable constructor must be non-null.",
										"Method argument to Callable constructor must be a non-empty string."}));
	memdelete(object);
}

TEST(Callable, CustomCallablesAreSharedAndDeletedOnce) {
	TaggedCallable *custom = memnew(TaggedCallable(4));
	{
		const Callable first(custom);
		EXPECT_TRUE(first.is_custom());
		EXPECT_EQ(first.get_custom(), custom);
		EXPECT_EQ(String(first), String("tagged 4"));
		EXPECT_EQ(first.hash(), 4u);
		Callable second = first;
		Callable third(ObjectID(1), StringName("x"));
		third = second;
		EXPECT_EQ(third, first);
		EXPECT_EQ(first, Callable(memnew(TaggedCallable(4))));
		EXPECT_NE(first, Callable(memnew(TaggedCallable(5))));
		EXPECT_NE(first, Callable(ObjectID(1), StringName("x")));

		ErrorCapture capture;
		EXPECT_TRUE(Callable(custom).is_null());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Callable custom is already referenced."});
		EXPECT_EQ(TaggedCallable::live, 1);
	}
	EXPECT_EQ(TaggedCallable::live, 0);
}

TEST(Callable, CustomWithoutMethodNameReports) {
	const Callable callable(memnew(TaggedCallable(1)));
	ErrorCapture capture;
	EXPECT_TRUE(callable.get_method().is_empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Can't get method on CallableCustom \"tagged 1\"."});
	capture.clear();
	EXPECT_EQ(Callable().get_custom(), nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Can't get custom on non-CallableCustom \"null::null\"."});
}

// The recorded calls of an object, as text.
std::string calls_text(const CallRecorder *p_object) {
	return Variant(p_object->calls).stringify().utf8().get_data();
}

TEST(Callable, NullCallableCalls) {
	const Callable callable;
	EXPECT_FALSE(callable.is_valid());
	EXPECT_EQ(callable.get_argument_count(), 0);
	EXPECT_TRUE(callable.get_bound_arguments().is_empty());
	EXPECT_EQ(callable.hash(), hash_fmix32(hash_murmur3_one_64(0, 5381)));

	Variant result = 5;
	Callable::CallError error;
	callable.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	EXPECT_EQ(callable.rpcp(1, nullptr, 0, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST(Callable, StandardCallsReachTheObject) {
	CallRecorder *object = memnew(CallRecorder);
	const Variant two = 2;
	const Variant three = 3;
	const Variant *args[] = {&two, &three};
	struct Case {
		const char *method;
		int argcount;
		Callable::CallError::Error error;
		Variant result;
	};
	const Case cases[] = {
			{"sum", 2, Callable::CallError::CALL_OK, 5},
			{"record", 1, Callable::CallError::CALL_OK, 1},
			{"record", 0, Callable::CallError::CALL_OK, 0},
			{"missing", 2, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND, Variant()},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		Variant result;
		Callable::CallError error;
		Callable(object, StringName(c.method)).callp(args, c.argcount, result, error);
		EXPECT_EQ(error.error, c.error);
		EXPECT_VARIANT_EQ(result, c.result);
	}
	EXPECT_EQ(calls_text(object), "[[2, 3], [2], []]");
	EXPECT_VARIANT_EQ(Callable(object, StringName("sum")).callv(Array{4, 5}), Variant(9));

	const Callable sum(object, StringName("sum"));
	memdelete(object);
	Variant result = 1;
	Callable::CallError error;
	sum.callp(args, 2, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);
}

TEST(Callable, ValidityAndArgumentCounts) {
	CallRecorder *object = memnew(CallRecorder);
	const Callable freed(memnew(Object), StringName("sum"));
	memdelete(freed.get_object());
	struct Case {
		const char *name;
		Callable callable;
		bool valid;
		int argument_count;
	};
	const Case cases[] = {
			{"sum", Callable(object, StringName("sum")), true, 2},
			{"record", Callable(object, StringName("record")), true, 3},
			{"missing method", Callable(object, StringName("missing")), false, 0},
			{"no object", Callable(ObjectID(), StringName("sum")), false, 0},
			{"freed object", freed, false, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.callable.is_valid(), c.valid);
		EXPECT_EQ(c.callable.get_argument_count(), c.argument_count);
	}
	memdelete(object);
}

TEST(Callable, Ordering) {
	std::atomic<int> live = 0;
	const Callable low(ObjectID(1), StringName("b"));
	const Callable high(ObjectID(2), StringName("a"));
	const Callable custom_one(memnew(CountedCallable(&live, 1)));
	const Callable custom_two(memnew(CountedCallable(&live, 2)));
	const Callable tagged(memnew(TaggedCallable(1)));
	struct Case {
		const char *name;
		const Callable &a;
		const Callable &b;
		bool a_less;
		bool b_less;
	};
	const Case cases[] = {
			{"null first", Callable(), low, true, false},
			{"by target word", low, high, true, false},
			{"standard before custom", high, custom_one, true, false},
			{"custom by its function", custom_one, custom_two, true, false},
			{"custom object not less than itself", custom_one, custom_one, false, false},
			{"differing functions order one way", custom_one, tagged,
			 uintptr_t(custom_one.get_custom()->get_less_function()) <
					 uintptr_t(tagged.get_custom()->get_less_function()),
			 uintptr_t(tagged.get_custom()->get_less_function()) <
					 uintptr_t(custom_one.get_custom()->get_less_function())},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.a < c.b, c.a_less);
		EXPECT_EQ(c.b < c.a, c.b_less);
	}
	const Callable a(ObjectID(1), StringName("a"));
	EXPECT_NE(a < low, low < a);
	EXPECT_NE(custom_one, tagged);
}

TEST(Callable, CreateFromValues) {
	Object *object = memnew(Object);
	const Callable from_nil = Callable::create(Variant(), StringName("run"));
	EXPECT_TRUE(from_nil.is_standard());
	EXPECT_TRUE(from_nil.get_object_id().is_null());
	EXPECT_FALSE(from_nil.is_valid());
	EXPECT_EQ(Callable::create(Variant(object), StringName("run")), Callable(object, StringName("run")));

	ErrorCapture capture;
	const Callable from_int = Callable::create(Variant(5), StringName("abs"));
	EXPECT_TRUE(from_int.is_custom());
	EXPECT_EQ(String(from_int), String("int::abs"));
	EXPECT_EQ(from_int.get_method(), StringName("abs"));
	EXPECT_TRUE(Callable::create(Variant(5), StringName()).is_null());
	EXPECT_EQ(capture.get_shown_errors().back(),
			  "Method argument to Callable::create method must be a non-empty string.");
	const Variant held(object);
	const ObjectID id = object->get_instance_id();
	memdelete(object);
	EXPECT_EQ(Callable::create(held, StringName("run")).get_object_id(), id);
}

// Method callables of values are one when the value and the method hash alike.
TEST(Callable, ValueMethodCallables) {
	ErrorCapture capture;
	const Callable five = Callable::create(Variant(5), StringName("abs"));
	const Callable six = Callable::create(Variant(6), StringName("abs"));
	EXPECT_EQ(five, Callable::create(Variant(5), StringName("abs")));
	EXPECT_NE(five, six);
	EXPECT_EQ(five < six, five.hash() < six.hash());
	EXPECT_TRUE(five.get_object_id().is_null());
	EXPECT_EQ(five.get_object(), nullptr);
	Variant result = 1;
	Callable::CallError error;
	five.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	capture.clear();
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::VARIANT_MAX, StringName("abs")), 0u);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
}

TEST(Callable, RemoteCalls) {
	CallRecorder *object = memnew(CallRecorder);
	const Variant payload = "x";
	const Variant *args[] = {&payload};
	struct Case {
		const char *name;
		Variant answer;
		Error returned;
	};
	const Case cases[] = {
			{"nil is OK", Variant(), OK},
			{"text is parsed", Variant("7"), Error(7)},
			{"bool", Variant(true), Error(1)},
			{"float truncated", Variant(2.9), Error(2)},
			{"other types give 0", Variant(Array()), OK},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		object->rpc_answer = c.answer;
		Callable::CallError error;
		error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
		EXPECT_EQ(Callable(object, StringName("send")).rpcp(4, args, 1, error), c.returned);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	}
	ASSERT_EQ(object->calls.size(), 5);
	EXPECT_TRUE(Array(object->calls[0]) == (Array{4, StringName("send"), "x"}));
	memdelete(object);
}

// The inner call's failure is not hidden behind a success.
TEST(Callable, RemoteCallPassesInnerErrorThrough) {
	Object *object = memnew(Object);
	const Callable send(object, StringName("send"));
	Callable::CallError error;
	EXPECT_EQ(send.rpcp(1, nullptr, 0, error), OK);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	memdelete(object);
	EXPECT_EQ(send.rpcp(1, nullptr, 0, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST(Callable, CustomCallsAndDefaults) {
	std::atomic<int> live = 0;
	const Callable custom(memnew(CountedCallable(&live, 3)));
	EXPECT_VARIANT_EQ(custom.call(1, 2), Variant(302));
	EXPECT_EQ(custom.get_base_callable(), custom);

	// The base class: validity from its object, no call, no remote call, no count.
	const Callable tagged(memnew(TaggedCallable(1)));
	EXPECT_FALSE(tagged.is_valid());
	Variant result = 1;
	Callable::CallError error;
	tagged.callp(nullptr, 0, result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	EXPECT_EQ(tagged.rpcp(1, nullptr, 0, error), ERR_UNCONFIGURED);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(tagged.get_argument_count(), 0);
	EXPECT_EQ(tagged.get_bound_arguments_count(), 0);
	EXPECT_EQ(tagged.get_unbound_arguments_count(), 0);
}

TEST(Signal, ValueAndText) {
	Object *object = memnew(Object);
	const Signal signal(object, StringName("pressed"));
	EXPECT_FALSE(signal.is_null());
	EXPECT_EQ(signal.get_object(), object);
	EXPECT_EQ(String(signal), String("Object::[signal]pressed"));
	memdelete(object);
	EXPECT_EQ(signal.get_object(), nullptr);
	EXPECT_EQ(String(signal), String("null::[signal]pressed"));
	EXPECT_EQ(signal, Signal(signal.get_object_id(), StringName("pressed")));

	EXPECT_TRUE(Signal().is_null());
	EXPECT_FALSE(Signal(ObjectID(), StringName("s")).is_null());
	ErrorCapture capture;
	EXPECT_TRUE(Signal(static_cast<Object *>(nullptr), StringName("s")).is_null());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Parameter \"p_object\" is null.");
	EXPECT_EQ(capture.get_errors()[0].message, "Object argument to Signal constructor must be non-null.");
}

} // namespace test_callable_local
