#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/typed_array.h"

#include "tests/support/error_capture.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_typed_array_local {

Array typed_array(Variant::Type p_type, const StringName &p_class_name = StringName()) {
	Array array;
	array.set_typed(p_type, p_class_name);
	return array;
}

TEST(TypedArray, StoresConvertedValues) {
	struct Case {
		Variant::Type type;
		Variant value;
		Variant stored;
	};
	const Case cases[] = {
			{Variant::FLOAT, Variant(1), Variant(1.0)},
			{Variant::FLOAT, Variant(true), Variant(1.0)},
			{Variant::INT, Variant(2.0), Variant(2)},
			{Variant::INT, Variant(false), Variant(0)},
			{Variant::STRING, Variant(StringName("n")), Variant("n")},
			{Variant::STRING_NAME, Variant("n"), Variant(StringName("n"))},
			{Variant::VECTOR2, Variant(Vector2i(1, 2)), Variant(Vector2(1, 2))},
			{Variant::NIL, Variant("any"), Variant("any")},
	};
	for (const Case &c : cases) {
		Array array = typed_array(c.type);
		array.push_back(c.value);
		ASSERT_EQ(array.size(), 1) << Variant::get_type_name(c.type).utf8().get_data();
		EXPECT_EQ(array[0].get_type(), c.stored.get_type());
		EXPECT_TRUE(array[0].hash_compare(c.stored));
	}
}

TEST(TypedArray, RefusesWrongTypeTwice) {
	Array array = typed_array(Variant::FLOAT);
	ErrorCapture capture;
	array.push_back(Variant("text"));
	EXPECT_TRUE(array.is_empty());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message,
			  "Attempted to push_back a variable of type 'String' into a TypedArray of type 'float'.");
	EXPECT_EQ(errors[0].error, "Method/function failed. Returning: false");
	EXPECT_EQ(errors[1].error, "Condition \"!_p->typed.validate(value, \"push_back\")\" is true.");

	array.clear();
	capture.clear();
	EXPECT_EQ(array.insert(0, Variant("text")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_errors().size(), 2u);
}

TEST(TypedArray, ObjectElementsByClass) {
	Array array = typed_array(Variant::OBJECT, "TestNode");
	TestNode *node = memnew(TestNode);
	Object *plain = memnew(Object);
	array.push_back(Variant());
	array.push_back(Variant(node));
	{
		ErrorCapture capture;
		array.push_back(Variant(plain));
		EXPECT_EQ(capture.get_shown_errors()[0],
				  "Attempted to push_back an object of type 'Object' into a TypedArray, which does not inherit from "
				  "'TestNode'.");
	}
	EXPECT_EQ(array.size(), 2);
	memdelete(node);
	memdelete(plain);
}

TEST(TypedArray, SetTypedChecks) {
	struct Case {
		const char *message;
		std::function<void(Array &)> prepare;
		Variant::Type type;
		StringName class_name;
	};
	Array keeper;
	const Case cases[] = {
			{"Array is in read-only state.", [](Array &a) { a.make_read_only(); }, Variant::INT, StringName()},
			{"Type can only be set when array is empty.", [](Array &a) { a.push_back(Variant(1)); }, Variant::INT,
			 StringName()},
			{"Type can only be set when array has no more than one user.", [&](Array &a) { keeper = a; }, Variant::INT,
			 StringName()},
			{"Type can only be set once.", [](Array &a) { a.set_typed(Variant::INT, StringName()); }, Variant::FLOAT,
			 StringName()},
			{"Class names can only be set for type OBJECT", [](Array &) {}, Variant::INT, StringName("Node")},
	};
	for (const Case &c : cases) {
		Array array;
		c.prepare(array);
		const Variant::Type before = array.get_typed_builtin();
		ErrorCapture capture;
		array.set_typed(c.type, c.class_name);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message});
		EXPECT_EQ(array.get_typed_builtin(), before);
	}
	Array array = typed_array(Variant::OBJECT, "Node");
	EXPECT_TRUE(array.is_typed());
	EXPECT_EQ(array.get_typed_class_name(), StringName("Node"));
	EXPECT_STREQ(array.get_typed().container_name, "TypedArray");
	EXPECT_STREQ(Array().get_typed().container_name, "container");
}

TEST(TypedArray, ResizeFillsTypeDefaults) {
	struct Case {
		Variant::Type type;
		Variant value;
	};
	const Case cases[] = {
			{Variant::INT, Variant(0)},
			{Variant::COLOR, Variant(Color(0, 0, 0, 1))},
			{Variant::QUATERNION, Variant(Quaternion())},
			{Variant::STRING, Variant(String())},
			{Variant::OBJECT, Variant()},
			{Variant::NIL, Variant()},
	};
	for (const Case &c : cases) {
		Array array = typed_array(c.type);
		EXPECT_EQ(array.resize(3), OK);
		for (int i = 0; i < 3; i++) {
			EXPECT_EQ(array[i].get_type(), c.value.get_type());
			EXPECT_TRUE(array[i].hash_compare(c.value)) << Variant::get_type_name(c.type).utf8().get_data();
		}
	}
	Array nested = typed_array(Variant::ARRAY);
	nested.resize(2);
	nested[0].operator Array().push_back(Variant(1));
	EXPECT_EQ(nested[1].operator Array().size(), 0);
}

TEST(TypedArray, ClearKeepsTheType) {
	Array array = typed_array(Variant::INT);
	array.push_back(Variant(1));
	array.clear();
	ErrorCapture capture;
	array.push_back(Variant("a"));
	EXPECT_TRUE(array.is_empty());
}

TEST(TypedArray, AppendArrayIsAllOrNothing) {
	Array array = typed_array(Variant::INT);
	{
		ErrorCapture capture;
		array.append_array(Array{Variant(1), Variant("b")});
		EXPECT_EQ(capture.get_errors().back().error,
				  "Condition \"!_p->typed.validate(write[i], \"append_array\")\" is true.");
	}
	EXPECT_TRUE(array.is_empty());
	array.append_array(Array{Variant(1), Variant(2.0)});
	EXPECT_EQ(array[1].get_type(), Variant::INT);
}

TEST(TypedArray, IncludesType) {
	ContainerTypeValidate any_object;
	any_object.type = Variant::OBJECT;
	ContainerTypeValidate node = any_object;
	node.class_name = "Node";
	ContainerTypeValidate integer;
	integer.type = Variant::INT;
	EXPECT_TRUE(any_object.includes_type(node));
	EXPECT_FALSE(node.includes_type(any_object));
	EXPECT_FALSE(integer.includes_type(node));
	EXPECT_TRUE(integer.includes_type(integer));
	EXPECT_TRUE(Array().is_same_typed(Array()));
	EXPECT_FALSE(typed_array(Variant::INT).is_same_typed(Array()));
}

TEST(TypedArray, AssignConvertsOrLeavesTheTarget) {
	Array target = typed_array(Variant::INT);
	target.push_back(Variant(7));
	target.assign(Array{Variant(1), Variant(true)});
	EXPECT_EQ(target, (Array{Variant(1), Variant(1)}));
	EXPECT_EQ(target[1].get_type(), Variant::INT);

	ErrorCapture capture;
	target.assign(Array{Variant(3), Variant("a")});
	EXPECT_EQ(target, (Array{Variant(1), Variant(1)}));
	Array objects = typed_array(Variant::OBJECT);
	objects.assign(target);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].message, "Unable to convert array index 1 from \"String\" to \"int\".");
	EXPECT_EQ(errors[0].error, "Method/function failed.");
	EXPECT_EQ(errors[1].message, "Cannot assign contents of \"Array[int]\" to \"Array[Object]\".");
	EXPECT_TRUE(objects.is_empty());
}

TEST(TypedArray, AssignSharesObjectsAndIgnoresReadOnly) {
	Array nodes = typed_array(Variant::OBJECT, "Node");
	nodes.make_read_only();
	nodes.assign(Array{Variant(), Variant(static_cast<Object *>(nullptr))});
	EXPECT_EQ(nodes.size(), 2);

	Object *plain = memnew(Object);
	Array other = typed_array(Variant::OBJECT, "Node");
	{
		ErrorCapture capture;
		other.assign(Array{Variant(), Variant(plain)});
		EXPECT_EQ(capture.get_shown_errors().back(), "Unable to convert array index 1 from \"Object\" to \"Object\".");
	}
	EXPECT_TRUE(other.is_empty());
	memdelete(plain);
}

TEST(TypedArray, TypedTemplateAndCopyConstructor) {
	TypedArray<double> floats;
	floats.push_back(Variant(2));
	EXPECT_EQ(floats.get_typed_builtin(), Variant::FLOAT);
	EXPECT_EQ(floats[0].get_type(), Variant::FLOAT);

	const TypedArray<int64_t> ints(Array{Variant(1.0), Variant(false)});
	EXPECT_EQ(ints.get_typed_builtin(), Variant::INT);
	EXPECT_EQ(ints, (Array{Variant(1), Variant(0)}));
}

} // namespace test_typed_array_local
