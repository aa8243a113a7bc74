#include "platform/windows/windows_entry.h"

#include "platform/windows/host/winhost.h"

#include <gtest/gtest.h>

namespace test_windows_entry_local {

TEST(WindowsEntryTest, EitherSourceOfTheFeatureBitSuffices) {
	EXPECT_TRUE(windows_sse42_supported(1u << 20, false));
	EXPECT_TRUE(windows_sse42_supported(0, true));
	EXPECT_FALSE(windows_sse42_supported(~(1u << 20), false));
}

TEST(WindowsEntryTest, ThisProcessorPassesWithoutAMessage) {
	winhost::clear_calls();
	EXPECT_TRUE(windows_entry_check());
	EXPECT_TRUE(winhost::calls().empty());
}

} // namespace test_windows_entry_local
