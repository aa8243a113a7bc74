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
}

// A call without arguments lacks exactly (parameters - defaults) of them; a
// static method is not callable on a value's type without being static.
void expect_golden_defaults(Variant::Type p_type, const GoldenMethodRow &p_row, const std::string &p_label) {
	const auto found = GOLDEN_DEFAULT_COUNTS.find(p_label);
	const int defaults = found == GOLDEN_DEFAULT_COUNTS.end() ? 0 : found->second;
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

} // namespace test_variant_call_golden_local
