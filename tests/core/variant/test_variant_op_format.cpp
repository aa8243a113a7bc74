#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/variant/test_variant_op_forms.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_variant_op_format_local {

constexpr Variant::Operator MOD = Variant::OP_MODULE;

const char *const NOT_ALL_CONVERTED = "not all arguments converted during string formatting";
const char *const NOT_ENOUGH = "not enough arguments for format string";

TEST(VariantOpFormat, MatrixRowsOfTextOnTheLeft) {
	for (Variant::Type left : {Variant::STRING, Variant::STRING_NAME}) {
		for (int right = 0; right < Variant::VARIANT_MAX; right++) {
			const Variant::Type type = Variant::Type(right);
			EXPECT_EQ(Variant::get_operator_return_type(MOD, left, type), Variant::STRING) << left << " " << right;
			EXPECT_NE(Variant::get_validated_operator_evaluator(MOD, left, type), nullptr);
			EXPECT_NE(Variant::get_ptr_operator_evaluator(MOD, left, type), nullptr);
		}
	}
}

String text_of(const Variant &p_value) {
	return p_value.stringify();
}

TEST(VariantOpFormat, Formats) {
	Dictionary dictionary;
	dictionary[Variant("k")] = Variant(1);
	const Array inner{1, 2};
	const struct {
		Variant format;
		Variant right;
		String expected;
	} cases[] = {
			{Variant("%s and %s"), Variant(Array{"a", "b"}), "a and b"},
			{Variant("%s %s"), Variant(Array{1, 2}), "1 2"},
			{Variant("plain"), Variant(Array()), "plain"},
			{Variant(""), Variant(Array()), ""},
			{Variant("[%s]"), Variant(), String("[") + text_of(Variant()) + "]"},
			{Variant("%d!"), Variant(42), "42!"},
			{Variant("%s"), Variant("ab"), "ab"},
			{Variant("%s"), Variant(dictionary), text_of(dictionary)},
			{Variant("%s"), Variant(PackedInt32Array{1, 2}), text_of(PackedInt32Array{1, 2})},
			{Variant("%s"), Variant(Array{Variant(inner)}), text_of(inner)},
			{Variant("%s"), Variant(Vector2i(1, 2)), text_of(Vector2i(1, 2))},
			{Variant("%s"), Variant(StringName("n")), "n"},
			{Variant(StringName("%s")), Variant(3), "3"},
			{Variant(StringName()), Variant(Array()), ""},
			{Variant(StringName("%s-%s")), Variant(Array{true, 1.5}), "true-1.5"},
			{Variant("%s"), Variant(static_cast<const Object *>(nullptr)),
			 text_of(Variant(static_cast<const Object *>(nullptr)))},
	};
	int index = 0;
	for (const auto &c : cases) {
		expect_all_forms<String>(MOD, c.format, c.right, c.expected, index++);
	}
}

// Each form reports a format that does not fit its arguments in its own way.
TEST(VariantOpFormat, Failures) {
	Dictionary dictionary;
	dictionary[Variant("k")] = Variant(1);
	const struct {
		Variant format;
		Variant right;
		const char *description;
	} cases[] = {
			{Variant("plain"), Variant(5), NOT_ALL_CONVERTED},
			{Variant("plain"), Variant(), NOT_ALL_CONVERTED},
			{Variant(StringName("plain")), Variant(), NOT_ALL_CONVERTED},
			{Variant("%s %s"), Variant(PackedInt32Array{1, 2}), NOT_ENOUGH},
			{Variant("%s %s"), Variant(dictionary), NOT_ENOUGH},
			{Variant("%s %s"), Variant("ab"), NOT_ENOUGH},
			{Variant("%s"), Variant(Array()), NOT_ENOUGH},
			{Variant("%s"), Variant(Array{1, 2}), NOT_ALL_CONVERTED},
			{Variant("%d"), Variant("5"), "a number is required"},
			{Variant(StringName("%d")), Variant(Array{"5"}), "a number is required"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		const FormResults<String> results = apply_all_forms<String>(MOD, c.format, c.right);
		EXPECT_FALSE(results.plain.valid);
		EXPECT_EQ(results.plain.value.get_type(), Variant::STRING);
		EXPECT_EQ(String(results.plain.value), String(c.description));
		EXPECT_EQ(results.pointer, String(c.description));
		EXPECT_EQ(results.validated.get_type(), Variant::STRING);
		EXPECT_EQ(String(results.validated), String(c.format));
		ASSERT_EQ(capture.get_errors().size(), 1u) << c.description;
		const CapturedError error = capture.get_errors()[0];
		EXPECT_EQ(error.type, ERROR_TYPE_ERROR);
		EXPECT_FALSE(error.editor_notify);
		EXPECT_EQ(error.error, "Method/function failed.");
		EXPECT_EQ(error.message, std::string("String formatting error: ") + c.description + ".");
	}
}

// The plain form replaces whatever the result held, and sets the flag itself.
TEST(VariantOpFormat, PlainFormRetypesAndSetsTheFlag) {
	for (bool previous_flag : {true, false}) {
		Variant result(Vector2(1, 2));
		bool valid = previous_flag;
		Variant::evaluate(MOD, Variant("%s"), Variant(7), result, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(result.get_type(), Variant::STRING);
		EXPECT_EQ(String(result), String("7"));

		valid = previous_flag;
		Variant::evaluate(MOD, Variant("x"), Variant(7), result, valid);
		EXPECT_FALSE(valid);
	}
}

// A freed object is formatted as a null object, not as a freed one.
TEST(VariantOpFormat, FreedObjectIsANullArgument) {
	Object *object = memnew(Object);
	const Variant freed(object);
	memdelete(object);
	const Variant format("%s");
	const String expected = text_of(Variant(static_cast<const Object *>(nullptr)));

	const OpOutcome plain = apply_op(MOD, format, freed);
	EXPECT_TRUE(plain.valid);
	EXPECT_EQ(String(plain.value), expected);
	Variant validated{String()};
	Variant::get_validated_operator_evaluator(MOD, Variant::STRING, Variant::OBJECT)(&format, &freed, &validated);
	EXPECT_EQ(String(validated), expected);

	const String raw_format("%s");
	String raw;
	Variant::get_ptr_operator_evaluator(MOD, Variant::STRING, Variant::OBJECT)(&raw_format, nullptr, &raw);
	EXPECT_EQ(raw, expected);
}

} // namespace test_variant_op_format_local
