#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_validate_local {

struct ValidityCase {
	const char32_t *text;
	bool expected;
};

void expect_validity(bool (String::*p_test)() const, const char *p_name, Span<ValidityCase> p_cases) {
	for (const ValidityCase &test : p_cases) {
		const String text = test.text;
		EXPECT_EQ((text.*p_test)(), test.expected) << p_name << " of \"" << text.utf8().get_data() << "\"";
	}
}

struct RepairCase {
	const char32_t *text;
	const char32_t *expected;
};

void expect_repairs(String (String::*p_repair)() const, const char *p_name, Span<RepairCase> p_cases) {
	for (const RepairCase &test : p_cases) {
		const String text = test.text;
		EXPECT_EQ((text.*p_repair)(), String(test.expected)) << p_name << " of \"" << text.utf8().get_data() << "\"";
	}
}

TEST(StringValidate, Identifiers) {
	const ValidityCase ascii[] = {
			{U"", false},	{U"_", true},	 {U"_1", true},	  {U"a_B9", true},
			{U"1a", false}, {U"a-b", false}, {U"été", false}, {U"a b", false},
	};
	expect_validity(&String::is_valid_ascii_identifier, "is_valid_ascii_identifier", ascii);
	const ValidityCase unicode[] = {
			{U"", false},		 {U"été", true}, {U"_", true},	  {U"_a1", true},  {U"a\u200Db", true},
			{U"\u309Ba", false}, {U"1a", false}, {U"a-b", false}, {U"a b", false}, {U"\u4E2D\u6587", true},
	};
	expect_validity(&String::is_valid_unicode_identifier, "is_valid_unicode_identifier", unicode);
	const RepairCase repairs[] = {
			{U"", U"_"},		 {U"9lives", U"_9lives"},  {U"a b.c", U"a_b_c"}, {U"my-class", U"my_class"},
			{U"1abc", U"_1abc"}, {U"ok_name", U"ok_name"},
	};
	expect_repairs(&String::validate_identifier_chars, "validate_identifier_chars", repairs);
}

TEST(StringValidate, NodeNames) {
	const RepairCase repairs[] = {
			{U"a.b:c/d%e", U"a_b_c_d_e"},
			{U"Player 1", U"Player 1"},
			{U"@\"x\"", U"__x_"},
	};
	expect_repairs(&String::validate_node_name, "validate_node_name", repairs);
}

TEST(StringValidate, Numbers) {
	const ValidityCase integers[] = {
			{U"", false},	 {U"+", false},	 {U"-", false},	  {U"-0", true},  {U"+12", true},
			{U"1.0", false}, {U" 1", false}, {U"12a", false}, {U"007", true}, {U"--1", false},
	};
	expect_validity(&String::is_valid_int, "is_valid_int", integers);
	const ValidityCase floats[] = {
			{U"1e", true},	   {U"1e+", true},	 {U".5", true},	  {U"5.", true},	 {U"-.5", true},
			{U"1.5e-3", true}, {U"+2E10", true}, {U".e1", false}, {U"1e5.0", false}, {U"1.2.3", false},
			{U"inf", false},   {U"nan", false},	 {U"", false},	  {U".", false},	 {U"-", false},
			{U"1e+-5", false}, {U"1e5+", false}, {U"e5", false},  {U"1ee5", false},	 {U"1 ", false},
	};
	expect_validity(&String::is_valid_float, "is_valid_float", floats);
}

TEST(StringValidate, HexNumbers) {
	const struct {
		const char *text;
		bool with_prefix;
		bool expected;
	} cases[] = {
			{"ff", false, true},   {"-FF", false, true}, {"0x1F", false, false}, {"0x1F", true, true},
			{"0X1F", true, false}, {"0x", true, false},	 {"+0x", true, false},	 {"-0xaB", true, true},
			{"", false, false},	   {"+", false, false},	 {"fg", false, false},	 {"1F", true, false},
	};
	for (const auto &test : cases) {
		EXPECT_EQ(String(test.text).is_valid_hex_number(test.with_prefix), test.expected)
				<< test.text << " with prefix " << test.with_prefix;
	}
}

TEST(StringValidate, IpAddresses) {
	const ValidityCase cases[] = {
			{U"192.168.0.1", true},
			{U"256.0.0.1", false},
			{U"1.2.3", false},
			{U"1.2.3.4.5", false},
			{U"1..2.3", false},
			{U"001.2.3.4", true},
			{U"0000000001.1.1.1", false},
			{U"-1.2.3.4", false},
			{U"::", true},
			{U"::1", true},
			{U"1::", true},
			{U"1:2:3:4:5:6:7:8", true},
			{U"1:2:3:4:5:6:7", false},
			{U"1:2:3:4:5:6:7::8", true},
			{U"::1:2:3:4:5:6:7", true},
			{U"::1:2:3:4:5:6:7:8", false},
			{U"1:2:3:4:5:6:7:8::", false},
			{U":1::2", false},
			{U"1::2::3", false},
			{U"12345::", false},
			{U"1:", false},
			{U"1:::2", false},
			{U"FFFF:abcd::", true},
			{U"g::", false},
			{U"::ffff:1.2.3.4", true},
			{U"0:0:0:0:0:ffff:1.2.3.4", true},
			{U"::fffe:1.2.3.4", false},
			{U"1::ffff:1.2.3.4", false},
			{U"::ffff:1.2.3.256", false},
			{U"ffff::1.2.3.4", false},
			{U"", false},
			{U"1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16", false},
	};
	expect_validity(&String::is_valid_ip_address, "is_valid_ip_address", cases);
}

TEST(StringValidate, FileNames) {
	const ValidityCase cases[] = {
			{U"file.txt", true}, {U" file.txt", false}, {U"file.txt\n", false}, {U"a:b", false},
			{U"", false},		 {U"a\\b", false},		{U"100%", false},		{U"a|b", false},
			{U".", false},		 {U"..", false},		{U"...", true},			{U".hidden", true},
	};
	expect_validity(&String::is_valid_filename, "is_valid_filename", cases);
	const RepairCase repairs[] = {
			{U" a?b*c ", U"a_b_c"},
			{U"a:/\\?*\"|%<>b", U"a__________b"},
			{U"  ", U""},
	};
	expect_repairs(&String::validate_filename, "validate_filename", repairs);
}

} // namespace test_ustring_validate_local
