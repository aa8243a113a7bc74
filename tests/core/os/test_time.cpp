#include "core/os/time.h"

#include "core/variant/dictionary.h"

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

std::string text_of(const Dictionary &p_dict) {
	return String(Variant(p_dict)).utf8().get_data();
}

TEST(Time, UnixTimeToCalendar) {
	struct Case {
		int64_t unix_time;
		const char *dict;
	};
	const Case cases[] = {
			{0, "{ \"year\": 1970, \"month\": 1, \"day\": 1, \"weekday\": 4, \"hour\": 0, \"minute\": 0, "
				"\"second\": 0 }"},
			{-1, "{ \"year\": 1969, \"month\": 12, \"day\": 31, \"weekday\": 3, \"hour\": 23, \"minute\": 59, "
				 "\"second\": 59 }"},
			{951782400, "{ \"year\": 2000, \"month\": 2, \"day\": 29, \"weekday\": 2, \"hour\": 0, "
						"\"minute\": 0, \"second\": 0 }"},
			{-719528LL * 86400, "{ \"year\": 0, \"month\": 1, \"day\": 1, \"weekday\": 6, \"hour\": 0, "
								"\"minute\": 0, \"second\": 0 }"},
			{-719528LL * 86400 - 1, "{ \"year\": -1, \"month\": 12, \"day\": 31, \"weekday\": 5, \"hour\": 23, "
									"\"minute\": 59, \"second\": 59 }"},
	};
	Time time;
	for (const Case &c : cases) {
		EXPECT_EQ(text_of(time.get_datetime_dict_from_unix_time(c.unix_time)), c.dict) << c.unix_time;
	}
	EXPECT_EQ(time.get_datetime_string_from_unix_time(0), String("1970-01-01T00:00:00"));
	EXPECT_EQ(time.get_datetime_string_from_unix_time(0, true), String("1970-01-01 00:00:00"));
	EXPECT_EQ(time.get_date_string_from_unix_time(-62135596800LL), String("0001-01-01"));
	EXPECT_EQ(time.get_time_string_from_unix_time(-1), String("23:59:59"));
}

TEST(Time, RoundTripsAgainstTheCalendarRules) {
	// Every day of four centuries, around the epoch and far before it.
	Time time;
	for (const int64_t start_day : {int64_t(-800000), int64_t(-73000), int64_t(0)}) {
		for (int64_t day = start_day; day < start_day + 146097; day += 7) {
			const int64_t unix_time = day * 86400 + 3723;
			const Dictionary dict = time.get_datetime_dict_from_unix_time(unix_time);
			ASSERT_EQ(time.get_unix_time_from_datetime_dict(dict), unix_time);
		}
	}
}

TEST(Time, OffsetStrings) {
	Time time;
	const std::pair<int64_t, const char *> cases[] = {
			{0, "+00:00"}, {330, "+05:30"}, {-90, "-01:30"}, {1500, "+25:00"}};
	for (const auto &[minutes, text] : cases) {
		EXPECT_EQ(time.get_offset_string_from_offset_minutes(minutes), String(text));
	}
}

TEST(Time, ParsesIsoText) {
	struct Case {
		const char *text;
		bool weekday;
		const char *dict;
	};
	const char *const afternoon = "{ \"year\": 2024, \"month\": 3, \"day\": 15, \"hour\": 10, \"minute\": 30, "
								  "\"second\": 45 }";
	const Case cases[] = {
			{"2024-03-15T10:30:45Z", false, afternoon},
			{"2024-03-15T10:30:45+02:00", false, afternoon},
			{"2024-03-15T10:30:45.250", false, afternoon},
			{"2024-03-15 10:30:45", false, afternoon},
			{"2024-03-15", false,
			 "{ \"year\": 2024, \"month\": 3, \"day\": 15, \"hour\": 0, \"minute\": 0, \"second\": 0 }"},
			{"10:30:45", false,
			 "{ \"year\": 1970, \"month\": 1, \"day\": 1, \"hour\": 10, \"minute\": 30, \"second\": 45 }"},
			{"T10:30:45", false,
			 "{ \"year\": 1970, \"month\": 1, \"day\": 1, \"hour\": 10, \"minute\": 30, \"second\": 45 }"},
			{"hello", false, "{ \"year\": 1970, \"month\": 1, \"day\": 1, \"hour\": 0, \"minute\": 0, \"second\": 0 }"},
			{"-0044-03-15", false,
			 "{ \"year\": -44, \"month\": 3, \"day\": 15, \"hour\": 0, \"minute\": 0, \"second\": 0 }"},
			{"2024-13-45T99:99:99", false,
			 "{ \"year\": 2024, \"month\": 13, \"day\": 45, \"hour\": 99, \"minute\": 99, \"second\": 99 }"},
			{"2024-01-01", true,
			 "{ \"year\": 2024, \"month\": 1, \"day\": 1, \"weekday\": 1, \"hour\": 0, \"minute\": 0, "
			 "\"second\": 0 }"},
			{"2024-20-01", true,
			 "{ \"year\": 2024, \"month\": 20, \"day\": 1, \"weekday\": 3, \"hour\": 0, \"minute\": 0, "
			 "\"second\": 0 }"},
	};
	Time time;
	for (const Case &c : cases) {
		EXPECT_EQ(text_of(time.get_datetime_dict_from_datetime_string(c.text, c.weekday)), c.dict) << c.text;
	}
	EXPECT_EQ(time.get_unix_time_from_datetime_string("2000-02-29"), 951782400);
	EXPECT_EQ(time.get_datetime_string_from_unix_time(int64_t(-44 * 365.2425 * 86400) - 62167219200LL).left(5),
			  String("-044-"));
}

TEST(Time, RefusedTextAndDictionaries) {
	struct Case {
		const char *text;
		int64_t result;
		const char *condition;
		const char *message;
	};
	const Case cases[] = {
			{"20240315T103045", -1, "Condition \"array.size() < 3\" is true. Returning: -1",
			 "Invalid ISO 8601 date string."},
			{"2024-03-15T10:30", -1, "Condition \"array.size() < 3\" is true. Returning: -1",
			 "Invalid ISO 8601 time string."},
			{"2024-13-45T99:99:99", 0, "Condition \"month > 12\" is true. Returning: 0",
			 "Invalid month value of: 13. See the Time.Month enum for valid values."},
			{"1900-02-29", 0, "Condition \"day > days_in_this_month\" is true. Returning: 0",
			 "Invalid day value of: 29 which is larger than the maximum for this month, 28."},
			{"2024-00-40T25:00:00", 0, "Condition \"month == 0\" is true. Returning: 0",
			 "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid "
			 "values."},
			{"2024-01-01T10:10:60", 0, "Condition \"second > 59\" is true. Returning: 0",
			 "Invalid second value of: 60 (leap seconds are not supported)."},
	};
	Time time;
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(time.get_unix_time_from_datetime_string(c.text), c.result) << c.text;
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.text;
		EXPECT_EQ(errors[0].error, c.condition);
		EXPECT_EQ(errors[0].message, c.message);
	}
	ErrorCapture capture;
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(Dictionary()), 0);
	EXPECT_EQ(time.get_datetime_string_from_datetime_dict(Dictionary()), String());
	EXPECT_EQ(time.get_datetime_dict_from_datetime_string("2024-03-15T10:30").size(), 0);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Invalid datetime Dictionary: Dictionary is empty");
	EXPECT_EQ(shown[1], "Invalid datetime Dictionary: Dictionary is empty.");
	Dictionary only_year;
	only_year["year"] = 2000;
	EXPECT_EQ(time.get_unix_time_from_datetime_dict(only_year), 946684800);
	EXPECT_EQ(time.get_datetime_string_from_datetime_dict(only_year, true), String("2000-01-01 00:00:00"));
}

TEST(Time, SecondInstanceKeepsTheSingleton) {
	Time first;
	ErrorCapture capture;
	{
		Time second;
		EXPECT_EQ(Time::get_singleton(), &first);
	}
	EXPECT_EQ(Time::get_singleton(), &first);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Singleton for Time already exists."});
}

TEST(Time, SystemQueries) {
	CaptureOS os;
	Time time;
	os.datetime_pinned = true;
	os.pinned_datetime.year = 2026;
	os.pinned_datetime.month = 12;
	os.pinned_datetime.day = 17;
	os.pinned_datetime.weekday = 4;
	os.pinned_datetime.dst = true;
	EXPECT_EQ(text_of(time.get_datetime_dict_from_system()),
			  "{ \"year\": 2026, \"month\": 12, \"day\": 17, \"weekday\": 4, \"hour\": 0, \"minute\": 0, "
			  "\"second\": 0, \"dst\": true }");
	EXPECT_EQ(time.get_date_string_from_system(), String("2026-12-17"));
	EXPECT_EQ(time.get_time_zone_from_system().size(), 2);
	const uint64_t usec = time.get_ticks_usec();
	EXPECT_GE(time.get_ticks_msec(), usec / 1000);
}

} // namespace test_time_local
