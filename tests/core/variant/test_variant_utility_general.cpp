#include "core/variant/variant_utility.h"

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_variant_utility_general_local {

struct Outcome {
	Variant value;
	Callable::CallError error;
};

Outcome call(const char *p_name, std::initializer_list<Variant> p_args) {
	Vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Outcome outcome;
	Variant::call_utility_function(StringName(p_name), &outcome.value, pointers.ptrw(), pointers.size(), outcome.error);
	return outcome;
}

TEST(VariantUtilityGeneral, TypesAndTexts) {
	ErrorCapture capture;
	EXPECT_FALSE(Variant::has_utility_function("_typeof"));
	EXPECT_TRUE(same_value(call("typeof", {Variant()}).value, Variant(0)));
	EXPECT_TRUE(same_value(call("typeof", {Vector2()}).value, Variant(int64_t(Variant::VECTOR2))));
	EXPECT_TRUE(same_value(call("type_string", {4}).value, Variant("String")));
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_TRUE(same_value(call("type_string", {39}).value, Variant("<invalid type>")));
	EXPECT_TRUE(same_value(call("type_string", {-1}).value, Variant("<invalid type>")));
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message, "Invalid type argument to type_string(), use the TYPE_* constants.");
	EXPECT_TRUE(same_value(call("error_string", {48}).value, Variant("Printer on fire")));
	EXPECT_TRUE(same_value(call("error_string", {49}).value, Variant("(invalid error code)")));
	EXPECT_TRUE(same_value(call("error_string", {-1}).value, Variant("(invalid error code)")));

	EXPECT_TRUE(same_value(call("str", {1, "a", Variant()}).value, Variant("1a<null>")));
	const Outcome empty = call("str", {});
	EXPECT_EQ(empty.error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(empty.error.expected, 1);
	EXPECT_TRUE(same_value(empty.value, Variant(String())));

	EXPECT_TRUE(same_value(call("var_to_str", {Vector2(1, 2)}).value, Variant("Vector2(1, 2)")));
	EXPECT_TRUE(same_value(call("str_to_var", {"Vector2(1, 2)"}).value, Variant(Vector2(1, 2))));
	EXPECT_TRUE(same_value(call("str_to_var", {""}).value, Variant()));
	EXPECT_GE(int64_t(call("hash", {"x"}).value), 0);
	EXPECT_TRUE(same_value(call("rid_from_int64", {5}).value, Variant(RID::from_uint64(5))));
}

TEST(VariantUtilityGeneral, PrintingAndReports) {
	ErrorCapture capture;
	call("print", {1, "a", Variant()});
	call("prints", {1, "a", Variant()});
	call("printt", {1, "a"});
	call("printerr", {"e"});
	const std::vector<std::string> printed = {"1a<null>", "1 a <null>", "1\ta", "e"};
	EXPECT_EQ(capture.get_printed_texts(), printed);

	const Outcome error = call("push_error", {"bad ", 2});
	EXPECT_EQ(error.error.error, Callable::CallError::CALL_OK);
	const Outcome warning = call("push_warning", {});
	EXPECT_EQ(warning.error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "bad 2");
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_ERROR);
	EXPECT_EQ(capture.get_errors()[1].type, ERROR_TYPE_WARNING);
}

TEST(VariantUtilityGeneral, IdentityAndInstances) {
	Array first;
	first.push_back(1);
	Array twin;
	twin.push_back(1);
	const Variant shared = first;
	EXPECT_TRUE(same_value(call("is_same", {shared, first}).value, Variant(true)));
	EXPECT_TRUE(same_value(call("is_same", {twin, first}).value, Variant(false)));
	EXPECT_TRUE(same_value(call("is_same", {1, 1.0}).value, Variant(false)));
	EXPECT_TRUE(same_value(call("is_same", {NAN, NAN}).value, Variant(true)));
	EXPECT_TRUE(same_value(call("is_same", {"s", "s"}).value, Variant(true)));
	const PackedInt32Array packed = {1};
	const Variant packed_value = packed;
	EXPECT_TRUE(same_value(call("is_same", {packed_value, packed_value}).value, Variant(true)));
	EXPECT_TRUE(same_value(call("is_same", {packed_value, Variant(PackedInt32Array{1})}).value, Variant(false)));

	Object *object = memnew(Object);
	const Variant held = object;
	const int64_t id = int64_t(uint64_t(object->get_instance_id()));
	EXPECT_TRUE(same_value(call("is_instance_valid", {held}).value, Variant(true)));
	EXPECT_TRUE(same_value(call("is_instance_id_valid", {id}).value, Variant(true)));
	EXPECT_EQ(call("instance_from_id", {id}).value.get_validated_object(), object);
	memdelete(object);
	EXPECT_TRUE(same_value(call("is_instance_valid", {held}).value, Variant(false)));
	EXPECT_TRUE(same_value(call("is_instance_id_valid", {id}).value, Variant(false)));
	EXPECT_EQ(call("instance_from_id", {id}).value.get_type(), Variant::OBJECT);
	EXPECT_TRUE(same_value(call("is_instance_valid", {5}).value, Variant(false)));
}

TEST(VariantUtilityGeneral, WeakReferences) {
	const Outcome wrong = call("weakref", {5});
	EXPECT_EQ(wrong.error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(wrong.error.expected, int(Variant::OBJECT));
	EXPECT_EQ(wrong.value.get_type(), Variant::NIL);

	const Variant empty = call("weakref", {Variant()}).value;
	ASSERT_NE(Object::cast_to<WeakRef>(empty.get_validated_object()), nullptr);
	EXPECT_EQ(Object::cast_to<WeakRef>(empty.get_validated_object())->get_ref().get_type(), Variant::NIL);

	Ref<RefCounted> counted;
	counted.instantiate();
	const Variant weak = call("weakref", {Variant(counted.ptr())}).value;
	WeakRef *ref = Object::cast_to<WeakRef>(weak.get_validated_object());
	ASSERT_NE(ref, nullptr);
	EXPECT_EQ(ref->get_ref().get_validated_object(), counted.ptr());
	EXPECT_EQ(counted->get_reference_count(), 1);
	counted.unref();
	EXPECT_EQ(ref->get_ref().get_type(), Variant::NIL);
}

} // namespace test_variant_utility_general_local
