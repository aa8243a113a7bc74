#include "core/math/expression.h"

#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_expression_local {

template <typename... V>
Array make_array(const V &...p_values) {
	Array array;
	(array.push_back(Variant(p_values)), ...);
	return array;
}

struct EvalResult {
	Error parse_error = OK;
	String error_text;
	Variant value;
	bool failed = false;
};

EvalResult evaluate(const String &p_text, const Array &p_inputs = Array(),
					const Vector<String> &p_names = Vector<String>(), Object *p_base = nullptr,
					bool p_const_calls_only = false) {
	Ref<Expression> expression;
	expression.instantiate();
	EvalResult result;
	result.parse_error = expression->parse(p_text, p_names);
	if (result.parse_error == OK) {
		result.value = expression->execute(p_inputs, p_base, false, p_const_calls_only);
		result.failed = expression->has_execute_failed();
	}
	result.error_text = expression->get_error_text();
	return result;
}

struct ValueCase {
	const char *text;
	Variant expected;
};

TEST(Expression, EvaluatesOperatorsByPriority) {
	const ValueCase cases[] = {
			{"1 + 2 * 3", 7},
			{"(1 + 2) * 3", 9},
			{"2 ** 3 ** 2", 64},
			{"-2 ** 2", -4},
			{"2 * -3", -6},
			{"- - 3", 3},
			{"~5", -6},
			{"not 1 == 2", true},
			{"1 < 2 == true", true},
			{"true and false or true", true},
			{"true or false and false", true},
			{"7 % 4 << 2 | 1", 13},
			{"6 & 3 ^ 1", 3},
			{"2 in [1, 2]", true},
			{"!true || !false && true", true},
			{"1 2", 1},
			{"3)", 3},
			{"0x1F + 0b101 + 017", 53},
			{"1e3", 1000.0},
			{".5 + 5.", 5.5},
			{"1e+-3", -2.0},
			{"PI", 3.141592653589793},
			{"null", Variant()},
			{"'say \"hi\"'", String("say \"hi\"")},
			{"\"\\u00e9\\q\\t\"", String(U"\u00e9q\t")},
			{"'\\uD83D\\uDE00'", String(U"\U0001F600")},
			{"sqrt(16) + absi(-2)", 6.0},
			{"Vector2(1, 2) == Vector2(1, 2)", true},
			{"[1, 2, 3][-1]", 3},
			{"{'a': 1}['a']", 1},
			{"{1: 2, 1: 3}[1]", 3},
			{"'abc'.length()", 3},
	};
	for (const ValueCase &c : cases) {
		const EvalResult result = evaluate(String::from_utf8(c.text));
		ASSERT_EQ(result.parse_error, OK) << c.text << ": " << result.error_text.utf8().get_data();
		EXPECT_FALSE(result.failed) << c.text << ": " << result.error_text.utf8().get_data();
		EXPECT_EQ(result.value.get_type(), c.expected.get_type()) << c.text;
		EXPECT_TRUE(same_value(result.value, c.expected))
				<< c.text << " gave " << result.value.stringify().utf8().get_data();
	}
}

TEST(Expression, ParsesLiteralsAndSpecialConstants) {
	EXPECT_TRUE(std::isinf(double(evaluate("INF").value)));
	EXPECT_TRUE(std::isnan(double(evaluate("NAN").value)));
	EXPECT_EQ(evaluate("[]").value.get_type(), Variant::ARRAY);
	EXPECT_EQ(Array(evaluate("[1, 2,]").value).size(), 2);
	EXPECT_EQ(Dictionary(evaluate("{}").value).size(), 0);
	EXPECT_EQ(Dictionary(evaluate("{1: 2,}").value).size(), 1);
	const Dictionary repeated = evaluate("{1: 2, 1: 3}").value;
	EXPECT_TRUE(same_value(repeated[1], Variant(3)));
}

struct ErrorCase {
	const char *text;
	const char *message;
};

TEST(Expression, ReportsParseErrors) {
	ErrorCapture capture;
	const ErrorCase cases[] = {
			{"", "Expected expression."},
			{"   ", "Expected expression."},
			{"1 +", "Expected expression."},
			{"+1", "Expected expression."},
			{"true and", "Expected expression."},
			{"not", "Expected expression."},
			{"2 ** -1", "Unexpected two consecutive operators."},
			{"1 not 2", "Yet another parser bug...."},
			{"1 ~ 2", "Yet another parser bug...."},
			{"(1 2)", "Expected ')'"},
			{"{1 2}", "Expected ':'"},
			{"{1: 2 3}", "Expected ',' or '}'"},
			{"[1 2]", "Expected ',' or ']'"},
			{"sqrt(1 2)", "Expected ',' or ')'"},
			{"sqrt", "Expected '('"},
			{"Vector2", "Expected '('"},
			{"[1][0", "Expected ']' at end of index."},
			{"[1].", "Expected identifier after '.'"},
			{"sqrt(1, 2)", "Builtin func 'sqrt' expects 1 argument(s)."},
			{"a=b", "Expected '='"},
			{"'abc", "Unterminated String"},
			{"'\\u00g0'", "Malformed hex constant in string"},
			{"'\\uD83D'", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{"'\\uDE00'", "Invalid UTF-16 sequence in string, unpaired trail surrogate"},
			{"$", "Expected number after '$'"},
			{"$-1", "Expected number after '$'"},
			{"1 # 2", "Unexpected character."},
			{"\u00a0", "Unexpected character."},
	};
	for (const ErrorCase &c : cases) {
		const EvalResult result = evaluate(String::from_utf8(c.text));
		EXPECT_EQ(result.parse_error, ERR_INVALID_PARAMETER) << c.text;
		EXPECT_EQ(result.error_text, String(c.message)) << c.text;
	}
}

TEST(Expression, LimitsNestingOfOutsideText) {
	String deep;
	for (int i = 0; i < 100000; i++) {
		deep += "(";
	}
	EXPECT_EQ(evaluate(deep).error_text, String("Expression nesting is too deep."));

	String negations;
	for (int i = 0; i < 100000; i++) {
		negations += "-";
	}
	EXPECT_EQ(evaluate(negations + "1").error_text, String("Expression has too many operands."));

	String sum = "0";
	for (int i = 0; i < 2000; i++) {
		sum += "+1";
	}
	EXPECT_EQ(evaluate(sum).error_text, String("Expression nesting is too deep."));

	String within = "0";
	for (int i = 0; i < 500; i++) {
		within += "+1";
	}
	EXPECT_TRUE(same_value(evaluate(within).value, Variant(500)));

	String calls = "1";
	for (int i = 0; i < 2000; i++) {
		calls = "absi(" + calls + ")";
	}
	EXPECT_EQ(evaluate(calls).error_text, String("Expression nesting is too deep."));
}

TEST(Expression, InputsByNameAndNumber) {
	EXPECT_TRUE(same_value(evaluate("$0 + $1", make_array(1, 2)).value, Variant(3)));
	const EvalResult missing = evaluate("$0 + $1", make_array(1));
	EXPECT_TRUE(missing.failed);
	EXPECT_EQ(missing.error_text, String("Invalid input 1 (not passed) in expression"));
	const Vector<String> names = {"a", "b"};
	EXPECT_TRUE(same_value(evaluate("a * b", make_array(2, 3), names).value, Variant(6)));
	EXPECT_EQ(evaluate("a * b", make_array(2), names).error_text, String("Invalid input 1 (not passed) in expression"));
	// An index beyond 32 bits wraps instead of overflowing and fails as any missing input.
	EXPECT_TRUE(evaluate("$99999999999", make_array(1)).failed);
}

TEST(Expression, ReportsEvaluationErrors) {
	const ErrorCase cases[] = {
			{"1 + 'a'", "Invalid operands to operator +, int and String."},
			{"-'a'", "Invalid operands to operator unary-, String and Nil."},
			{"[1, 2, 3][5]", "Invalid index of type int for base type Array"},
			{"speed", "self can't be used because instance is null (not passed)"},
			{"Vector2('a', [])", "Invalid arguments to construct 'Vector2'"},
			{"[].no_such_method()", "On call to 'no_such_method':"},
	};
	for (const ErrorCase &c : cases) {
		const EvalResult result = evaluate(String::from_utf8(c.text));
		EXPECT_TRUE(result.failed) << c.text;
		EXPECT_EQ(result.error_text, String(c.message)) << c.text;
	}
}

TEST(Expression, BaseObjectPropertiesAndConstCalls) {
	TestPropertyObject object;
	object.level = 7;
	EXPECT_TRUE(same_value(evaluate("level + 1", Array(), Vector<String>(), &object).value, Variant(8)));
	EXPECT_TRUE(same_value(evaluate("self.level", Array(), Vector<String>(), &object).value, Variant(7)));
	EXPECT_EQ(evaluate("missing", Array(), Vector<String>(), &object).error_text,
			  String("Invalid named index 'missing' for base type Object"));
	const EvalResult changing = evaluate("set('level', 1)", Array(), Vector<String>(), &object, true);
	EXPECT_EQ(changing.error_text, String("On call to 'set':"));
	EXPECT_EQ(object.level, 7);

	// A registered class's const method runs; one that changes state is refused.
	Ref<Expression> base;
	base.instantiate();
	EXPECT_TRUE(same_value(evaluate("has_execute_failed()", Array(), Vector<String>(), base.ptr(), true).value,
						   Variant(false)));
	EXPECT_EQ(evaluate("parse('1')", Array(), Vector<String>(), base.ptr(), true).error_text,
			  String("On call to 'parse':"));
	EXPECT_TRUE(same_value(evaluate("parse('1')", Array(), Vector<String>(), base.ptr()).value, Variant(int64_t(OK))));
	EXPECT_TRUE(same_value(evaluate("absi(-level)", Array(), Vector<String>(), &object, true).value, Variant(7)));
	EXPECT_EQ(evaluate("[1].push_back(2)", Array(), Vector<String>(), nullptr, true).error_text,
			  String("On call to 'push_back':"));
	EXPECT_TRUE(same_value(evaluate("'abc'.length()", Array(), Vector<String>(), nullptr, true).value, Variant(3)));
}

TEST(Expression, LifecycleAndErrorReporting) {
	ErrorCapture capture;
	Ref<Expression> expression;
	expression.instantiate();
	EXPECT_TRUE(same_value(expression->execute(), Variant()));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"error_set\" is true. Returning: Variant()");
	EXPECT_EQ(capture.get_errors()[0].message, "There was previously a parse error: .");

	ASSERT_EQ(expression->parse("$0"), OK);
	capture.clear();
	EXPECT_TRUE(same_value(expression->execute(), Variant()));
	EXPECT_TRUE(expression->has_execute_failed());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"p_show_error\" is true. Returning: Variant()");
	EXPECT_EQ(capture.get_errors()[0].message, "Invalid input 0 (not passed) in expression");

	// A new parse keeps the failure flag until the next execution.
	ASSERT_EQ(expression->parse("$0 * 2"), OK);
	EXPECT_TRUE(expression->has_execute_failed());
	EXPECT_EQ(expression->get_error_text(), String());
	EXPECT_TRUE(same_value(expression->execute(make_array(4)), Variant(8)));
	EXPECT_FALSE(expression->has_execute_failed());

	ASSERT_EQ(expression->parse("$0 +"), ERR_INVALID_PARAMETER);
	capture.clear();
	EXPECT_TRUE(same_value(expression->execute(make_array(4)), Variant()));
	EXPECT_EQ(capture.get_errors()[0].message, "There was previously a parse error: Expected expression..");
}

TEST(Expression, MathFunctionsOnlyRefusesOtherUtilities) {
	Ref<Expression> expression;
	expression.instantiate();
	expression->set_math_functions_only(true);
	EXPECT_EQ(expression->parse("sqrt(4.0)"), OK);
	EXPECT_TRUE(same_value(expression->execute(), Variant(2.0)));
	EXPECT_EQ(expression->parse("seed(1)"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(expression->get_error_text(), String("Builtin func 'seed' is not allowed in this expression."));
	expression->set_math_functions_only(false);
	EXPECT_EQ(expression->parse("randi_range(3, 3)"), OK);
	EXPECT_TRUE(same_value(expression->execute(), Variant(3)));
}

TEST(Expression, ReachableByNameThroughTheClassDatabase) {
	Object *object = ClassDB::instantiate("Expression");
	ASSERT_NE(object, nullptr);
	Ref<RefCounted> holder(Object::cast_to<RefCounted>(object));
	EXPECT_TRUE(same_value(object->call("parse", "$0 - 1"), Variant(int64_t(OK))));
	EXPECT_TRUE(same_value(object->call("execute", make_array(10)), Variant(9)));
	EXPECT_TRUE(same_value(object->call("has_execute_failed"), Variant(false)));
}

} // namespace test_expression_local
