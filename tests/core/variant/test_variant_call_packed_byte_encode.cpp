// The byte array's number and value methods called by name: little-endian
// reads and writes with their bounds reports, the half-float rules, and whole
// values at an offset with objects refused by default.

#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_call_cases.h"
#include "tests/support/error_capture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace test_variant_call_packed_byte_encode_local {

struct ByteWriteCase {
	PackedByteArray bytes;
	const char *method;
	std::vector<Variant> args;
	Variant result;
	PackedByteArray after;
};

Variant byte_call(Variant &p_base, const char *p_method, const std::vector<Variant> &p_args) {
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

void run_write_cases(const std::vector<ByteWriteCase> &p_cases) {
	for (const ByteWriteCase &c : p_cases) {
		Variant base = c.bytes;
		EXPECT_TRUE(same_variant(byte_call(base, c.method, c.args), c.result)) << c.method;
		EXPECT_TRUE(same_variant(base, c.after)) << c.method;
	}
}

const PackedByteArray EIGHT_FF{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(VariantCallPackedByteEncode, ReadsAreLittleEndianAndSignedByName) {
	const PackedByteArray four{0xFF, 0xFF, 0xFF, 0xFF};
	run_method_cases({
			{PackedByteArray{0xFF}, "decode_u8", {0}, 255},
			{PackedByteArray{0xFF}, "decode_s8", {0}, -1},
			{four, "decode_u32", {0}, int64_t(4294967295)},
			{four, "decode_s32", {0}, -1},
			{EIGHT_FF, "decode_u64", {0}, -1},
			{EIGHT_FF, "decode_s64", {0}, -1},
			{PackedByteArray{0, 0x34, 0x12}, "decode_u16", {1}, 0x1234},
			{PackedByteArray{0x00, 0x80}, "decode_s16", {0}, -32768},
			{PackedByteArray{0x01, 0x00}, "decode_half", {0}, 5.960464477539063e-08},
			{PackedByteArray{0x00, 0x7C}, "decode_half", {0}, std::numeric_limits<double>::infinity()},
			{PackedByteArray{0x00, 0x80}, "decode_half", {0}, -0.0},
			{PackedByteArray{0x00, 0x3C}, "decode_half", {0}, 1.0},
			{PackedByteArray{0xCD, 0xCC, 0xCC, 0x3D}, "decode_float", {0}, 0.10000000149011612},
			{PackedByteArray{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, "decode_double", {0}, 1.0},
	});
}

TEST(VariantCallPackedByteEncode, ReadsOutsideTheArrayReport) {
	ErrorCapture capture;
	run_method_cases({
			{PackedByteArray(), "decode_u8", {0}, 0},
			{PackedByteArray{1, 2, 3}, "decode_u16", {2}, 0},
			{PackedByteArray{1, 2, 3}, "decode_float", {-1}, 0.0},
			{EIGHT_FF, "decode_double", {int64_t(INT64_MAX)}, 0.0},
	});
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true. Returning: 0",
					  "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 2)\" is true. Returning: 0",
					  "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 4)\" is true. Returning: 0",
					  "Condition \"p_offset < 0 || p_offset > (int64_t(size) - 8)\" is true. Returning: 0",
			  }));
}

TEST(VariantCallPackedByteEncode, WritesStoreTheLowBytes) {
	const PackedByteArray two{0, 0};
	run_write_cases({
			{two, "encode_u16", {0, 0x12345}, Variant(), PackedByteArray{0x45, 0x23}},
			{PackedByteArray{0}, "encode_s8", {0, -1}, Variant(), PackedByteArray{0xFF}},
			{PackedByteArray{0}, "encode_u8", {0, 255}, Variant(), PackedByteArray{0xFF}},
			{PackedByteArray{9, 0, 0, 0, 0},
			 "encode_s32",
			 {1, -2},
			 Variant(),
			 PackedByteArray{9, 0xFE, 0xFF, 0xFF, 0xFF}},
			{PackedByteArray(EIGHT_FF), "encode_u64", {0, 1}, Variant(), PackedByteArray{1, 0, 0, 0, 0, 0, 0, 0}},
			{PackedByteArray{0, 0, 0, 0}, "encode_float", {0, 0.1}, Variant(), PackedByteArray{0xCD, 0xCC, 0xCC, 0x3D}},
			{PackedByteArray(EIGHT_FF),
			 "encode_double",
			 {0, 1.0},
			 Variant(),
			 PackedByteArray{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
	});
	ErrorCapture capture;
	run_write_cases({
			{PackedByteArray(), "encode_u8", {0, 1}, Variant(), PackedByteArray()},
			{two, "encode_u32", {0, 1}, Variant(), two},
			{two, "encode_s64", {-1, 1}, Variant(), two},
	});
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true.",
												  "Condition \"p_offset < 0 || p_offset > int64_t(size) - 4\" is true.",
												  "Condition \"p_offset < 0 || p_offset > int64_t(size) - 8\" is true.",
										  }));
}

// Half floats drop the low significand bits, flush small values to +0 and
// saturate from 65536 up to infinity.
TEST(VariantCallPackedByteEncode, HalfFloatsTruncate) {
	struct HalfCase {
		double value;
		uint8_t low;
		uint8_t high;
	};
	const HalfCase cases[] = {
			{1.0, 0x00, 0x3C},
			{-2.5, 0x00, 0xC1},
			{65519.0, 0xFF, 0x7B},
			{65536.0, 0x00, 0x7C},
			{std::numeric_limits<double>::infinity(), 0x00, 0x7C},
			{std::nan(""), 0xFF, 0x7F},
			{-0.0, 0x00, 0x00},
			{1e-5, 0x00, 0x00},
			{1.000732421875, 0x00, 0x3C},
	};
	for (const HalfCase &c : cases) {
		Variant base = PackedByteArray{0, 0};
		byte_call(base, "encode_half", {0, c.value});
		EXPECT_TRUE(same_variant(base, PackedByteArray{c.low, c.high})) << c.value;
	}
}

TEST(VariantCallPackedByteEncode, WholeValuesAtAnOffset) {
	const Variant value = "text";
	Variant measure = PackedByteArray();
	const int64_t length = [&] {
		Variant big = PackedByteArray();
		byte_call(big, "resize", {64});
		return int64_t(byte_call(big, "encode_var", {0, value}));
	}();
	ASSERT_GT(length, 0);
	Variant exact = PackedByteArray();
	byte_call(exact, "resize", {length + 2});
	EXPECT_EQ(int64_t(byte_call(exact, "encode_var", {2, value})), length);
	EXPECT_EQ(int64_t(byte_call(exact, "decode_var_size", {2})), length);
	EXPECT_TRUE(same_variant(byte_call(exact, "decode_var", {2}), value));
	EXPECT_TRUE(bool(byte_call(exact, "has_encoded_var", {2})));

	const PackedByteArray before = exact;
	EXPECT_EQ(int64_t(byte_call(exact, "encode_var", {3, value})), -1);
	// An offset near the 64-bit limit must not wrap past the bounds check.
	EXPECT_EQ(int64_t(byte_call(exact, "encode_var", {int64_t(INT64_MAX) - 4, value})), -1);
	EXPECT_TRUE(same_variant(exact, before));
	EXPECT_FALSE(bool(byte_call(measure, "has_encoded_var", {0})));
}

TEST(VariantCallPackedByteEncode, BadOffsetsAndObjectsAreRefused) {
	// An object written whole: the class name is empty, so allowing objects gives null.
	const PackedByteArray whole_object{24, 0, 0, 0, 0, 0, 0, 0};
	ErrorCapture capture;
	run_method_cases({
			{PackedByteArray{1, 2, 3}, "has_encoded_var", {0}, false},
			{PackedByteArray{1, 2, 3}, "decode_var", {3}, Variant()},
			{PackedByteArray{1, 2, 3}, "decode_var", {int64_t(INT64_MAX)}, Variant()},
			{whole_object, "has_encoded_var", {0}, false},
			{whole_object, "decode_var_size", {0}, 0},
			{whole_object, "has_encoded_var", {0, true}, true},
			{PackedByteArray{1}, "decode_var", {-1}, Variant()},
			{PackedByteArray{1}, "encode_var", {-1, 1}, -1},
	});
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_GE(errors.size(), 2u);
	EXPECT_EQ(errors[errors.size() - 2], "Condition \"p_offset < 0\" is true. Returning: Variant()");
	EXPECT_EQ(errors.back(), "Condition \"p_offset < 0\" is true. Returning: -1");
	EXPECT_NE(std::find(errors.begin(), errors.end(),
						"Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED"),
			  errors.end());
}

} // namespace test_variant_call_packed_byte_encode_local
