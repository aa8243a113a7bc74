#include "core/object/script_language.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_script_language_local {

ScriptLanguage::CodeCompletionOption option_matching(const char *p_display,
													 std::initializer_list<Pair<int32_t, int32_t>> p_runs) {
	ScriptLanguage::CodeCompletionOption option;
	option.display = p_display;
	option.location = ScriptLanguage::LOCATION_LOCAL;
	for (const Pair<int32_t, int32_t> &run : p_runs) {
		option.matches.push_back(run);
	}
	return option;
}

TEST(ScriptLanguage, CompletionCharacteristicsRankHowTheRunsMatchedTheTypedText) {
	struct Case {
		const char *display;
		std::initializer_list<Pair<int32_t, int32_t>> runs;
		const char *typed;
		const char *expected;
	};
	const Case cases[] = {
			{"ab", {{0, 2}}, "", "[0]"},
			{"AB", {{0, 2}}, "ab", "[1, 0, 2, 0, 0]"},
			{"xx ab", {{3, 2}}, "ab", "[1, 1, 0, 0, 3]"},
			{"a_b", {{0, 1}, {2, 1}}, "ab", "[2, 0, 0, 0, 0]"},
	};
	for (const Case &c : cases) {
		ScriptLanguage::CodeCompletionOption option = option_matching(c.display, c.runs);
		EXPECT_EQ(Variant(option.get_option_characteristics(c.typed)).stringify(), String(c.expected)) << c.display;
		EXPECT_FALSE(option.characteristics_outdated);
	}
}

TEST(ScriptLanguage, CachedCharacteristicsWarnWhileOutdatedAndCopiesShareUntilCleared) {
	ScriptLanguage::CodeCompletionOption option = option_matching("ab", {{0, 2}});
	{
		ErrorCapture capture;
		EXPECT_TRUE(option.get_option_cached_characteristics().is_empty());
		option.get_option_cached_characteristics();
		ASSERT_EQ(capture.get_errors().size(), 2u);
		EXPECT_EQ(capture.get_errors()[0].error, "Characteristics are not up to date.");
		EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	}
	option.get_option_characteristics("ab");
	ScriptLanguage::CodeCompletionOption copy = option;
	EXPECT_EQ(copy.get_option_cached_characteristics().size(), 5);
	copy.clear_characteristics();
	EXPECT_TRUE(copy.get_option_cached_characteristics().is_empty());
	EXPECT_EQ(option.get_option_cached_characteristics().size(), 5);
}

} // namespace test_script_language_local
