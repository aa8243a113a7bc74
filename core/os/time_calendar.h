#pragma once

// Calendar helpers shared by the Time conversions.

#include <cstdint>

namespace TimeCalendar {

struct Date {
	int64_t year = 1970;
	int32_t month = 1;
	int32_t day = 1;
	int32_t weekday = 4;
};

struct TimeOfDay {
	int32_t hour = 0;
	int32_t minute = 0;
	int32_t second = 0;
};

bool is_leap_year(int64_t p_year);
int days_in_month(int64_t p_year, int p_month);
// Days from 0000-01-01 to January 1 of the year.
int64_t days_before_year(int64_t p_year);
// Days before the month in its year; months past December count all twelve.
int64_t days_before_month(int64_t p_year, int p_month);
Date date_from_unix_time(int64_t p_unix_time);
TimeOfDay time_from_unix_time(int64_t p_unix_time);
int64_t unix_time_from(const Date &p_date, const TimeOfDay &p_time);

} // namespace TimeCalendar
