// Constructors with checks of their own: refusals, messages and what they leave.

#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_variant_construct_special_local {

struct SpecialCase {
	const char *label;
	Variant::Type type;
	std::vector<Variant> args;
	Callable::CallError::Error error;
	int argument;
	Variant::Type expected;
	Variant::Type result_type;
};

Variant run_construct(Variant::Type p_type, const std::vector<Variant> &p_args, Callable::CallError &r_error,
					  const Variant &p_initial = Variant(-1)) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result = p_initial;
	Variant::construct(p_type, result, pointers.data(), int(pointers.size()), r_error);
	return result;
}

TEST(VariantConstructSpecial, RefusalsReportTheArgumentAndLeaveTheirResult) {
	using CE = Callable::CallError;
	const Variant dictionary = Dictionary();
	const SpecialCase cases[] = {
			{"object from int",
			 Variant::OBJECT,
			 {5},
			 CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			 0,
			 Variant::NIL,
			 Variant::OBJECT},
			{"object from nil", Variant::OBJECT, {Variant()}, CE::CALL_OK, 0, Variant::NIL, Variant::OBJECT},
			{"typed array, float type",
			 Variant::ARRAY,
			 {Array(), 2.0, StringName(), Variant()},
			 CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			 1,
			 Variant::INT,
			 Variant::INT},
			{"typed array, bool type",
			 Variant::ARRAY,
			 {Array(), true, StringName(), Variant()},
			 CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			 1,
			 Variant::INT,
			 Variant::INT},
			{"typed array, String class",
			 Variant::ARRAY,
			 {Array(), Variant::INT, String(), Variant()},
			 CE::CALL_OK,
			 0,
			 Variant::NIL,
			 Variant::ARRAY},
			{"typed dictionary, String class",
			 Variant::DICTIONARY,
			 {dictionary, Variant::INT, StringName(), Variant(), Variant::INT, String(), Variant()},
			 CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			 5,
			 Variant::STRING_NAME,
			 Variant::INT},
			{"typed dictionary, float type",
			 Variant::DICTIONARY,
			 {dictionary, 2.0, StringName(), Variant(), Variant::INT, StringName(), Variant()},
			 CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT,
			 1,
			 Variant::INT,
			 Variant::INT},
			{"callable, bad name",
			 Variant::CALLABLE,
			 {Variant(), 5},
			 CE::CALL_ERROR_METHOD_NOT_FOUND,
			 0,
			 Variant::NIL,
			 Variant::INT},
			{"signal from nil and empty name",
			 Variant::SIGNAL,
			 {Variant(), StringName()},
			 CE::CALL_OK,
			 0,
			 Variant::NIL,
			 Variant::SIGNAL},
	};
	for (const SpecialCase &c : cases) {
		ErrorCapture capture;
		Callable::CallError error;
		const Variant result = run_construct(c.type, c.args, error);
		EXPECT_EQ(error.error, c.error) << c.label;
		if (c.error == CE::CALL_ERROR_CANNOT_CONVERT_ARGUMENT) {
			EXPECT_EQ(error.argument, c.argument) << c.label;
			EXPECT_EQ(error.expected, c.expected) << c.label;
		}
		EXPECT_EQ(result.get_type(), c.result_type) << c.label;
		EXPECT_TRUE(capture.get_errors().empty()) << c.label;
	}
}

TEST(VariantConstructSpecial, CallableAndSignalMessages) {
	Object *object = memnew(Object);
	const Variant held = object;
	{
		ErrorCapture capture;
		Callable::CallError error;
		const Variant result = run_construct(Variant::CALLABLE, {held, StringName()}, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(result.get_type(), Variant::CALLABLE);
		EXPECT_TRUE(Callable(result).is_null());
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>({"Method argument to Callable constructor must be a non-empty string."}));
	}
	{
		ErrorCapture capture;
		Callable::CallError error;
		const Callable result = run_construct(Variant::CALLABLE, {Variant(), "go"}, error);
		EXPECT_EQ(result.get_method(), StringName("go"));
		EXPECT_TRUE(capture.get_errors().empty());
	}
	{
		ErrorCapture capture;
		const StringName name("go");
		const Object *null_object = nullptr;
		const void *args[] = {&null_object, &name};
		alignas(Callable) unsigned char callable_storage[sizeof(Callable)];
		Variant::get_ptr_constructor(Variant::CALLABLE, 2)(callable_storage, args);
		Callable *callable = reinterpret_cast<Callable *>(callable_storage);
		EXPECT_TRUE(callable->is_null());
		callable->~Callable();
		alignas(Signal) unsigned char signal_storage[sizeof(Signal)];
		Variant::get_ptr_constructor(Variant::SIGNAL, 2)(signal_storage, args);
		reinterpret_cast<Signal *>(signal_storage)->~Signal();
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>({"Object argument to Callable constructor must be non-null.",
											"Object argument to Signal constructor must be non-null."}));
	}
	{
		ErrorCapture capture;
		Variant::get_ptr_constructor(Variant::NIL, 0)(nullptr, nullptr);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>({"Cannot ptrcall nil constructor"}));
	}
	memdelete(object);
}

TEST(VariantConstructSpecial, UnknownColorNameIsReported) {
	ErrorCapture capture;
	Callable::CallError error;
	const Variant result = run_construct(Variant::COLOR, {StringName("12345")}, error);
	EXPECT_TRUE(same_variant(result, Variant(Color(0, 0, 0, 1))));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>({"Invalid color name: 12345."}));
}

// A freed object is never asked for its RID.
TEST(VariantConstructSpecial, RidFromFreedObjectIsZero) {
	TestNode *node = memnew(TestNode);
	node->rid_answer = RID::from_uint64(77);
	const Variant held = node;
	Callable::CallError error;
	EXPECT_EQ(RID(run_construct(Variant::RID, {held}, error)).get_id(), 77u);
	memdelete(node);
	EXPECT_EQ(RID(run_construct(Variant::RID, {held}, error)).get_id(), 0u);
}

} // namespace test_variant_construct_special_local
