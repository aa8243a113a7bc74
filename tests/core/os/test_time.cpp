#include "core/os/time.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_time_local {

TEST(Time, DatetimeStringFromSystem) {
	struct Case {
		int64_t year;
		int month, day, hour, minute, second;
		bool use_space;
		const char *expected;
	};
	const Case cases[] = {
			{2026, 1, 2, 14, 3, 7, false, "2026-01-02T14:03:07"},
			{2026, 12, 31, 23, 59, 59, true, "2026-12-31 23:59:59"},
			{33, 1, 1, 0, 0, 0, false, "0033-01-01T00:00:00"},
			{-5, 3, 4, 5, 6, 7, false, "-005-03-04T05:06:07"},
			{12345, 1, 1, 0, 0, 0, false, "12345-01-01T00:00:00"},
	};
	CaptureOS os;
	Time time;
	EXPECT_EQ(Time::get_singleton(), &time);
	os.datetime_pinned = true;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.expected);
		os.pinned_datetime.year = c.year;
		os.pinned_datetime.month = c.month;
		os.pinned_datetime.day = c.day;
		os.pinned_datetime.hour = c.hour;
		os.pinned_datetime.minute = c.minute;
		os.pinned_datetime.second = c.second;
		EXPECT_EQ(time.get_datetime_string_from_system(false, c.use_space), String(c.expected));
	}
}

TEST(Time, DatetimeStringNeedsTheOS) {
	Time time;
	ErrorCapture capture(false);
	EXPECT_TRUE(time.get_datetime_string_from_system().is_empty());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Parameter \"os\" is null."});
}

} // namespace test_time_local
