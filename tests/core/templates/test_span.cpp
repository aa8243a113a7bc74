#include "core/templates/span.h"

#include <gtest/gtest.h>

namespace test_span_local {

TEST(Span, FindStartsAtTheGivenIndex) {
	const int values[] = {4, 5, 4};
	const Span<int> span(values);
	EXPECT_EQ(span.size(), 3u);
	EXPECT_EQ(span.find(4), 0);
	EXPECT_EQ(span.find(4, 1), 2);
	EXPECT_EQ(span.find(6), -1);
	EXPECT_EQ(span.find(4, 3), -1);
	EXPECT_EQ(span.find(4, UINT64_MAX), -1);
	EXPECT_EQ(Span<int>().find(4), -1);
}

TEST(SpanDeathTest, IndexPastTheEndIsFatal) {
	const int values[] = {1, 2};
	const Span<int> span(values, 2);
	EXPECT_EQ(span[1], 2);
	EXPECT_DEATH((void)span[2], "FATAL: Condition \"p_idx >= _len\" is true\\.");
}

} // namespace test_span_local
