#include "core/variant/callable.h"

#include "core/object/object.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
