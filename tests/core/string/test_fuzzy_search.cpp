#include "core/string/fuzzy_search.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_fuzzy_search_local {

struct Ranked {
	std::string target;
	int score;
	bool operator==(const Ranked &p_other) const { return target == p_other.target && score == p_other.score; }
};

void PrintTo(const Ranked &p_ranked, std::ostream *p_stream) {
	*p_stream << p_ranked.target << ":" << p_ranked.score;
}

std::vector<Ranked> search(const char *p_query, const std::vector<const char *> &p_targets, bool p_subsequences,
						   int p_max_misses, int p_max_results = 100) {
	FuzzySearch searcher;
	searcher.allow_subsequences = p_subsequences;
	searcher.max_misses = p_max_misses;
	searcher.max_results = p_max_results;
	searcher.set_query(p_query);
	Vector<String> targets;
	for (const char *target : p_targets) {
		targets.push_back(target);
	}
	Vector<FuzzySearchResult> results;
	searcher.match_targets(targets, results);
	std::vector<Ranked> ranked;
	for (const FuzzySearchResult &result : results) {
		ranked.push_back({result.target.utf8().get_data(), result.score});
	}
	return ranked;
}

TEST(FuzzySearch, Scores) {
	struct Case {
		const char *query;
		std::vector<const char *> targets;
		bool subsequences;
		int max_misses;
		std::vector<Ranked> expected;
	};
	const Case cases[] = {
			{"foo", {"foo"}, false, 0, {{"foo", 123}}},
			{"bar", {"foobar"}, false, 0, {{"foobar", 123}}},
			{"Bar", {"FooBar"}, false, 0, {{"FooBar", 120}}},
			{"foo", {"fo", "xfoo", "foo"}, false, 0, {{"foo", 123}, {"xfoo", 123}}},
			{"   ", {"bb", "a", "ab"}, false, 0, {{"a", 1}, {"ab", 1}, {"bb", 1}}},
			{"fbr", {"foobar"}, true, 0, {{"foobar", (2 + 4) + 2 + (2 + 4) + 1}}},
			{"fxr", {"foobar"}, true, 0, {}},
			// Matches with one miss, but a lone negative score is cut.
			{"fxr", {"foobar"}, true, 1, {}},
			{"ax bz", {"axe bye"}, true, 1, {{"axe bye", 0 + 8 + 4 + 100 - 20 + 2 + 1}}},
			{"az bz", {"axe bye"}, true, 1, {}},
			{"ab ab", {"ab", "ab ab"}, false, 0, {{"ab ab", 2 * (8 + 4 + 100) + 1}}},
			{"foo bar", {"foobar"}, false, 0, {{"foobar", 245}}},
			{"bar foo", {"foobar"}, false, 0, {{"foobar", 244}}},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(search(c.query, c.targets, c.subsequences, c.max_misses), c.expected) << c.query;
	}
}

TEST(FuzzySearch, LastPathComponentCountsDouble) {
	const std::vector<Ranked> ranked = search("b", {"b/a", "a/b"}, false, 0);
	ASSERT_EQ(ranked.size(), 2u);
	EXPECT_EQ(ranked[0].target, "a/b");
	EXPECT_GT(ranked[0].score, ranked[1].score);
}

TEST(FuzzySearch, CutAndLimit) {
	FuzzySearch searcher;
	const auto scored = [](std::vector<int> p_scores) {
		Vector<FuzzySearchResult> results;
		for (const int score : p_scores) {
			FuzzySearchResult result;
			result.score = score;
			result.target = itos(score);
			results.push_back(result);
		}
		return results;
	};
	struct Case {
		std::vector<int> scores;
		int max_results;
		std::vector<int> kept;
	};
	const Case cases[] = {
			{{200, 10}, 10, {200}}, {{12, 10}, 10, {12}},		 {{0}, 10, {0}},
			{{-10}, 10, {}},		{{50, 40, 60}, 2, {60, 50}}, {{50, 40}, 0, {}},
	};
	for (const Case &c : cases) {
		searcher.max_results = c.max_results;
		Vector<FuzzySearchResult> results = scored(c.scores);
		searcher.filter_and_sort(results);
		std::vector<int> kept;
		for (const FuzzySearchResult &result : results) {
			kept.push_back(result.score);
		}
		EXPECT_EQ(kept, c.kept);
	}
}

TEST(FuzzySearch, SubsequenceRuns) {
	FuzzySearch searcher;
	searcher.allow_subsequences = true;
	searcher.max_misses = 0;
	searcher.set_query("fbr");
	FuzzySearchResult result;
	ASSERT_TRUE(searcher.match_target("foobar", result));
	ASSERT_EQ(result.token_matches.size(), 1);
	const Vector<Vector2i> &runs = result.token_matches[0].runs;
	ASSERT_EQ(runs.size(), 3);
	EXPECT_EQ(runs[0], Vector2i(0, 1));
	EXPECT_EQ(runs[1], Vector2i(3, 1));
	EXPECT_EQ(runs[2], Vector2i(5, 1));

	searcher.max_misses = 1;
	searcher.set_query("fxr");
	FuzzySearchResult missing;
	ASSERT_TRUE(searcher.match_target("foobar", missing));
	EXPECT_EQ(missing.score, -20 + (2 + 4) + (2 + 4) + 1);
	EXPECT_EQ(missing.remaining_misses, 0);
}

} // namespace test_fuzzy_search_local
