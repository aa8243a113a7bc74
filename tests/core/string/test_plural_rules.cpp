#include "core/string/plural_rules.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_plural_rules_local {

struct PluralRulesDeleter {
	void operator()(PluralRules *p_rules) const { memdelete(p_rules); }
};
using PluralRulesPtr = std::unique_ptr<PluralRules, PluralRulesDeleter>;

PluralRulesPtr parse_rules(const char *p_text) {
	return PluralRulesPtr(PluralRules::parse(p_text));
}

TEST(PluralRules, IndicesOfWellFormedRules) {
	struct Case {
		const char *rule;
		int nplurals;
		std::vector<std::pair<int, int>> counts;
	};
	const Case cases[] = {
			{"nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
			{"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {5, 1}}},
			{"Plural-Forms: nplurals=2; plural=(n != 1);", 2, {{1, 0}, {2, 1}}},
			{"nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;", 3, {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}}},
			{"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
			 3,
			 {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {25, 2}}},
			{"nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 && n%100<=99 "
			 "? "
			 "4 : 5);",
			 6,
			 {{0, 0}, {1, 1}, {2, 2}, {105, 3}, {111, 4}, {100, 5}}},
			{"nplurals=2; plural=((n)?7:3);", 2, {{0, 3}, {9, 7}}},
			// An index beyond the declared forms is returned unchanged.
			{"nplurals=2; plural=5;", 2, {{1, 5}}},
	};
	for (const Case &c : cases) {
		const PluralRulesPtr rules = parse_rules(c.rule);
		ASSERT_NE(rules, nullptr) << c.rule;
		EXPECT_EQ(rules->get_nplurals(), c.nplurals) << c.rule;
		for (const auto &[n, index] : c.counts) {
			EXPECT_EQ(rules->evaluate(n), index) << c.rule << " n=" << n;
		}
	}
}

TEST(PluralRules, MissingFinalSemicolonWarnsAndParses) {
	ErrorCapture capture;
	const PluralRulesPtr rules = parse_rules("nplurals=2; plural=(n != 1)");
	ASSERT_NE(rules, nullptr);
	EXPECT_EQ(rules->get_rule_text(), String("(n != 1)"));
	EXPECT_EQ(rules->evaluate(3), 1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(errors[0].shown(), "Invalid plural rules format. Missing semicolon at the end of `plural` expression. "
								 "Assuming ends at the end of the string.");
}

TEST(PluralRules, MalformedRulesAreRefused) {
	struct Case {
		const char *rule;
		const char *message;
	};
	const Case cases[] = {
			{"", "Invalid plural rules format. Missing equal sign for `nplurals`."},
			{"nplurals=2 plural=0", "Invalid plural rules format. Missing semicolon for `nplurals`."},
			{"nplurals=x; plural=0;", "Invalid plural rules format. `nplurals` should be an integer."},
			{"nplurals=0; plural=0;", "Invalid plural rules format. `nplurals` should be at least 1."},
			{"nplurals=2; plural", "Invalid plural rules format. Missing equal sign for `plural`."},
			{"nplurals=2; plural=;", "Invalid plural rules format. `plural` expression is empty."},
			// A "?" without its ":" has no tree.
			{"nplurals=2; plural=n ? 1;", "Invalid plural rules format. Missing ':' for '?' in \"n ? 1\"."},
			{"nplurals=2; plural=n : 1 ? 0;", "Invalid plural rules format. Missing ':' for '?' in \"n : 1 ? 0\"."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(parse_rules(c.rule), nullptr) << c.rule;
		const std::vector<std::string> shown = capture.get_shown_errors();
		ASSERT_FALSE(shown.empty()) << c.rule;
		EXPECT_EQ(shown.back(), c.message) << c.rule;
	}
}

TEST(PluralRules, DeepConditionalChainsAreRefused) {
	String rule = "nplurals=2; plural=";
	for (int i = 0; i < 200; i++) {
		rule += "n==1 ? 0 : ";
	}
	rule += "1;";
	ErrorCapture capture;
	EXPECT_EQ(PluralRules::parse(rule), nullptr);
	EXPECT_FALSE(capture.get_errors().empty());
}

TEST(PluralRules, UnparsableExpressionReportsOncePerCount) {
	ErrorCapture capture;
	const PluralRulesPtr rules = parse_rules("nplurals=2; plural=n +* 1;");
	ASSERT_NE(rules, nullptr);
	EXPECT_EQ(rules->evaluate(3), 0);
	const size_t reports = capture.get_errors().size();
	EXPECT_GT(reports, 0u);
	EXPECT_EQ(rules->evaluate(3), 0);
	EXPECT_EQ(capture.get_errors().size(), reports);
	const std::string first = capture.get_errors()[0].shown();
	EXPECT_EQ(first.rfind("Cannot parse expression \"n +* 1\". Error: ", 0), 0u) << first;
}

TEST(PluralRules, CacheKeepsTheMostRecentCounts) {
	// Counts 0..64 fill the cache past its 64 pairs; a failing expression reports
	// on every fresh evaluation, which shows whether a count was cached.
	ErrorCapture capture;
	const PluralRulesPtr rules = parse_rules("nplurals=2; plural=n +* 1;");
	ASSERT_NE(rules, nullptr);
	for (int n = 0; n < 64; n++) {
		rules->evaluate(n);
	}
	rules->evaluate(1);
	rules->evaluate(64);
	capture.clear();
	rules->evaluate(1);
	EXPECT_TRUE(capture.get_errors().empty());
	rules->evaluate(0);
	EXPECT_FALSE(capture.get_errors().empty());
}

} // namespace test_plural_rules_local
