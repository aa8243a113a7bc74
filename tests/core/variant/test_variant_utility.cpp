#include "core/variant/variant_utility.h"

#include "core/object/method_info.h"
#include "core/variant/variant_utility_registry.h"
#include "tests/support/error_capture.h"

#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace test_variant_utility_local {

Variant call_by_name(const char *p_name, std::initializer_list<Variant> p_args, Callable::CallError &r_error,
					 const Variant &p_initial = Variant("untouched")) {
	Vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Variant result = p_initial;
	Variant::call_utility_function(StringName(p_name), &result, pointers.ptrw(), pointers.size(), r_error);
	return result;
}

TEST(VariantUtilityRegistry, CallByNameChecksTheCountOfFixedArgumentLists) {
	Callable::CallError error;
	error.argument = 7;
	EXPECT_TRUE(same_value(call_by_name("sin", {}, error), Variant("untouched")));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	EXPECT_EQ(error.argument, 7);
	EXPECT_TRUE(same_value(call_by_name("sin", {1.0, 2.0}, error), Variant("untouched")));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);

	EXPECT_TRUE(same_value(call_by_name("no_such_function", {}, error), Variant("untouched")));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, 0);
}

TEST(VariantUtilityRegistry, VariantFormConvertsWithoutRefusing) {
	Callable::CallError error;
	EXPECT_EQ(double(call_by_name("sin", {String("0.5")}, error)), std::sin(0.5));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(double(call_by_name("sin", {Array()}, error)), 0.0);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const Variant po2 = call_by_name("nearest_po2", {5}, error);
	EXPECT_EQ(po2.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(po2), 8);
	EXPECT_TRUE(same_value(call_by_name("is_nan", {NAN}, error), Variant(true)));
}

TEST(VariantUtilityRegistry, ThreeFormsAgree) {
	const Variant x = 0.25;
	const Variant y = -3.0;
	const Variant *args[] = {&x, &y};
	Variant validated;
	Variant::get_validated_utility_function("atan2")(&validated, args, 2);
	double native = 0.0;
	const double px = 0.25;
	const double py = -3.0;
	const void *ptr_args[] = {&px, &py};
	Variant::get_ptr_utility_function("atan2")(&native, ptr_args, 2);
	EXPECT_EQ(double(validated), std::atan2(0.25, -3.0));
	EXPECT_EQ(native, std::atan2(0.25, -3.0));

	Variant wrapped;
	const Variant value = 12;
	const Variant low = 0;
	const Variant high = 5;
	const Variant *int_args[] = {&value, &low, &high};
	Variant::get_validated_utility_function("wrapi")(&wrapped, int_args, 3);
	int64_t wrapped_native = 0;
	const int64_t native_args[] = {12, 0, 5};
	const void *native_ptrs[] = {&native_args[0], &native_args[1], &native_args[2]};
	Variant::get_ptr_utility_function("wrapi")(&wrapped_native, native_ptrs, 3);
	EXPECT_EQ(int64_t(wrapped), 2);
	EXPECT_EQ(wrapped_native, 2);
}

TEST(VariantUtilityRegistry, SignatureQueriesAndDescriptions) {
	EXPECT_TRUE(Variant::has_utility_function("lerpf"));
	EXPECT_EQ(Variant::get_utility_function_argument_count("cubic_interpolate_in_time"), 8);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", 1), Variant::INT);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", 2), Variant::NIL);
	EXPECT_EQ(Variant::get_utility_function_argument_type("snappedi", -1), Variant::NIL);
	EXPECT_EQ(Variant::get_utility_function_return_type("is_finite"), Variant::BOOL);
	EXPECT_EQ(Variant::get_utility_function_category("randf"), Variant::UTILITY_CATEGORY_RANDOM);
	EXPECT_FALSE(Variant::has_utility_function_return_value("randomize"));
	EXPECT_EQ(Variant::get_utility_function_return_type("rand_from_seed"), Variant::PACKED_INT64_ARRAY);

	const MethodInfo atan2 = Variant::get_utility_function_info("atan2");
	EXPECT_EQ(atan2.name, String("atan2"));
	EXPECT_EQ(atan2.flags, uint32_t(METHOD_FLAG_NORMAL));
	ASSERT_EQ(atan2.arguments.size(), 2);
	EXPECT_EQ(atan2.arguments[0].name, String("y"));
	EXPECT_EQ(atan2.arguments[1].type, Variant::FLOAT);
	EXPECT_EQ(atan2.return_value.type, Variant::FLOAT);
	EXPECT_EQ(atan2.return_value.usage, uint32_t(PROPERTY_USAGE_DEFAULT));

	const MethodInfo missing = Variant::get_utility_function_info("missing");
	EXPECT_TRUE(missing.name.is_empty());
	EXPECT_EQ(missing.flags, uint32_t(METHOD_FLAG_NORMAL));
	EXPECT_FALSE(Variant::has_utility_function("missing"));
	EXPECT_EQ(Variant::get_utility_function_argument_count("missing"), 0);
	EXPECT_EQ(Variant::get_validated_utility_function("missing"), nullptr);
	EXPECT_EQ(Variant::get_ptr_utility_function("missing"), nullptr);
}

TEST(VariantUtilityRegistry, SignatureHashes) {
	const struct {
		const char *name;
		uint32_t hash;
	} golden[] = {
			{"sin", 0x7F8E90B3u},		{"sqrt", 0x7F8E90B3u},			 {"floor", 0x0048E204u},
			{"max", 0xE83902A0u},		{"print", 0x9DE0016Eu},			 {"printerr", 0x9DE0016Eu},
			{"randomize", 0x64D59D5Cu}, {"rand_from_seed", 0x52E9F285u},
	};
	for (const auto &entry : golden) {
		EXPECT_EQ(Variant::get_utility_function_hash(entry.name), entry.hash) << entry.name;
	}
	EXPECT_NE(Variant::get_utility_function_hash("atan2"), 0x7F8E90B3u);
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_utility_function_hash("missing"), 0u);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Parameter \"bfi\" is null.");
}

// The whole catalogue in registration order; the position decides the category.
const char *const CATALOGUE[] = {
		"sin", "cos", "tan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "atan2", "asinh", "acosh", "atanh", "sqrt",
		"fmod", "fposmod", "posmod", "floor", "floorf", "floori", "ceil", "ceilf", "ceili", "round", "roundf", "roundi",
		"abs", "absf", "absi", "sign", "signf", "signi", "snapped", "snappedf", "snappedi", "pow", "log", "exp",
		"is_nan", "is_inf", "is_equal_approx", "is_zero_approx", "is_finite", "ease", "step_decimals", "lerp", "lerpf",
		"cubic_interpolate", "cubic_interpolate_angle", "cubic_interpolate_in_time", "cubic_interpolate_angle_in_time",
		"bezier_interpolate", "bezier_derivative", "angle_difference", "lerp_angle", "inverse_lerp", "remap",
		"smoothstep", "move_toward", "rotate_toward", "deg_to_rad", "rad_to_deg", "linear_to_db", "db_to_linear",
		"wrap", "wrapi", "wrapf", "max", "maxi", "maxf", "min", "mini", "minf", "clamp", "clampi", "clampf",
		"nearest_po2", "pingpong",
		// Random.
		"randomize", "randi", "randf", "randi_range", "randf_range", "randfn", "seed", "rand_from_seed",
		// General.
		"weakref", "typeof", "type_convert", "str", "error_string", "type_string", "print", "print_rich", "printerr",
		"printt", "prints", "printraw", "print_verbose", "push_error", "push_warning", "var_to_str", "str_to_var",
		"var_to_bytes", "bytes_to_var", "var_to_bytes_with_objects", "bytes_to_var_with_objects", "hash",
		"instance_from_id", "is_instance_id_valid", "is_instance_valid", "rid_allocate_id", "rid_from_int64",
		"is_same"};

TEST(VariantUtilityRegistry, EveryCatalogueNameIsRegisteredUnderItsCategory) {
	constexpr int FIRST_RANDOM = 78;
	constexpr int FIRST_GENERAL = 86;
	for (int i = 0; i < int(std::size(CATALOGUE)); i++) {
		const StringName name(CATALOGUE[i]);
		ASSERT_TRUE(Variant::has_utility_function(name)) << CATALOGUE[i];
		const Variant::UtilityFunctionCategory expected = i < FIRST_RANDOM	  ? Variant::UTILITY_CATEGORY_MATH
														  : i < FIRST_GENERAL ? Variant::UTILITY_CATEGORY_RANDOM
																			  : Variant::UTILITY_CATEGORY_GENERAL;
		EXPECT_EQ(Variant::get_utility_function_category(name), expected) << CATALOGUE[i];
	}
}

TEST(VariantUtilityRegistry, SignaturesOfTheConversionAndEncodingFunctions) {
	EXPECT_EQ(Variant::get_utility_function_hash("type_convert"), 0x9236C45Au);
	const struct {
		const char *name;
		int argcount;
		Variant::Type argument;
		Variant::Type result;
	} rows[] = {
			{"type_convert", 2, Variant::NIL, Variant::NIL},
			{"var_to_bytes", 1, Variant::NIL, Variant::PACKED_BYTE_ARRAY},
			{"var_to_bytes_with_objects", 1, Variant::NIL, Variant::PACKED_BYTE_ARRAY},
			{"bytes_to_var", 1, Variant::PACKED_BYTE_ARRAY, Variant::NIL},
			{"bytes_to_var_with_objects", 1, Variant::PACKED_BYTE_ARRAY, Variant::NIL},
			{"rid_allocate_id", 0, Variant::NIL, Variant::INT},
	};
	for (const auto &row : rows) {
		EXPECT_EQ(Variant::get_utility_function_argument_count(row.name), row.argcount) << row.name;
		EXPECT_EQ(Variant::get_utility_function_argument_type(row.name, 0), row.argument) << row.name;
		EXPECT_TRUE(Variant::has_utility_function_return_value(row.name)) << row.name;
		EXPECT_EQ(Variant::get_utility_function_return_type(row.name), row.result) << row.name;
	}
	EXPECT_EQ(Variant::get_utility_function_argument_type("type_convert", 1), Variant::INT);
}

double twice(double p_x) {
	return p_x * 2.0;
}

TEST(VariantUtilityRegistry, RegistrationRefusesDuplicatesAndWrongNameCounts) {
	ErrorCapture capture;
	register_utility_function("sin", {"x"}, make_utility<&twice>(Variant::UTILITY_CATEGORY_MATH));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"utility_function_table.has(sname)\" is true.");
	Callable::CallError error;
	EXPECT_EQ(double(call_by_name("sin", {0.5}, error)), std::sin(0.5));

	capture.clear();
	register_utility_function("_zv_test_twice", {"x", "y"}, make_utility<&twice>(Variant::UTILITY_CATEGORY_MATH));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"argnames.size() != bfi.argcount\" is true.");
	EXPECT_EQ(capture.get_errors()[0].message, "Wrong number of arguments binding utility function: 'zv_test_twice'.");
	EXPECT_FALSE(Variant::has_utility_function("zv_test_twice"));
}

TEST(VariantUtilityRandom, SeededSequencesRepeatAndRangesHold) {
	Callable::CallError error;
	call_by_name("seed", {42}, error);
	const int64_t first = int64_t(call_by_name("randi", {}, error));
	const double second = double(call_by_name("randf", {}, error));
	call_by_name("seed", {42.7}, error);
	EXPECT_EQ(int64_t(call_by_name("randi", {}, error)), first);
	EXPECT_EQ(double(call_by_name("randf", {}, error)), second);
	EXPECT_GE(first, 0);
	EXPECT_EQ(int64_t(call_by_name("randi_range", {5, 5}, error)), 5);
	EXPECT_EQ(int64_t(call_by_name("randi_range", {0, int64_t(4294967296)}, error)), 0);
	for (int i = 0; i < 100; i++) {
		const int64_t value = int64_t(call_by_name("randi_range", {10, 1}, error));
		EXPECT_TRUE(value >= 1 && value <= 10);
		const double f = double(call_by_name("randf_range", {1.0, 0.0}, error));
		EXPECT_TRUE(f >= 0.0 && f <= 1.0);
	}
	EXPECT_EQ(double(call_by_name("randfn", {3.5, 0.0}, error)), 3.5);
	const Vector<int64_t> pair = call_by_name("rand_from_seed", {7}, error);
	const Vector<int64_t> again = call_by_name("rand_from_seed", {7}, error);
	ASSERT_EQ(pair.size(), 2);
	EXPECT_EQ(pair[0], again[0]);
	EXPECT_EQ(pair[1], 7);
}

} // namespace test_variant_utility_local
