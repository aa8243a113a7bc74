// The golden signature table of the value types' built-in methods: per type the
// registered order, kinds, result and argument types, the number of default
// values and the signature hashes extensions look methods up by. A method
// registered without a published row, or a row without its method, fails here.

#include "core/object/object.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_call_golden_rows.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test_variant_call_golden_local {

// Methods with default values, and how many; every other method has none.
const std::map<std::string, int> GOLDEN_DEFAULT_COUNTS = {
		{"Vector2.limit_length", 1},
		{"Vector3.limit_length", 1},
		{"Rect2.intersects", 1},
		{"Plane.has_point", 1},
		{"Quaternion.get_euler", 1},
		{"Color.clamp", 2},
		{"Color.to_html", 1},
		{"Color.from_hsv", 1},
		{"Color.from_ok_hsl", 1},
		{"Color.from_rgba8", 1},
		{"NodePath.slice", 1},
		{"Signal.connect", 1},
		{"Dictionary.merge", 1},
		{"Dictionary.merged", 1},
		{"Dictionary.duplicate", 1},
		{"Dictionary.duplicate_deep", 1},
		{"Dictionary.get", 1},
		{"Dictionary.get_or_add", 1},
		{"Array.find", 1},
		{"Array.find_custom", 1},
		{"Array.rfind", 1},
		{"Array.rfind_custom", 1},
		{"Array.bsearch", 1},
		{"Array.bsearch_custom", 1},
		{"Array.duplicate", 1},
		{"Array.duplicate_deep", 1},
		{"Array.slice", 3},
		{"Array.reduce", 1},
		{"Transform2D.looking_at", 1},
		{"Basis.get_euler", 1},
		{"Basis.looking_at", 2},
		{"Basis.from_euler", 1},
		{"Transform3D.looking_at", 2},
		{"Projection.create_perspective", 1},
		{"Projection.create_orthogonal_aspect", 1},
		{"Projection.create_frustum_aspect", 1},
		{"PackedByteArray.get_string_from_multibyte_char", 1},
		{"PackedByteArray.compress", 1},
		{"PackedByteArray.decompress", 1},
		{"PackedByteArray.decompress_dynamic", 1},
		{"PackedByteArray.has_encoded_var", 1},
		{"PackedByteArray.decode_var", 1},
		{"PackedByteArray.decode_var_size", 1},
		{"PackedByteArray.bswap16", 2},
		{"PackedByteArray.bswap32", 2},
		{"PackedByteArray.bswap64", 2},
		{"PackedByteArray.encode_var", 1},
};

// Every packed array takes one default in each of these methods.
const char *const PACKED_ONE_DEFAULT[] = {"slice", "bsearch", "find", "rfind"};

int golden_default_count(const std::string &p_type, const std::string &p_name) {
	const auto found = GOLDEN_DEFAULT_COUNTS.find(p_type + "." + p_name);
	if (found != GOLDEN_DEFAULT_COUNTS.end()) {
		return found->second;
	}
	if (p_type.rfind("Packed", 0) == 0) {
		for (const char *name : PACKED_ONE_DEFAULT) {
			if (p_name == name) {
				return 1;
			}
		}
	}
	return 0;
}

// The hashes native extensions have compiled in for the byte array's methods, in
// registration order. They must never change.
struct GoldenHashRow {
	const char *name;
	uint32_t hash;
};

const GoldenHashRow PACKED_BYTE_ARRAY_HASHES[] = {
		{"get", 4103005248u},
		{"set", 3638975848u},
		{"size", 3173160232u},
		{"is_empty", 3918633141u},
		{"push_back", 694024632u},
		{"append", 694024632u},
		{"append_array", 791097111u},
		{"remove_at", 2823966027u},
		{"insert", 1487112728u},
		{"fill", 2823966027u},
		{"resize", 848867239u},
		{"clear", 3218959716u},
		{"has", 931488181u},
		{"reverse", 3218959716u},
		{"slice", 2278869132u},
		{"sort", 3218959716u},
		{"bsearch", 954237325u},
		{"duplicate", 247621236u},
		{"find", 2984303840u},
		{"rfind", 2984303840u},
		{"count", 4103005248u},
		{"erase", 694024632u},
		{"get_string_from_ascii", 3942272618u},
		{"get_string_from_utf8", 3942272618u},
		{"get_string_from_utf16", 3942272618u},
		{"get_string_from_utf32", 3942272618u},
		{"get_string_from_wchar", 3942272618u},
		{"get_string_from_multibyte_char", 3134094431u},
		{"hex_encode", 3942272618u},
		{"compress", 1845905913u},
		{"decompress", 2278869132u},
		{"decompress_dynamic", 2278869132u},
		{"decode_u8", 4103005248u},
		{"decode_s8", 4103005248u},
		{"decode_u16", 4103005248u},
		{"decode_s16", 4103005248u},
		{"decode_u32", 4103005248u},
		{"decode_s32", 4103005248u},
		{"decode_u64", 4103005248u},
		{"decode_s64", 4103005248u},
		{"decode_half", 1401583798u},
		{"decode_float", 1401583798u},
		{"decode_double", 1401583798u},
		{"has_encoded_var", 2914632957u},
		{"decode_var", 1740420038u},
		{"decode_var_size", 954237325u},
		{"to_int32_array", 3158844420u},
		{"to_int64_array", 1961294120u},
		{"to_float32_array", 3575107827u},
		{"to_float64_array", 1627308337u},
		{"to_vector2_array", 1660374357u},
		{"to_vector3_array", 4171207452u},
		{"to_vector4_array", 146203628u},
		{"to_color_array", 3072026941u},
		{"bswap16", 3638975848u},
		{"bswap32", 3638975848u},
		{"bswap64", 3638975848u},
		{"encode_u8", 3638975848u},
		{"encode_s8", 3638975848u},
		{"encode_u16", 3638975848u},
		{"encode_s16", 3638975848u},
		{"encode_u32", 3638975848u},
		{"encode_s32", 3638975848u},
		{"encode_u64", 3638975848u},
		{"encode_s64", 3638975848u},
		{"encode_half", 1113000516u},
		{"encode_float", 1113000516u},
		{"encode_double", 1113000516u},
		{"encode_var", 2604460497u},
};

const char *const VARARG_TAIL = ", then any number of values";

std::string golden_text(const String &p_string) {
	return p_string.utf8().get_data();
}

Variant::Type golden_type(const std::string &p_name) {
	return p_name == "Variant" ? Variant::NIL : Variant::get_type_by_name(String(p_name.c_str()));
}

std::vector<std::string> golden_split(std::string p_list) {
	std::vector<std::string> items;
	const size_t tail = p_list.find(VARARG_TAIL);
	if (tail != std::string::npos) {
		p_list = p_list.substr(0, tail);
	}
	if (p_list == "none") {
		return items;
	}
	size_t start = 0;
	while (start <= p_list.size()) {
		const size_t end = std::min(p_list.find(", ", start), p_list.size());
		items.push_back(p_list.substr(start, end - start));
		start = end + 2;
	}
	return items;
}

std::string golden_type_word(Variant::Type p_type) {
	return p_type == Variant::NIL ? "Variant" : golden_text(Variant::get_type_name(p_type));
}

// The signature hash computed from the row alone, step by step.
uint32_t golden_hash(const GoldenMethodRow &p_row) {
	const auto step = [](uint32_t p_hash, uint32_t p_word) {
		p_word *= 0xCC9E2D51;
		p_word = (p_word << 15) | (p_word >> 17);
		p_word *= 0x1B873593;
		p_hash ^= p_word;
		p_hash = (p_hash << 13) | (p_hash >> 19);
		return p_hash * 5 + 0xE6546B64;
	};
	const std::string kind = p_row.kind;
	const bool returns = std::string(p_row.returns) != "nothing";
	uint32_t hash = 0x7F07C65;
	hash = step(hash, kind.rfind("const", 0) == 0);
	hash = step(hash, kind == "static");
	hash = step(hash, kind.find("vararg") != std::string::npos);
	hash = step(hash, returns);
	if (returns) {
		hash = step(hash, golden_type(p_row.returns));
	}
	const std::vector<std::string> arguments = golden_split(p_row.arguments);
	hash = step(hash, uint32_t(arguments.size()));
	for (const std::string &argument : arguments) {
		hash = step(hash, golden_type(argument));
	}
	hash ^= hash >> 16;
	hash *= 0x85EBCA6B;
	hash ^= hash >> 13;
	hash *= 0xC2B2AE35;
	hash ^= hash >> 16;
	return hash;
}

// The hash of the older, not-const duplicate of a packed array.
uint32_t golden_non_const_hash(Variant::Type p_type) {
	const std::string name = golden_type_word(p_type);
	return golden_hash({name.c_str(), "duplicate", "non-const", name.c_str(), "none"});
}

std::vector<std::string> golden_registered_order(Variant::Type p_type) {
	Variant base;
	Callable::CallError error;
	Variant::construct(p_type, base, nullptr, 0, error);
	List<MethodInfo> list;
	base.get_method_list(&list);
	std::vector<std::string> names;
	for (const MethodInfo &info : list) {
		names.push_back(golden_text(info.name));
	}
	return names;
}

void expect_golden_signature(Variant::Type p_type, const GoldenMethodRow &p_row, const std::string &p_label) {
	const StringName name(p_row.name);
	ASSERT_TRUE(Variant::has_builtin_method(p_type, name)) << p_label;
	const std::vector<std::string> arguments = golden_split(p_row.arguments);
	ASSERT_EQ(Variant::get_builtin_method_argument_count(p_type, name), int(arguments.size())) << p_label;
	for (size_t i = 0; i < arguments.size(); i++) {
		EXPECT_EQ(golden_type_word(Variant::get_builtin_method_argument_type(p_type, name, int(i))), arguments[i])
				<< p_label << " argument " << i;
	}
	const std::string returns = p_row.returns;
	const MethodInfo info = Variant::get_builtin_method_info(p_type, name);
	EXPECT_EQ(returns == "nothing" ? "nothing" : golden_type_word(info.return_value.type), returns) << p_label;
	EXPECT_EQ(Variant::is_builtin_method_vararg(p_type, name),
			  std::string(p_row.kind).find("vararg") != std::string::npos)
			<< p_label;
	EXPECT_EQ(Variant::get_builtin_method_hash(p_type, name), golden_hash(p_row)) << p_label;
	// Every published method has a body in each call form.
	EXPECT_NE(Variant::get_validated_builtin_method(p_type, name), nullptr) << p_label;
	EXPECT_NE(Variant::get_ptr_builtin_method_with_compatibility(p_type, name, golden_hash(p_row)), nullptr) << p_label;
}

// A call without arguments lacks exactly (parameters - defaults) of them; a
// static method is not callable on a value's type without being static.
void expect_golden_defaults(Variant::Type p_type, const GoldenMethodRow &p_row, const std::string &p_label) {
	const int defaults = golden_default_count(p_row.type, p_row.name);
	const int missing = Variant::get_builtin_method_argument_count(p_type, p_row.name) - defaults;
	ErrorCapture capture;
	Callable::CallError error;
	Variant result;
	Variant::call_static_method(p_type, p_row.name, nullptr, 0, result, error);
	const bool is_static = std::string(p_row.kind) == "static";
	if (!is_static) {
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL) << p_label;
		return;
	}
	if (missing > 0) {
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS) << p_label;
		EXPECT_EQ(error.expected, missing) << p_label;
	} else {
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_label;
	}
}

TEST(VariantCallGolden, EveryTypeMatchesThePublishedRows) {
	std::map<Variant::Type, std::vector<std::string>> expected_order;
	for (const GoldenMethodRow &row : GOLDEN_METHOD_ROWS) {
		const Variant::Type type = golden_type(row.type);
		ASSERT_NE(type, Variant::VARIANT_MAX) << row.type;
		const std::string label = std::string(row.type) + "." + row.name;
		expected_order[type].push_back(row.name);
		expect_golden_signature(type, row, label);
		expect_golden_defaults(type, row, label);
	}
	for (const auto &[type, names] : expected_order) {
		EXPECT_EQ(golden_registered_order(type), names) << golden_type_word(type);
	}
}

TEST(VariantCallGolden, NoTypeRegistersMethodsOutsideTheTable) {
	std::map<Variant::Type, int> rows_per_type;
	for (const GoldenMethodRow &row : GOLDEN_METHOD_ROWS) {
		rows_per_type[golden_type(row.type)]++;
	}
	for (int i = Variant::BOOL; i < Variant::VARIANT_MAX; i++) {
		const Variant::Type type = Variant::Type(i);
		if (type == Variant::STRING || type == Variant::STRING_NAME || type == Variant::OBJECT) {
			continue;
		}
		EXPECT_EQ(int(golden_registered_order(type).size()), rows_per_type[type]) << golden_type_word(type);
	}
}

TEST(VariantCallGolden, ByteArrayHashesArePinned) {
	std::vector<std::string> names;
	for (const GoldenHashRow &row : PACKED_BYTE_ARRAY_HASHES) {
		names.push_back(row.name);
		EXPECT_EQ(Variant::get_builtin_method_hash(Variant::PACKED_BYTE_ARRAY, row.name), row.hash) << row.name;
		EXPECT_NE(Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, row.name, row.hash),
				  nullptr)
				<< row.name;
	}
	EXPECT_EQ(golden_registered_order(Variant::PACKED_BYTE_ARRAY), names);
}

// The not-const forms of duplicate and bsearch stay reachable by their own hash,
// with the same entry point, and never appear in the method list.
TEST(VariantCallGolden, PackedArraysKeepTheirOlderSignatures) {
	struct OlderForm {
		const char *name;
		uint32_t hash;
		uint32_t older_hash;
	};
	const OlderForm forms[] = {{"duplicate", 3158844420u, 1997843129u}, {"bsearch", 954237325u, 3380005890u}};
	for (const OlderForm &form : forms) {
		const auto current =
				Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_INT32_ARRAY, form.name, form.hash);
		const auto older = Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_INT32_ARRAY, form.name,
																			  form.older_hash);
		ASSERT_NE(current, nullptr) << form.name;
		EXPECT_EQ(current, older) << form.name;
		EXPECT_EQ(Variant::get_builtin_method_hash(Variant::PACKED_INT32_ARRAY, form.name), form.hash) << form.name;
		EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_INT32_ARRAY, form.name, 1),
				  nullptr);
	}
	for (int type = Variant::PACKED_BYTE_ARRAY; type <= Variant::PACKED_VECTOR4_ARRAY; type++) {
		const Variant::Type packed = Variant::Type(type);
		const uint32_t hash = Variant::get_builtin_method_hash(packed, "duplicate");
		EXPECT_EQ(
				Variant::get_ptr_builtin_method_with_compatibility(packed, "duplicate", hash),
				Variant::get_ptr_builtin_method_with_compatibility(packed, "duplicate", golden_non_const_hash(packed)))
				<< type;
	}
}

} // namespace test_variant_call_golden_local
