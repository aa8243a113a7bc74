// Dictionary and Array methods called by name: defaults, the by-name element
// checks, error codes as integers, copies and the typed-container answers.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/variant/test_function_callable.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

namespace test_variant_call_array_local {

Array call_array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

Dictionary call_dictionary_of(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary dictionary;
	for (const auto &[key, value] : p_entries) {
		dictionary[key] = value;
	}
	return dictionary;
}

Callable call_array_sum() {
	return make_callable(
			[](const Variant **p_args, int) { return Variant(int64_t(*p_args[0]) + int64_t(*p_args[1])); });
}

TEST(VariantCallDictionary, DefaultsAndCopies) {
	const Dictionary base = call_dictionary_of({{"a", 1}, {"b", 2}});
	const Dictionary other = call_dictionary_of({{"a", 9}, {"c", 3}});
	run_method_cases({
			{Dictionary(), "size", {}, 0},
			{Dictionary(), "is_empty", {}, true},
			{base, "get", {"zz"}, Variant()},
			{base, "get", {"zz", 7}, 7},
			{base, "has_all", {call_array_of({"a", "b"})}, true},
			{base, "has_all", {5}, true},
			{base, "find_key", {2}, "b"},
			{base, "merged", {other}, call_dictionary_of({{"a", 1}, {"b", 2}, {"c", 3}})},
			{base, "merged", {other, true}, call_dictionary_of({{"a", 9}, {"b", 2}, {"c", 3}})},
			{base, "keys", {}, call_array_of({"a", "b"})},
			{base, "recursive_equal", {base.duplicate(), 0}, true},
			{Dictionary(), "is_same_typed", {5}, true},
			{Dictionary(), "get_typed_key_builtin", {}, 0},
			{Dictionary(), "get_typed_value_class_name", {}, StringName()},
	});
	EXPECT_EQ(base.size(), 2);
	const Variant key_script = call_method_case({Dictionary(), "get_typed_key_script", {}, Variant()});
	EXPECT_EQ(key_script.get_type(), Variant::OBJECT);
	const int64_t hash = call_method_case({base, "hash", {}, Variant()});
	EXPECT_EQ(uint64_t(hash), uint64_t(base.hash()));
}

TEST(VariantCallDictionary, ChangesReachTheSharedBase) {
	Dictionary base = call_dictionary_of({{"a", 1}});
	const Array nested = call_array_of({1});
	base["n"] = nested;
	const Dictionary shallow = call_method_case({base, "duplicate", {}, Variant()});
	EXPECT_TRUE(Array(shallow["n"]).is_same_instance(nested));
	const Dictionary deep = call_method_case({base, "duplicate_deep", {}, Variant()});
	EXPECT_FALSE(Array(deep["n"]).is_same_instance(nested));
	run_method_cases({
			{base, "merge", {call_dictionary_of({{"a", 5}, {"b", 6}})}, Variant()},
			{base, "get_or_add", {"c"}, Variant()},
			{base, "set", {"d", 4}, true},
			{base, "erase", {"n"}, true},
	});
	EXPECT_TRUE(same_variant(base, call_dictionary_of({{"a", 1}, {"b", 6}, {"c", Variant()}, {"d", 4}})));
	run_method_cases({{base, "make_read_only", {}, Variant()}});
	ErrorCapture capture;
	run_method_cases({{base, "set", {"e", 1}, false}, {base, "is_read_only", {}, true}});
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Dictionary is in read-only state."});
}

TEST(VariantCallArray, SearchesAndDefaults) {
	const Array five = call_array_of({0, 1, 2, 3, 4});
	const Array sorted = call_array_of({1, 2, 2, 3});
	run_method_cases({
			{Array(), "hash", {}, int64_t(4100093049)},
			{five, "get", {1}, 1},
			{five, "find", {3}, 3},
			{five, "find", {3, -1}, -1},
			{five, "rfind", {3}, 3},
			{five, "rfind", {4, -100}, 4},
			{sorted, "bsearch", {2}, 1},
			{sorted, "bsearch", {2, false}, 3},
			{Array(), "bsearch", {2}, 0},
			{five, "slice", {1}, call_array_of({1, 2, 3, 4})},
			{five, "slice", {-2}, call_array_of({3, 4})},
			{five, "slice", {4, -6, -1}, call_array_of({4, 3, 2, 1, 0})},
			{call_array_of({1, 2, 3}), "reduce", {call_array_sum()}, 6},
			{call_array_of({1, 2, 3}), "reduce", {call_array_sum(), 10}, 16},
			{Array(), "reduce", {call_array_sum()}, Variant()},
			{call_array_of({StringName("x")}), "count", {"x"}, 1},
			{five, "max", {}, 4},
			{Array(), "min", {}, Variant()},
			{five, "get_typed_builtin", {}, 0},
			{five, "is_same_typed", {5}, true},
	});
	const Variant script = call_method_case({five, "get_typed_script", {}, Variant()});
	EXPECT_EQ(script.get_type(), Variant::OBJECT);
}

TEST(VariantCallArray, ElementAccessCountsNoIndexFromTheEnd) {
	Array array = call_array_of({1, 2});
	ErrorCapture capture;
	run_method_cases({
			{array, "get", {-1}, Variant()},
			{array, "get", {int64_t(1) << 32}, Variant()},
			{array, "set", {2, 9}, Variant()},
			{array, "set", {1, 9}, Variant()},
	});
	EXPECT_EQ(capture.get_shown_errors().size(), 3u);
	EXPECT_TRUE(same_variant(array, call_array_of({1, 9})));
}

TEST(VariantCallArray, ChangesAndErrorCodes) {
	Array array = call_array_of({1});
	const Array nested = call_array_of({7});
	run_method_cases({
			{array, "append", {2}, Variant()},
			{array, "push_front", {0}, Variant()},
			{array, "insert", {3, nested}, 0},
			{array, "resize", {-1}, 31},
	});
	EXPECT_TRUE(same_variant(array, call_array_of({0, 1, 2, nested})));
	const Array shallow = call_method_case({array, "duplicate", {}, Variant()});
	EXPECT_TRUE(Array(shallow[3]).is_same_instance(nested));
	const Array deep = call_method_case({array, "duplicate_deep", {}, Variant()});
	EXPECT_FALSE(Array(deep[3]).is_same_instance(nested));
	run_method_cases({{array, "make_read_only", {}, Variant()}});
	ErrorCapture capture;
	run_method_cases({
			{array, "resize", {0}, 23},
			{array, "insert", {0, 1}, 23},
			{array, "pop_back", {}, Variant()},
	});
	EXPECT_EQ(array.size(), 4);
	run_method_cases({{array, "assign", {call_array_of({5})}, Variant()}});
	EXPECT_TRUE(same_variant(array, call_array_of({5})));
}

TEST(VariantCallArray, AppendSharesTheEntryPointsOfPushBack) {
	EXPECT_EQ(Variant::get_validated_builtin_method(Variant::ARRAY, "append"),
			  Variant::get_validated_builtin_method(Variant::ARRAY, "push_back"));
	EXPECT_NE(Variant::get_validated_builtin_method(Variant::ARRAY, "push_front"),
			  Variant::get_validated_builtin_method(Variant::ARRAY, "push_back"));
}

} // namespace test_variant_call_array_local
