#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_ustring_split_local {

std::vector<std::string> texts(const Vector<String> &p_parts) {
	std::vector<std::string> result;
	for (const String &part : p_parts) {
		result.push_back(part.utf8().get_data());
	}
	return result;
}

template <typename T>
std::vector<T> values(const Vector<T> &p_values) {
	return std::vector<T>(p_values.begin(), p_values.end());
}

using Parts = std::vector<std::string>;

TEST(StringSplit, SlicesBySeparator) {
	const String abc = "a,b,c";
	EXPECT_EQ(abc.get_slice_count(","), 3);
	EXPECT_EQ(abc.get_slice_count(String(",")), 3);
	EXPECT_EQ(String("a,,").get_slice_count(","), 3);
	EXPECT_EQ(String("abab").get_slice_count("ab"), 3);
	EXPECT_EQ(String("abc").get_slice_count(","), 1);
	EXPECT_EQ(String().get_slice_count(","), 0);
	EXPECT_EQ(abc.get_slice_count(""), 0);
	EXPECT_EQ(abc.get_slice_count(static_cast<const char *>(nullptr)), 0);

	EXPECT_EQ(abc.get_slice(",", 0), "a");
	EXPECT_EQ(abc.get_slice(String(","), 1), "b");
	EXPECT_EQ(abc.get_slice(",", 2), "c");
	EXPECT_EQ(abc.get_slice(",", 3), "");
	EXPECT_EQ(abc.get_slice(",", -1), "");
	EXPECT_EQ(String("a::b").get_slice("::", 1), "b");
	EXPECT_EQ(String("abc").get_slice(",", 0), "abc");
	EXPECT_EQ(String("abc").get_slice(",", 5), "abc");
	EXPECT_EQ(abc.get_slice("", 0), "");
	EXPECT_EQ(String().get_slice(",", 0), "");

	EXPECT_EQ(abc.get_slicec(',', 0), "a");
	EXPECT_EQ(abc.get_slicec(',', 2), "c");
	EXPECT_EQ(abc.get_slicec(',', 3), "");
	EXPECT_EQ(abc.get_slicec(',', -1), "");
	EXPECT_EQ(String(",x").get_slicec(',', 0), "");
	EXPECT_EQ(String("abc").get_slicec(',', 0), "abc");
	EXPECT_EQ(String("abc").get_slicec(',', 5), "");
	EXPECT_EQ(String("abc").get_slicec(0, 0), "abc");
	EXPECT_EQ(String().get_slicec(',', 0), "");
}

struct SplitCase {
	const char *text;
	const char *separator;
	bool allow_empty;
	int maxsplit;
	Parts split;
	Parts rsplit;
};

TEST(StringSplit, SplitAndRsplit) {
	const SplitCase cases[] = {
			{"a,b,c", ",", true, 0, {"a", "b", "c"}, {"a", "b", "c"}},
			{"a,,b", ",", true, 0, {"a", "", "b"}, {"a", "", "b"}},
			{"a,,b", ",", false, 0, {"a", "b"}, {"a", "b"}},
			{"a,b,c", ",", true, 1, {"a", "b,c"}, {"a,b", "c"}},
			{"a,b,c", ",", true, -3, {"a", "b", "c"}, {"a", "b", "c"}},
			{"a,b,c", ",", true, 5, {"a", "b", "c"}, {"a", "b", "c"}},
			{",,a,b", ",", false, 1, {"a", "b"}, {",,a", "b"}},
			{"abc", "", true, 0, {"a", "b", "c"}, {"a", "b", "c"}},
			{"abc", "", true, 1, {"a", "bc"}, {"ab", "c"}},
			{"", ",", true, 0, {""}, {""}},
			{"", ",", false, 0, {}, {}},
			{"", "", false, 0, {}, {""}},
			{",a,", ",", true, 0, {"", "a", ""}, {"", "a", ""}},
			{",a,", ",", false, 0, {"a"}, {"a"}},
			{"a::b::c", "::", true, 0, {"a", "b", "c"}, {"a", "b", "c"}},
			{"abc", "x", false, 0, {"abc"}, {"abc"}},
	};
	for (const SplitCase &test : cases) {
		SCOPED_TRACE(std::string(test.text) + " / " + test.separator + " / " + std::to_string(test.maxsplit) +
					 (test.allow_empty ? " allow" : " skip"));
		const String text = test.text;
		const String separator = test.separator;
		EXPECT_EQ(texts(text.split(separator, test.allow_empty, test.maxsplit)), test.split);
		EXPECT_EQ(texts(text.split(test.separator, test.allow_empty, test.maxsplit)), test.split);
		EXPECT_EQ(texts(text.rsplit(separator, test.allow_empty, test.maxsplit)), test.rsplit);
	}
	EXPECT_EQ(texts(String("abc").split()), (Parts{"a", "b", "c"}));
	EXPECT_EQ(texts(String("abc").rsplit()), (Parts{"a", "b", "c"}));
}

TEST(StringSplit, ByteStringRsplitSplitsOnceFromTheEnd) {
	EXPECT_EQ(texts(String("a.b.c").rsplit(".", true)), (Parts{"a.b", "c"}));
	EXPECT_EQ(texts(String("abc").rsplit(".", true)), (Parts{"abc"}));
	EXPECT_EQ(texts(String("a.").rsplit(".", false)), (Parts{"a"}));
	EXPECT_EQ(texts(String("a.").rsplit(".", true)), (Parts{"a", ""}));
}

TEST(StringSplit, SplitWhitespace) {
	EXPECT_EQ(texts(String("cmd  one two ").split_whitespace(1)), (Parts{"cmd", "one two "}));
	EXPECT_EQ(texts(String("\t a\x01"
						   "b\n c ")
							.split_whitespace()),
			  (Parts{"a", "b", "c"}));
	EXPECT_EQ(texts(String("one").split_whitespace(1)), (Parts{"one"}));
	EXPECT_EQ(texts(String("a b").split_whitespace(1)), (Parts{"a", "b"}));
	EXPECT_EQ(texts(String("a b c").split_whitespace(2)), (Parts{"a", "b", "c"}));
	EXPECT_EQ(texts(String("   ").split_whitespace()), Parts{});
	EXPECT_EQ(texts(String().split_whitespace(1)), Parts{});
}

TEST(StringSplit, NumericSplits) {
	EXPECT_EQ(values(String("1.5,,2e3").split_floats(",", false)), (std::vector<double>{1.5, 2000.0}));
	EXPECT_EQ(values(String("1.5,,2e3").split_floats(",")), (std::vector<double>{1.5, 0.0, 2000.0}));
	EXPECT_EQ(values(String("1,x").split_floats(",")), (std::vector<double>{1.0, 0.0}));
	EXPECT_EQ(values(String("1 2").split_floats("")), (std::vector<double>{1.0}));
	EXPECT_EQ(values(String().split_floats(",")), std::vector<double>{});
	// Each part ends at its separator, even where the number could read on.
	EXPECT_EQ(values(String("1e2e3").split_floats("e2")), (std::vector<double>{1.0, 0.0}));
	EXPECT_EQ(values(String("12").split_floats("2")), (std::vector<double>{1.0, 0.0}));

	const Vector<String> separators = {",", ";;"};
	EXPECT_EQ(values(String("1.5;;2,0.25").split_floats_multi(separators)), (std::vector<float>{1.5f, 2.0f, 0.25f}));
	EXPECT_EQ(values(String("1,,2").split_floats_multi(separators)), (std::vector<float>{1.0f, 0.0f, 2.0f}));
	EXPECT_EQ(values(String("1,,2").split_floats_multi(separators, false)), (std::vector<float>{1.0f, 2.0f}));
	EXPECT_EQ(values(String("0.1").split_floats_multi(separators)), (std::vector<float>{0.1f}));
	EXPECT_EQ(values(String().split_floats_multi(separators)), std::vector<float>{});

	EXPECT_EQ(values(String("1,-2,,x3").split_integers(",")), (std::vector<int32_t>{1, -2, 0, 3}));
	EXPECT_EQ(values(String("1,-2,,x3").split_integers(",", false)), (std::vector<int32_t>{1, -2, 3}));
	// Values past 32 bits keep their low 32 bits.
	EXPECT_EQ(values(String("4294967297,2147483648").split_integers(",")), (std::vector<int32_t>{1, INT32_MIN}));
	EXPECT_EQ(values(String().split_integers(",")), std::vector<int32_t>{});
}

TEST(StringSplit, SplitFloatsMultiIgnoresEmptySeparators) {
	// An empty separator would match at the same position forever.
	const Vector<String> separators = {"", ","};
	EXPECT_EQ(values(String("1,2").split_floats_multi(separators)), (std::vector<float>{1.0f, 2.0f}));
	EXPECT_EQ(values(String("1,2").split_floats_multi({""})), (std::vector<float>{1.0f}));
}

TEST(StringSplit, Join) {
	const String separator = ", ";
	EXPECT_EQ(separator.join({"a", "b", "c"}), "a, b, c");
	EXPECT_EQ(separator.join({}), "");
	EXPECT_EQ(separator.join({""}), "");
	EXPECT_EQ(separator.join({"", ""}), ", ");
	EXPECT_EQ(String().join({"a", "", "b"}), "ab");
	EXPECT_EQ(String().join({"", ""}), "");
	EXPECT_EQ(String("-").join({String(U"\U0001F600"), "x"}), String(U"\U0001F600-x"));
	const Vector<String> one = {"alone"};
	EXPECT_EQ(separator.join(one).ptr(), one[0].ptr());

	const Vector<String> two = {"a", "b"};
	ErrorCapture capture;
	AllocationFailureScope failure;
	EXPECT_EQ(separator.join(two), "");
	EXPECT_FALSE(capture.get_errors().empty());
}

} // namespace test_ustring_split_local
