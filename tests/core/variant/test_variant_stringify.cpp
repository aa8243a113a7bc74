#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace test_variant_stringify_local {

std::string text_of(const Variant &p_value) {
	return p_value.stringify().utf8().get_data();
}

TEST(VariantStringify, EveryType) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
			{Variant(), "<null>"},
			{Variant(true), "true"},
			{Variant(false), "false"},
			{Variant(-42), "-42"},
			{Variant(1.0), "1.0"},
			{Variant(0.5), "0.5"},
			{Variant(std::numeric_limits<double>::infinity()), "inf"},
			{Variant("plain \"text\""), "plain \"text\""},
			{Variant(Vector2(1, 2)), "(1.0, 2.0)"},
			{Variant(Vector2i(1, -2)), "(1, -2)"},
			{Variant(Rect2(1, 2, 3, 4)), "[P: (1.0, 2.0), S: (3.0, 4.0)]"},
			{Variant(Rect2i(1, 2, 3, 4)), "[P: (1, 2), S: (3, 4)]"},
			{Variant(Vector3(1, 2, 3)), "(1.0, 2.0, 3.0)"},
			{Variant(Vector3i(1, 2, 3)), "(1, 2, 3)"},
			{Variant(Transform2D(1, 2, 3, 4, 5, 6)), "[X: (1.0, 2.0), Y: (3.0, 4.0), O: (5.0, 6.0)]"},
			{Variant(Vector4(1, 2, 3, 4.5f)), "(1.0, 2.0, 3.0, 4.5)"},
			{Variant(Vector4i(1, 2, 3, 4)), "(1, 2, 3, 4)"},
			{Variant(Plane(1, 0, 0, 2)), "[N: (1.0, 0.0, 0.0), D: 2]"},
			{Variant(Quaternion()), "(0, 0, 0, 1)"},
			{Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)]"},
			{Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)), "[X: (1.0, 4.0, 7.0), Y: (2.0, 5.0, 8.0), Z: (3.0, 6.0, 9.0)]"},
			{Variant(Transform3D(Basis(), Vector3(1, 2, 3))),
			 "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (1.0, 2.0, 3.0)]"},
			{Variant(Projection()),
			 "[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]"},
			{Variant(Color(1, 0.5f, 0.25f, 1.0f / 3.0f)), "(1.0, 0.5, 0.25, 0.3333)"},
			{Variant(StringName("name")), "name"},
			{Variant(NodePath(String("/a/b:c"))), "/a/b:c"},
			{Variant(RID::from_uint64(UINT64_MAX)), "RID(-1)"},
			{Variant(static_cast<const Object *>(nullptr)), "<Object#null>"},
			{Variant(Callable()), "null::null"},
			{Variant(Signal()), "null::[signal]"},
			{Variant(Signal(ObjectID(), StringName("pressed"))), "null::[signal]pressed"},
			{Variant(Dictionary()), "{  }"},
			{Variant(Array()), "[]"},
			{Variant(Array{Variant(1), Variant("a"), Variant(StringName("b"))}), "[1, \"a\", &\"b\"]"},
			{Variant(PackedByteArray()), "[]"},
			{Variant(PackedByteArray{1, 2}), "[1, 2]"},
			{Variant(PackedInt64Array{-5}), "[-5]"},
			{Variant(PackedFloat32Array{0.5f, 0.1f}), "[0.5, 0.10000000149012]"},
			{Variant(PackedFloat64Array{2.0}), "[2.0]"},
			{Variant(PackedStringArray{String("a\"b"), String("t\t\\")}), "[\"a\\\"b\", \"t\\t\\\\\"]"},
			{Variant(PackedVector2Array{Vector2(1, 2)}), "[(1.0, 2.0)]"},
			{Variant(PackedVector3Array{Vector3(1, 2, 3)}), "[(1.0, 2.0, 3.0)]"},
			{Variant(PackedColorArray{Color(1, 0, 0, 1)}), "[(1.0, 0.0, 0.0, 1.0)]"},
			{Variant(PackedVector4Array{Vector4(1, 2, 3, 4)}), "[(1.0, 2.0, 3.0, 4.0)]"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text_of(c.value), c.text);
		EXPECT_EQ(String(c.value), c.value.stringify());
	}
}

TEST(VariantStringify, DictionariesKeepInsertionOrder) {
	Dictionary dictionary;
	dictionary[Variant("a")] = Variant(StringName("a"));
	dictionary[Variant(2)] = Variant(NodePath(String("x:y")));
	dictionary[Variant(1)] = Variant(Array());
	EXPECT_EQ(text_of(Variant(dictionary)), "{ \"a\": &\"a\", 2: ^\"x:y\", 1: [] }");
}

TEST(VariantStringify, Objects) {
	TestNode *node = memnew(TestNode);
	const Variant held(node);
	const std::string live = "<TestNode#" + std::to_string(uint64_t(node->get_instance_id())) + ">";
	EXPECT_EQ(text_of(held), live);
	memdelete(node);
	EXPECT_EQ(text_of(held), "<Freed Object>");

	RefCounted *counted = memnew(RefCounted);
	const Variant counted_held(counted);
	EXPECT_EQ(text_of(counted_held), "<RefCounted#" + std::to_string(uint64_t(counted->get_instance_id())) + ">");

	Object *target = memnew(Object);
	EXPECT_EQ(text_of(Variant(Callable(target, StringName("run")))), "Object::run");
	EXPECT_EQ(text_of(Variant(Signal(target, StringName("done")))), "Object::[signal]done");
	const ObjectID freed = target->get_instance_id();
	memdelete(target);
	EXPECT_EQ(text_of(Variant(Callable(freed, StringName("run")))), "null::run");
	EXPECT_EQ(text_of(Variant(Signal(freed, StringName("done")))), "null::[signal]done");
}

TEST(VariantStringify, NestingStopsPastOneHundredLevels) {
	Array self;
	self.push_back(Variant(self));
	ErrorCapture capture;
	const String text = Variant(self).stringify();
	self.clear();

	EXPECT_EQ(text, String("[").repeat(101) + "[...]" + String("]").repeat(101));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"recursion_count > 100\" is true. Returning: \"[...]\"");
	EXPECT_EQ(errors[0].message, "Maximum array recursion reached!");

	Dictionary dictionary;
	dictionary[Variant("self")] = Variant(dictionary);
	capture.clear();
	const String dictionary_text = Variant(dictionary).stringify();
	dictionary.clear();
	EXPECT_TRUE(dictionary_text.ends_with("{ ... }" + String(" }").repeat(101)));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"recursion_count > 100\" is true. Returning: \"{ ... }\"");
	EXPECT_EQ(capture.get_errors()[0].message, "Maximum dictionary recursion reached!");
}

TEST(VariantStringify, ElementTextQuotesStringsNamesAndPaths) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
			{Variant("a'b"), "\"a\\'b\""},
			{Variant(StringName("a\"")), "&\"a\\\"\""},
			{Variant(NodePath(String("a:b"))), "^\"a:b\""},
			{Variant(3), "3"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant::stringify_element(c.value, 0), String(c.text));
	}
}

TEST(VariantCallError, Texts) {
	TestNode *node = memnew(TestNode);
	const Variant number(5);
	const Variant *args[] = {&number};
	const StringName foo("foo");
	struct Case {
		Callable::CallError::Error code;
		int argument;
		int expected;
		bool with_args;
		const char *text;
	};
	const Case cases[] = {
			{Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND, 0, 0, true, "'TestNode::foo': Method not found"},
			{Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT, 0, Variant::STRING, true,
			 "'TestNode::foo': Cannot convert argument 1 from int to String"},
			{Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT, 0, Variant::STRING, false,
			 "'TestNode::foo': Cannot convert argument 1 from [missing argptr, type unknown] to String"},
			{Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT, 3, Variant::INT, true,
			 "'TestNode::foo': Cannot convert argument 4 from [missing argptr, type unknown] to int"},
			{Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 0, true,
			 "'TestNode::foo': Method expected 0 argument(s), but called with 1"},
			{Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, true,
			 "'TestNode::foo': Method expected 2 argument(s), but called with 1"},
			{Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL, 0, 0, true, "'TestNode::foo': Instance is null"},
			{Callable::CallError::CALL_ERROR_METHOD_NOT_CONST, 0, 0, true,
			 "'TestNode::foo': Method not const in const instance"},
			{Callable::CallError::Error(42), 0, 0, true, "'TestNode::foo': "},
			{Callable::CallError::CALL_OK, 0, 0, true, "Call OK"},
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		error.error = c.code;
		error.argument = c.argument;
		error.expected = c.expected;
		EXPECT_EQ(Variant::get_call_error_text(node, foo, c.with_args ? args : nullptr, 1, error), String(c.text));
	}
	Callable::CallError missing;
	missing.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	EXPECT_EQ(Variant::get_call_error_text(nullptr, foo, nullptr, 0, missing), String("'foo': Method not found"));
	memdelete(node);
}

// Drops the last arguments of every call and appends its bound ones.
class BindingCallable : public CallableCustom {
	ObjectID target;
	int unbound;

public:
	uint32_t hash() const override { return 1; }
	String get_as_text() const override { return "binding"; }
	CompareEqualFunc get_equal_function() const override { return nullptr; }
	CompareLessFunc get_less_function() const override { return nullptr; }
	StringName get_method() const override { return StringName("bound_method"); }
	ObjectID get_object() const override { return target; }
	void get_bound_arguments(Vector<Variant> &r_arguments) const override {
		r_arguments = Vector<Variant>{Variant("bound")};
	}
	int get_unbound_arguments_count() const override { return unbound; }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_OK;
	}

	BindingCallable(ObjectID p_target, int p_unbound) : target(p_target), unbound(p_unbound) {}
};

TEST(VariantCallError, CallableTexts) {
	Object *object = memnew(Object);
	const Variant number(5);
	const Variant *args[] = {&number};
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
	error.argument = 1;
	error.expected = Variant::INT;

	const Callable bound(memnew(BindingCallable(object->get_instance_id(), 0)));
	EXPECT_EQ(Variant::get_callable_error_text(bound, args, 1, error),
			  String("'Object::bound_method': Cannot convert argument 2 from String to int"));

	const Callable unbinding(memnew(BindingCallable(object->get_instance_id(), 2)));
	EXPECT_EQ(Variant::get_callable_error_text(unbinding, args, 1, error),
			  String("Callable unbinds 2 arguments, but called with 1"));

	error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
	const Callable standard(object, StringName("run"));
	EXPECT_EQ(Variant::get_callable_error_text(standard, args, 1, error), String("'Object::run': Instance is null"));
	memdelete(object);
	EXPECT_EQ(Variant::get_callable_error_text(standard, args, 1, error), String("'run': Instance is null"));
}

} // namespace test_variant_stringify_local
