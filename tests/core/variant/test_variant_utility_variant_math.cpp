#include "core/variant/variant_utility.h"

#include "core/variant/array.h"
#include "core/variant/variant.h"

#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_utility_variant_math_local {

typedef VariantUtilityFunctions VU;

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

void expect_same(const Variant &p_actual, const Variant &p_expected, const char *p_what) {
	EXPECT_EQ(p_actual.get_type(), p_expected.get_type()) << p_what;
	EXPECT_TRUE(same_value(p_actual, p_expected)) << p_what << " gave " << p_actual.stringify().utf8().get_data();
}

struct Case {
	const char *name;
	std::initializer_list<Variant> args;
	Variant expected;
};

TEST(VariantUtilityVariantMath, ResultsFollowTheArgumentTypes) {
	const Case cases[] = {
			{"floor", {-1.5}, -2.0},
			{"floor", {7}, 7},
			{"floor", {Vector2(1.5, -1.5)}, Vector2(1, -2)},
			{"ceil", {Vector3(1.2f, -1.2f, 0)}, Vector3(2, -1, 0)},
			{"round", {Vector4(0.5, -0.5, 1.4f, 2.5)}, Vector4(1, -1, 1, 3)},
			{"round", {Vector2i(3, 4)}, Vector2i(3, 4)},
			{"abs", {int64_t(INT64_MIN)}, int64_t(INT64_MIN)},
			{"abs", {-2.5}, 2.5},
			{"abs", {Vector3i(INT32_MIN, -3, 3)}, Vector3i(INT32_MIN, 3, 3)},
			{"sign", {-0.0}, 0.0},
			{"sign", {std::nan("")}, 0.0},
			{"sign", {Vector2i(-5, 5)}, Vector2i(-1, 1)},
			{"snapped", {7.6, 5}, 10},
			{"snapped", {7, 2.5}, 7.5},
			{"snapped", {Vector2(7.6f, 1.2f), Vector2(5, 0)}, Vector2(10, 1.2f)},
			{"snapped", {Vector3i(7, -7, 1), Vector3i(5, 5, 0)}, Vector3i(5, -5, 1)},
			{"lerp", {0, 10, 0.25}, 2.5},
			{"lerp", {Vector2(0, 0), Vector2(4, 8), 0.5}, Vector2(2, 4)},
			{"lerp", {Color(0, 0, 0, 0), Color(1, 1, 1, 1), String("0.5")}, Color(0.5, 0.5, 0.5, 0.5)},
			{"wrap", {12, 0, 5}, 2},
			{"wrap", {int64_t(1) << 32, 0, 5}, 0},
			{"wrap", {5.5, 0, 5}, 0.5},
			{"max", {1, 1.0}, 1},
			{"max", {1.0, 1}, 1.0},
			{"max", {1, 3, 2.5}, 3},
			{"min", {4, 2.5, 3}, 2.5},
			{"clamp", {5, 10, 0}, 0},
			{"clamp", {5, 1.5, 3.5}, 3.5},
			{"clamp", {2, 1.5, 3.5}, 2},
	};
	for (const Case &c : cases) {
		const Outcome outcome = call(c.name, c.args);
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK) << c.name;
		expect_same(outcome.value, c.expected, c.name);
	}
}

struct ErrorCase {
	const char *name;
	std::initializer_list<Variant> args;
	Callable::CallError::Error error;
	int argument;
	int expected;
	Variant result;
};

TEST(VariantUtilityVariantMath, TypeErrorsReportTheArgument) {
	const String x_message = "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", "
							 "\"Vector3i\", \"Vector4\", or \"Vector4i\".";
	const String from_message = "Argument \"from\" must be \"int\", \"float\", \"Vector2\", \"Vector3\", "
								"\"Vector4\", \"Color\", \"Quaternion\", \"Basis\", \"Transform2D\", or "
								"\"Transform3D\".";
	constexpr Callable::CallError::Error INVALID = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
	const ErrorCase cases[] = {
			{"floor", {String("1")}, INVALID, 0, Variant::NIL, x_message},
			{"abs", {Color()}, INVALID, 0, Variant::NIL, x_message},
			{"snapped", {Array(), 1}, INVALID, 0, Variant::NIL, x_message},
			{"snapped", {Vector2(), 1}, INVALID, 1, Variant::VECTOR2, Variant()},
			{"snapped",
			 {1, String("2")},
			 INVALID,
			 1,
			 Variant::NIL,
			 String("Argument \"step\" must be \"int\" or \"float\".")},
			{"lerp", {Vector2i(), Vector2i(), 0.5}, INVALID, 0, Variant::NIL, from_message},
			{"lerp", {1, 2.0, 0.5}, INVALID, 1, Variant::INT, Variant()},
			{"wrap", {String(), 0, 1}, INVALID, 0, Variant::FLOAT, Variant()},
			{"wrap", {1.0, 0, String()}, INVALID, 2, Variant::FLOAT, Variant()},
			{"max", {1, String("2")}, INVALID, 1, Variant::FLOAT, Variant()},
			{"max", {1}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, Variant()},
			{"clamp", {1, String("a"), 2}, INVALID, 1, Variant::INT, Variant()},
	};
	for (const ErrorCase &c : cases) {
		const Outcome outcome = call(c.name, c.args);
		EXPECT_EQ(outcome.error.error, c.error) << c.name;
		if (c.error == INVALID) {
			EXPECT_EQ(outcome.error.argument, c.argument) << c.name;
		}
		EXPECT_EQ(outcome.error.expected, c.expected) << c.name;
		expect_same(outcome.value, c.result, c.name);
	}
}

TEST(VariantUtilityVariantMath, NanChosenFirstStays) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_TRUE(std::isnan(double(call("max", {nan, 5.0}).value)));
	EXPECT_EQ(double(call("max", {5.0, nan}).value), 5.0);
	Callable::CallError error;
	EXPECT_TRUE(same_value(VU::clamp(Variant(3), Variant(1), Variant(2), error), Variant(2)));
}

} // namespace test_variant_utility_variant_math_local
