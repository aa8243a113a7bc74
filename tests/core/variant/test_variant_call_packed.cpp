// The methods every packed array shares, called by name: narrowing of element
// arguments, IEEE comparisons, index rules, the byte images and the element
// conversions of the text, vector and colour arrays.

#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <cmath>

namespace test_variant_call_packed_local {

// A call whose receiver is checked afterwards: changes land in p_base.
struct PackedChangeCase {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant result;
	Variant after;
};

Variant packed_call(Variant &p_base, const char *p_method, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result;
	Callable::CallError error;
	p_base.callp(p_method, pointers.data(), int(pointers.size()), result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

void run_change_cases(const std::vector<PackedChangeCase> &p_cases) {
	for (const PackedChangeCase &c : p_cases) {
		Variant base = c.base;
		const std::string label = describe_variant_value(c.base) + "." + c.method;
		EXPECT_TRUE(same_variant(packed_call(base, c.method, c.args), c.result)) << label;
		EXPECT_TRUE(same_variant(base, c.after)) << label;
	}
}

const double NAN_VALUE = std::nan("");
const float NAN_FLOAT = std::nanf("");
const int64_t WIDE_FIVE = (int64_t(1) << 32) + 5;

TEST(VariantCallPacked, ElementArgumentsAreNarrowedBeforeUse) {
	run_change_cases({
			{PackedByteArray(), "push_back", {-1}, false, PackedByteArray{255}},
			{PackedByteArray(), "append", {256}, false, PackedByteArray{0}},
			{PackedByteArray{200, 10}, "sort", {}, Variant(), PackedByteArray{10, 200}},
			{PackedInt32Array(), "push_back", {WIDE_FIVE}, false, PackedInt32Array{5}},
			{PackedFloat32Array(), "push_back", {0.1}, false, PackedFloat32Array{0.1f}},
			{PackedInt64Array{1}, "fill", {WIDE_FIVE}, Variant(), PackedInt64Array{WIDE_FIVE}},
	});
	run_method_cases({
			{PackedByteArray{255}, "has", {-1}, true},
			{PackedByteArray{255}, "get", {0}, 255},
			{PackedByteArray{10, 200, 250}, "bsearch", {-56}, 1},
			{PackedInt32Array{1, 5}, "find", {WIDE_FIVE}, 1},
			{PackedFloat32Array{0.1f}, "get", {0}, 0.10000000149011612},
			{PackedFloat32Array{0.1f}, "has", {0.1}, true},
	});
}

TEST(VariantCallPacked, FloatsCompareByIeeeRules) {
	const PackedFloat64Array with_nan{1.0, NAN_VALUE};
	run_method_cases({
			{with_nan, "has", {NAN_VALUE}, false},
			{with_nan, "find", {NAN_VALUE}, -1},
			{with_nan, "count", {NAN_VALUE}, 0},
			{PackedFloat64Array{0.0, -0.0}, "count", {0.0}, 2},
			{PackedVector2Array{Vector2(0, 0)}, "has", {Vector2(-0.0f, 0)}, true},
			{PackedVector2Array{Vector2(NAN_FLOAT, 0)}, "count", {Vector2(NAN_FLOAT, 0)}, 0},
	});
	run_change_cases({
			{with_nan, "erase", {NAN_VALUE}, false, with_nan},
			{PackedVector2Array{Vector2(NAN_FLOAT, 0)},
			 "erase",
			 {Vector2(NAN_FLOAT, 0)},
			 false,
			 PackedVector2Array{Vector2(NAN_FLOAT, 0)}},
	});
	// Sorting NaN among numbers places it anywhere but keeps every element.
	Variant mixed = PackedFloat32Array{3, NAN_FLOAT, 1, NAN_FLOAT, 2, 0, 5, 4, 9, 8, 7, 6, 11, 10, 13, 12, 15, 14, 16};
	ErrorCapture capture;
	packed_call(mixed, "sort", {});
	EXPECT_EQ(int64_t(packed_call(mixed, "size", {})), 19);
	EXPECT_EQ(int64_t(packed_call(mixed, "count", {16})), 1);
}

TEST(VariantCallPacked, SearchAndSliceBounds) {
	const PackedInt32Array five{0, 1, 2, 3, 4};
	const PackedInt32Array sorted{1, 3, 3, 5};
	run_method_cases({
			{five, "slice", {1}, PackedInt32Array{1, 2, 3, 4}},
			{five, "slice", {-2}, PackedInt32Array{3, 4}},
			{five, "slice", {1, -1}, PackedInt32Array{1, 2, 3}},
			{five, "slice", {-10, 2}, PackedInt32Array{0, 1}},
			{five, "slice", {3, 3}, PackedInt32Array()},
			{PackedInt32Array(), "slice", {0, 5}, PackedInt32Array()},
			{five, "find", {4, -1}, 4},
			{five, "find", {4, 5}, -1},
			{five, "find", {0, -6}, -1},
			{five, "rfind", {0}, 0},
			{five, "rfind", {4, 10}, -1},
			{five, "rfind", {0, -6}, -1},
			{PackedInt32Array(), "rfind", {0}, -1},
			{sorted, "bsearch", {3}, 1},
			{sorted, "bsearch", {3, false}, 3},
			{sorted, "bsearch", {9}, 4},
			{sorted, "bsearch", {0}, 0},
			{PackedInt32Array(), "bsearch", {3, false}, 0},
			{PackedVector2Array{Vector2(0, 9), Vector2(1, 2), Vector2(1, 5)}, "bsearch", {Vector2(1, 2), false}, 2},
			{PackedStringArray{"a"}, "has", {"A"}, false},
	});
	ErrorCapture capture;
	run_method_cases({{five, "slice", {4, 1}, PackedInt32Array()}});
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"begin > end\" is true. Returning: result"});
}

TEST(VariantCallPacked, ChangesAndErrorCodes) {
	run_change_cases({
			{PackedInt32Array{1, 2, 3}, "insert", {3, 9}, 0, PackedInt32Array{1, 2, 3, 9}},
			{PackedInt32Array{7}, "resize", {5}, 0, PackedInt32Array{7, 0, 0, 0, 0}},
			{PackedFloat64Array{7}, "resize", {2}, 0, PackedFloat64Array{7, 0}},
			{PackedInt32Array{7}, "resize", {0}, 0, PackedInt32Array()},
			{PackedInt32Array{2, 1, 2}, "erase", {2}, true, PackedInt32Array{1, 2}},
			{PackedInt32Array{2, 1, 2}, "erase", {9}, false, PackedInt32Array{2, 1, 2}},
			{PackedInt32Array{1, 2, 3}, "reverse", {}, Variant(), PackedInt32Array{3, 2, 1}},
			{PackedInt32Array{1, 2}, "reverse", {}, Variant(), PackedInt32Array{2, 1}},
			{PackedInt32Array{5}, "remove_at", {0}, Variant(), PackedInt32Array()},
			{PackedInt32Array{5}, "clear", {}, Variant(), PackedInt32Array()},
			{PackedColorArray(), "resize", {2}, 0, PackedColorArray{Color(0, 0, 0, 1), Color(0, 0, 0, 1)}},
			{PackedStringArray(), "resize", {2}, 0, PackedStringArray{"", ""}},
	});
	ErrorCapture capture;
	run_change_cases({
			{PackedInt32Array{1, 2, 3}, "insert", {4, 9}, 31, PackedInt32Array{1, 2, 3}},
			{PackedInt32Array{1, 2, 3}, "insert", {-1, 9}, 31, PackedInt32Array{1, 2, 3}},
			{PackedInt32Array{1}, "resize", {-1}, 31, PackedInt32Array{1}},
			{PackedInt32Array{1}, "remove_at", {-1}, Variant(), PackedInt32Array{1}},
			{PackedInt32Array{1, 2, 3}, "set", {-1, 9}, Variant(), PackedInt32Array{1, 2, 3}},
			{PackedColorArray{Color()}, "set", {1, Color(1, 1, 1)}, Variant(), PackedColorArray{Color()}},
	});
	run_method_cases({
			{PackedInt32Array{1, 2, 3}, "get", {-1}, 0},
			{PackedFloat32Array{1}, "get", {3}, 0.0},
			{PackedColorArray{Color(1, 1, 1), Color(1, 1, 1)}, "get", {5}, Color(0, 0, 0, 1)},
			{PackedStringArray{"x"}, "get", {-1}, String()},
	});
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 10u);
	EXPECT_EQ(errors[2].error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_NE(errors[6].error.find("p_index"), std::string::npos);
	EXPECT_NE(errors[6].error.find("p_instance->size()"), std::string::npos);
}

TEST(VariantCallPacked, SharedStorageAndSelfAppend) {
	Variant array = PackedInt32Array{1, 2};
	packed_call(array, "append_array", {array});
	EXPECT_TRUE(same_variant(array, PackedInt32Array{1, 2, 1, 2}));
	Variant copy = packed_call(array, "duplicate", {});
	packed_call(copy, "set", {0, 9});
	EXPECT_TRUE(same_variant(array, PackedInt32Array{1, 2, 1, 2}));
	packed_call(array, "set", {1, 8});
	EXPECT_TRUE(same_variant(copy, PackedInt32Array{9, 2, 1, 2}));
}

TEST(VariantCallPacked, ByteImages) {
	run_method_cases({
			{PackedInt32Array{1, -1}, "to_byte_array", {}, PackedByteArray{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
			{PackedFloat32Array{1}, "to_byte_array", {}, PackedByteArray{0, 0, 0x80, 0x3F}},
			{PackedFloat64Array{1}, "to_byte_array", {}, PackedByteArray{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
			{PackedInt64Array(), "to_byte_array", {}, PackedByteArray()},
			{PackedStringArray{"a", "", String::chr(0xE9)},
			 "to_byte_array",
			 {},
			 PackedByteArray{0x61, 0, 0, 0xC3, 0xA9, 0}},
			{PackedStringArray{""}, "to_byte_array", {}, PackedByteArray{0}},
			{PackedVector2Array{Vector2(1, 2)}, "to_byte_array", {}, PackedByteArray{0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}},
			{PackedColorArray{Color(1, 0, 0, 1)},
			 "to_byte_array",
			 {},
			 PackedByteArray{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
	});
	Variant three = PackedVector3Array{Vector3(), Vector3(), Vector3()};
	EXPECT_EQ(PackedByteArray(packed_call(three, "to_byte_array", {})).size(), 36);
}

TEST(VariantCallPacked, ElementConversionsAndOrders) {
	Array mixed;
	mixed.push_back("z");
	mixed.push_back(1);
	run_change_cases({
			{PackedStringArray(), "push_back", {12}, false, PackedStringArray{"12"}},
			{PackedStringArray(), "append_array", {mixed}, Variant(), PackedStringArray{"z", "1"}},
			{PackedVector2Array(), "push_back", {Vector3i(1, 2, 3)}, false, PackedVector2Array{Vector2(1, 2)}},
			{PackedVector2Array(), "push_back", {"text"}, false, PackedVector2Array{Vector2()}},
			{PackedVector3Array(), "push_back", {Vector2(1, 2)}, false, PackedVector3Array{Vector3(1, 2, 0)}},
			{PackedColorArray(), "push_back", {int64_t(0xFF0000FF)}, false, PackedColorArray{Color(1, 0, 0, 1)}},
			{PackedColorArray(), "push_back", {0.5}, false, PackedColorArray{Color(0, 0, 0, 1)}},
			{PackedStringArray{"b", "B", "a", "", "ab"},
			 "sort",
			 {},
			 Variant(),
			 PackedStringArray{"", "B", "a", "ab", "b"}},
			{PackedVector2Array{Vector2(1, 5), Vector2(1, 2), Vector2(0, 9)},
			 "sort",
			 {},
			 Variant(),
			 PackedVector2Array{Vector2(0, 9), Vector2(1, 2), Vector2(1, 5)}},
			{PackedColorArray{Color(0, 0, 0, 1), Color(0, 0, 0, 0)},
			 "sort",
			 {},
			 Variant(),
			 PackedColorArray{Color(0, 0, 0, 0), Color(0, 0, 0, 1)}},
			{PackedVector4Array{Vector4(1, 1, 1, 2), Vector4(1, 1, 1, 1)},
			 "sort",
			 {},
			 Variant(),
			 PackedVector4Array{Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 2)}},
	});
	run_method_cases({
			{PackedStringArray{"12"}, "has", {12}, true},
			{PackedInt32Array{1, 3, 5}, "bsearch", {3, 0}, 2},
	});
}

} // namespace test_variant_call_packed_local
