#include "core/string/case_mapping.h"

#include "core/string/char_range.inc"
#include "core/string/ucaps.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace test_case_mapping_local {

template <int32_t N>
void expect_sorted_pairs(const CaseMapPair (&table)[N]) {
	for (int32_t i = 1; i < N; i++) {
		EXPECT_LT(table[i - 1].from, table[i].from) << "row " << i;
	}
}

// Sorted, disjoint and maximal: two neighbouring ranges never touch.
template <int32_t N>
void expect_maximal_ranges(const CharRange (&table)[N]) {
	for (int32_t i = 0; i < N; i++) {
		EXPECT_LE(table[i].first, table[i].last) << "row " << i;
		if (i > 0) {
			EXPECT_LT(table[i - 1].last + 1, table[i].first) << "row " << i;
		}
	}
}

template <int32_t N>
void expect_rows(const CharRange (&table)[N], std::initializer_list<CharRange> head,
				 std::initializer_list<CharRange> tail) {
	int32_t i = 0;
	for (const CharRange &row : head) {
		EXPECT_EQ(table[i].first, row.first) << "row " << i;
		EXPECT_EQ(table[i].last, row.last) << "row " << i;
		i++;
	}
	i = N - static_cast<int32_t>(tail.size());
	for (const CharRange &row : tail) {
		EXPECT_EQ(table[i].first, row.first) << "row " << i;
		EXPECT_EQ(table[i].last, row.last) << "row " << i;
		i++;
	}
}

TEST(CaseMappingTables, CountsAndOrder) {
	EXPECT_EQ(UPPER_CASE_PAIR_COUNT, 1505);
	EXPECT_EQ(LOWER_CASE_PAIR_COUNT, 1488);
	EXPECT_EQ(UPPER_CASE_LETTER_RANGE_COUNT, 660);
	EXPECT_EQ(LOWER_CASE_LETTER_RANGE_COUNT, 677);
	EXPECT_EQ(IDENTIFIER_START_RANGE_COUNT, 692);
	EXPECT_EQ(IDENTIFIER_CONTINUE_RANGE_COUNT, 806);
	expect_sorted_pairs(UPPER_CASE_PAIRS);
	expect_sorted_pairs(LOWER_CASE_PAIRS);
	expect_maximal_ranges(UPPER_CASE_LETTER_RANGES);
	expect_maximal_ranges(LOWER_CASE_LETTER_RANGES);
	expect_maximal_ranges(IDENTIFIER_START_RANGES);
	expect_maximal_ranges(IDENTIFIER_CONTINUE_RANGES);
}

TEST(CaseMappingTables, FirstAndLastPairs) {
	EXPECT_EQ(UPPER_CASE_PAIRS[0].from, 0x61);
	EXPECT_EQ(UPPER_CASE_PAIRS[0].to, 0x41);
	EXPECT_EQ(UPPER_CASE_PAIRS[UPPER_CASE_PAIR_COUNT - 1].from, 0x1E943);
	EXPECT_EQ(UPPER_CASE_PAIRS[UPPER_CASE_PAIR_COUNT - 1].to, 0x1E921);
	EXPECT_EQ(LOWER_CASE_PAIRS[0].from, 0x41);
	EXPECT_EQ(LOWER_CASE_PAIRS[0].to, 0x61);
	EXPECT_EQ(LOWER_CASE_PAIRS[LOWER_CASE_PAIR_COUNT - 1].from, 0x1E921);
	EXPECT_EQ(LOWER_CASE_PAIRS[LOWER_CASE_PAIR_COUNT - 1].to, 0x1E943);
}

TEST(CaseMappingTables, FirstAndLastRanges) {
	expect_rows(UPPER_CASE_LETTER_RANGES, {{0x41, 0x5A}, {0xC0, 0xD6}, {0xD8, 0xDE}}, {{0x1F170, 0x1F189}});
	expect_rows(LOWER_CASE_LETTER_RANGES,
				{{0x61, 0x7A}, {0xAA, 0xAA}, {0xB5, 0xB5}, {0xBA, 0xBA}, {0xDF, 0xF6}, {0xF8, 0xFF}},
				{{0x1E922, 0x1E943}});
	expect_rows(IDENTIFIER_START_RANGES,
				{{0x41, 0x5A},
				 {0x5F, 0x5F},
				 {0x61, 0x7A},
				 {0xAA, 0xAA},
				 {0xB5, 0xB5},
				 {0xBA, 0xBA},
				 {0xC0, 0xD6},
				 {0xD8, 0xF6},
				 {0xF8, 0x2C1}},
				{{0x2F800, 0x2FA1D}, {0x30000, 0x3134A}, {0x31350, 0x33479}});
	expect_rows(IDENTIFIER_CONTINUE_RANGES,
				{{0x30, 0x39},
				 {0x41, 0x5A},
				 {0x5F, 0x5F},
				 {0x61, 0x7A},
				 {0xAA, 0xAA},
				 {0xB5, 0xB5},
				 {0xB7, 0xB7},
				 {0xBA, 0xBA}},
				{{0x30000, 0x3134A}, {0x31350, 0x33479}, {0xE0100, 0xE01EF}});
}

struct CaseCase {
	char32_t from;
	char32_t upper;
	char32_t lower;
};

// Rows whose mapping is not the plain letter pairing, code points with no single-code-point mapping, letters new in
// Unicode 17.0, and code points outside the tables or above the signed 32-bit range.
static const CaseCase CASE_CASES[] = {
		{U'a', U'A', U'a'},
		{U'A', U'A', U'a'},
		{U'1', U'1', U'1'},
		{0x00B5, 0x039C, 0x00B5},
		{0x00DF, 0x00DF, 0x00DF},
		{0x00FF, 0x0178, 0x00FF},
		{0x0130, 0x0130, 0x0069},
		{0x0131, 0x0049, 0x0131},
		{0x0149, 0x0149, 0x0149},
		{0x017F, 0x0053, 0x017F},
		{0x01C4, 0x01C4, 0x01C6},
		{0x01C5, 0x01C4, 0x01C6},
		{0x01C6, 0x01C4, 0x01C6},
		{0x0345, 0x0399, 0x0345},
		{0x03F4, 0x03F4, 0x03B8},
		{0x10A0, 0x10A0, 0x2D00},
		{0x10D0, 0x1C90, 0x10D0},
		{0x13A0, 0x13A0, 0xAB70},
		{0x1E9B, 0x1E60, 0x1E9B},
		{0x1E9E, 0x1E9E, 0x00DF},
		{0x1F80, 0x1F88, 0x1F80},
		{0x1F88, 0x1F88, 0x1F80},
		{0x1FB3, 0x1FBC, 0x1FB3},
		{0x2126, 0x2126, 0x03C9},
		{0x212A, 0x212A, 0x006B},
		{0x212B, 0x212B, 0x00E5},
		{0xA7CE, 0xA7CE, 0xA7CF},
		{0xA7CF, 0xA7CE, 0xA7CF},
		{0xAB70, 0x13A0, 0xAB70},
		{0x16EA0, 0x16EA0, 0x16EBB},
		{0x16EBB, 0x16EA0, 0x16EBB},
		{0x1E921, 0x1E921, 0x1E943},
		{0x1E943, 0x1E921, 0x1E943},
		{0x10FFFF, 0x10FFFF, 0x10FFFF},
		{0x80000061, 0x80000061, 0x80000061},
		{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
};

TEST(CaseMapping, UpperAndLowerOfOneCodePoint) {
	for (const CaseCase &c : CASE_CASES) {
		EXPECT_EQ(char_to_upper(c.from), c.upper) << std::hex << "U+" << static_cast<uint32_t>(c.from);
		EXPECT_EQ(char_to_lower(c.from), c.lower) << std::hex << "U+" << static_cast<uint32_t>(c.from);
	}
}

TEST(CaseMapping, EveryTableRowIsFound) {
	for (const CaseMapPair &row : UPPER_CASE_PAIRS) {
		EXPECT_EQ(char_to_upper(static_cast<char32_t>(row.from)), static_cast<char32_t>(row.to));
	}
	for (const CaseMapPair &row : LOWER_CASE_PAIRS) {
		EXPECT_EQ(char_to_lower(static_cast<char32_t>(row.from)), static_cast<char32_t>(row.to));
	}
}

struct ClassCase {
	char32_t c;
	bool upper;
	bool lower;
	bool start;
	bool cont;
};

static const ClassCase CLASS_CASES[] = {
		{U'A', true, false, true, true},	   {U'z', false, true, true, true},
		{U'_', false, false, true, true},	   {U'0', false, false, false, true},
		{U'9', false, false, false, true},	   {U'-', false, false, false, false},
		{U' ', false, false, false, false},	   {0x00AA, false, true, true, true},
		{0x00B7, false, false, false, true},   {0x00BA, false, true, true, true},
		{0x00C9, true, false, true, true},	   {0x00D7, false, false, false, false},
		{0x00E9, false, true, true, true},	   {0x01C5, false, false, true, true},
		{0x02B0, false, true, true, true},	   {0x02B8, false, true, true, true},
		{0x0301, false, false, false, true},   {0x2160, true, false, true, true},
		{0x216F, true, false, true, true},	   {0x24B6, true, false, false, false},
		{0x24CF, true, false, false, false},   {0x24D0, false, true, false, false},
		{0x200C, false, false, false, true},   {0x200D, false, false, false, true},
		{0x309B, false, false, false, false},  {0x16EA0, true, false, true, true},
		{0x16EBB, false, true, true, true},	   {0x1F170, true, false, false, false},
		{0x1F189, true, false, false, false},  {0x33479, false, false, true, true},
		{0x3347A, false, false, false, false}, {0xE0100, false, false, false, true},
		{0xE01F0, false, false, false, false}, {0xFFFFFFFF, false, false, false, false},
};

TEST(CaseMapping, LetterAndIdentifierClasses) {
	for (const ClassCase &c : CLASS_CASES) {
		const uint32_t code = static_cast<uint32_t>(c.c);
		EXPECT_EQ(is_unicode_upper_case(c.c), c.upper) << std::hex << "U+" << code;
		EXPECT_EQ(is_unicode_lower_case(c.c), c.lower) << std::hex << "U+" << code;
		EXPECT_EQ(is_unicode_identifier_start(c.c), c.start) << std::hex << "U+" << code;
		EXPECT_EQ(is_unicode_identifier_continue(c.c), c.cont) << std::hex << "U+" << code;
	}
}

// Both ends of every range are members and the code points just outside are not.
TEST(CaseMapping, RangeEdges) {
	using Test = bool (*)(char32_t);
	struct Table {
		const CharRange *ranges;
		int32_t count;
		Test test;
	};
	const Table tables[] = {
			{UPPER_CASE_LETTER_RANGES, UPPER_CASE_LETTER_RANGE_COUNT, is_unicode_upper_case},
			{LOWER_CASE_LETTER_RANGES, LOWER_CASE_LETTER_RANGE_COUNT, is_unicode_lower_case},
			{IDENTIFIER_START_RANGES, IDENTIFIER_START_RANGE_COUNT, is_unicode_identifier_start},
			{IDENTIFIER_CONTINUE_RANGES, IDENTIFIER_CONTINUE_RANGE_COUNT, is_unicode_identifier_continue},
	};
	for (const Table &table : tables) {
		for (int32_t i = 0; i < table.count; i++) {
			const CharRange &range = table.ranges[i];
			EXPECT_TRUE(table.test(range.first)) << std::hex << range.first;
			EXPECT_TRUE(table.test(range.last)) << std::hex << range.last;
			EXPECT_FALSE(table.test(range.first - 1)) << std::hex << range.first - 1;
			EXPECT_FALSE(table.test(range.last + 1)) << std::hex << range.last + 1;
		}
	}
}

} // namespace test_case_mapping_local
