#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <functional>

namespace test_ustring_search_local {

struct IntCase {
	const char *name;
	std::function<int()> run;
	int expected;
};

void expect_cases(const std::vector<IntCase> &p_cases) {
	for (const IntCase &test : p_cases) {
		EXPECT_EQ(test.run(), test.expected) << test.name;
	}
}

TEST(StringSearch, FindAndRfindPositions) {
	const String text = "abcabc";
	expect_cases({
			{"find", [&] { return text.find("bc"); }, 1},
			{"find from", [&] { return text.find("bc", 2); }, 4},
			{"find from -1 is the last start", [&] { return text.find("bc", -1); }, 4},
			{"find from -5", [&] { return text.find("bc", -5); }, 1},
			{"find from -6", [&] { return text.find("bc", -6); }, -1},
			{"find from past last start", [&] { return text.find("bc", 5); }, -1},
			{"find empty", [&] { return text.find(""); }, -1},
			{"find empty in empty", [&] { return String().find(""); }, -1},
			{"find longer", [&] { return String("ab").find("abc"); }, -1},
			{"find one code point", [&] { return text.find("c", 3); }, 5},
			{"find missing", [&] { return text.find("cb"); }, -1},
			{"findn", [&] { return text.findn("BCA"); }, 1},
			{"findn non-ascii", [&] { return String(U"x\u00C0b").findn(String(U"\u00E0B")); }, 1},
			{"find is case-sensitive", [&] { return text.find("BC"); }, -1},
			{"find_latin1", [&] { return text.find_latin1("ca"); }, 2},
			{"find_latin1 one byte", [&] { return text.find_latin1("c", -1); }, 5},
			{"find_latin1 high byte", [&] { return String(U"a\u00E9").find_latin1("\xE9"); }, 1},
			{"find_latin1 null", [&] { return text.find_latin1(nullptr); }, -1},
			{"find_latin1 empty", [&] { return text.find_latin1(""); }, -1},
			{"rfind from -1", [&] { return text.rfind("bc"); }, 4},
			{"rfind from 3", [&] { return text.rfind("bc", 3); }, 1},
			{"rfind from 0", [&] { return text.rfind("ab", 0); }, 0},
			{"rfind past last start", [&] { return text.rfind("bc", 5); }, -1},
			{"rfind one code point", [&] { return text.rfind("a", 2); }, 0},
			{"rfind empty", [&] { return text.rfind(""); }, -1},
			{"rfindn", [&] { return text.rfindn("AB"); }, 3},
			{"rfind_char", [&] { return text.rfind_char('a'); }, 3},
			{"rfind_char from", [&] { return text.rfind_char('c', 4); }, 2},
			{"rfind_char from -1 is the last", [&] { return text.rfind_char('c', -1); }, 5},
			{"rfind_char past end", [&] { return text.rfind_char('a', 6); }, -1},
			{"rfind_char on empty", [&] { return String().rfind_char('a'); }, -1},
			{"find_char from -1 sees only the last", [&] { return text.find_char('b', -1); }, -1},
	});
}

TEST(StringSearch, FindFirstOfKeys) {
	const String text = "a=1;b:2";
	const Vector<String> keys = {":", ";", "="};
	int key = -1;
	EXPECT_EQ(text.find_first_of_keys(keys, 0, &key), 1);
	EXPECT_EQ(key, 2);
	EXPECT_EQ(text.find_first_of_keys(keys, 2, &key), 3);
	EXPECT_EQ(key, 1);
	EXPECT_EQ(text.find_first_of_keys(keys, 6), -1);
	EXPECT_EQ(text.find_first_of_keys(keys, -1), -1);
	EXPECT_EQ(text.find_first_of_keys(Vector<String>()), -1);
	EXPECT_EQ(String().find_first_of_keys(keys), -1);
	// Keys are tried in order at each position; an empty key matches at once.
	EXPECT_EQ(String("abc").find_first_of_keys({"bc", "b"}, 0, &key), 1);
	EXPECT_EQ(key, 0);
	EXPECT_EQ(String("abc").find_first_of_keys({"x", ""}, 2, &key), 2);
	EXPECT_EQ(key, 1);
	EXPECT_EQ(String("abc").find_first_of_keys({"cd"}), -1);
}

TEST(StringSearch, CountNonOverlappingOccurrences) {
	const String text = "aaaa";
	expect_cases({
			{"whole", [&] { return text.count("aa"); }, 2},
			{"from 1 to end", [&] { return text.count("aa", 1, 0); }, 1},
			{"range", [&] { return text.count("a", 1, 3); }, 2},
			{"to past end clamps", [&] { return text.count("a", 2, 99); }, 2},
			{"negative from", [&] { return text.count("a", -1); }, 0},
			{"negative to", [&] { return text.count("a", 0, -1); }, 0},
			{"from after to", [&] { return text.count("a", 3, 2); }, 0},
			{"from past end", [&] { return text.count("a", 9); }, 0},
			{"empty what", [&] { return text.count(""); }, 0},
			{"what longer", [&] { return String("a").count("aa"); }, 0},
			{"case-sensitive", [&] { return String("aAa").count("a"); }, 2},
			{"countn", [&] { return String("aAa").countn("A"); }, 3},
	});
}

TEST(StringSearch, PrefixesAndSuffixes) {
	const String text = "hello";
	EXPECT_TRUE(text.begins_with("he"));
	EXPECT_TRUE(text.begins_with(""));
	EXPECT_FALSE(text.begins_with("hello!"));
	EXPECT_FALSE(text.begins_with("hE"));
	EXPECT_TRUE(text.ends_with("llo"));
	EXPECT_TRUE(text.ends_with(""));
	EXPECT_FALSE(text.ends_with("xhello"));
	EXPECT_TRUE(text.begins_with_latin1("hel"));
	EXPECT_FALSE(text.begins_with_latin1("help"));
	EXPECT_FALSE(text.begins_with_latin1("hello!"));
	EXPECT_TRUE(text.begins_with_latin1(""));
	EXPECT_FALSE(text.begins_with_latin1(nullptr));
	EXPECT_TRUE(String().begins_with_latin1(""));
	EXPECT_FALSE(String().begins_with_latin1("a"));
	EXPECT_FALSE(String().begins_with_latin1(nullptr));
	EXPECT_TRUE(String(U"\u00E9t\u00E9").begins_with_latin1("\xE9t"));
	EXPECT_TRUE(text.ends_with_latin1("lo"));
	EXPECT_TRUE(text.ends_with_latin1(""));
	EXPECT_FALSE(text.ends_with_latin1("hello!"));
	EXPECT_FALSE(text.ends_with_latin1("xo"));
	EXPECT_FALSE(text.ends_with_latin1(nullptr));
}

TEST(StringSearch, Subsequences) {
	EXPECT_TRUE(String("ace").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("aec").is_subsequence_of("abcde"));
	EXPECT_TRUE(String("").is_subsequence_of(""));
	EXPECT_TRUE(String("").is_subsequence_of("x"));
	EXPECT_FALSE(String("abcdef").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("ACE").is_subsequence_of("abcde"));
	EXPECT_TRUE(String("ACE").is_subsequence_ofn("abcde"));
	EXPECT_FALSE(String("aa").is_subsequence_ofn("Ab"));
}

struct MatchCase {
	const char *text;
	const char *pattern;
	bool match;
	bool matchn;
};

TEST(StringSearch, WildcardMatch) {
	const MatchCase cases[] = {
			{"abc", "a*", true, true},
			{"abc", "*", true, true},
			{"abc", "a?c", true, true},
			{"a.c", "a?c", false, false},
			{"a.c", "a*c", true, true},
			{".", "?", false, false},
			{"abc", "A*", false, true},
			{"abc", "*b", false, false},
			{"abc", "*b*", true, true},
			{"abcbd", "*b?", true, true},
			{"abc", "abcd", false, false},
			{"abc", "ab", false, false},
			{"abc", "**c", true, true},
			{"mississippi", "m*iss*p?i", true, true},
			{"mississippi", "m*iss*x*", false, false},
			{"", "*", false, false},
			{"abc", "", false, false},
	};
	for (const MatchCase &test : cases) {
		EXPECT_EQ(String(test.text).match(test.pattern), test.match) << test.text << " ~ " << test.pattern;
		EXPECT_EQ(String(test.text).matchn(test.pattern), test.matchn) << test.text << " ~ " << test.pattern;
	}
}

TEST(StringSearch, WildcardMatchOfManyStarsNeedsNoDeepRecursion) {
	// A recursive matcher would nest once per code point and retry every star
	// split: far too deep and too slow for these sizes.
	const String text = String("a").repeat(200000);
	const String stars = String("*a").repeat(2000);
	EXPECT_TRUE(text.match(stars));
	EXPECT_FALSE(text.match(stars + "b"));
	EXPECT_TRUE(text.matchn(String("*A").repeat(2000) + "*"));
}

TEST(StringSearch, SimilarityAndBigrams) {
	EXPECT_FLOAT_EQ(String("ab").similarity("ab"), 1.0f);
	EXPECT_FLOAT_EQ(String().similarity(""), 1.0f);
	EXPECT_FLOAT_EQ(String("a").similarity("ab"), 0.0f);
	EXPECT_FLOAT_EQ(String("ab").similarity(""), 0.0f);
	EXPECT_FLOAT_EQ(String("abcd").similarity("abdc"), 2.0f / 6.0f);
	EXPECT_FLOAT_EQ(String("xy").similarity("ab"), 0.0f);
	// One bigram of the other text may count for several of ours.
	EXPECT_FLOAT_EQ(String("aaa").similarity("aab"), 4.0f / 4.0f);

	const Vector<String> expected = {"ab", "bc", "cd"};
	EXPECT_EQ(String("abcd").bigrams(), expected);
	EXPECT_TRUE(String("a").bigrams().is_empty());
	EXPECT_TRUE(String().bigrams().is_empty());
}

TEST(StringSearch, ShapeTests) {
	EXPECT_TRUE(String("\"a\"").has_enclosing_quotes());
	EXPECT_TRUE(String("'a'").has_enclosing_quotes());
	EXPECT_TRUE(String("\"").has_enclosing_quotes());
	EXPECT_FALSE(String("'a\"").has_enclosing_quotes());
	EXPECT_FALSE(String("a").has_enclosing_quotes());
	EXPECT_FALSE(String().has_enclosing_quotes());
	EXPECT_TRUE(String("//host/share").has_share_prefix());
	EXPECT_TRUE(String("\\\\host\\share").has_share_prefix());
	EXPECT_FALSE(String("/\\host").has_share_prefix());
	EXPECT_FALSE(String("/").has_share_prefix());
}

} // namespace test_ustring_search_local
