#include "core/os/time_calendar.h"

#include <cmath>

namespace time_calendar_local {

constexpr uint8_t MONTH_DAYS[2][12] = {
		{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
		{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t UNIX_EPOCH_DAY = 719528;

} // namespace time_calendar_local

namespace TimeCalendar {

bool is_leap_year(int64_t p_year) {
	return p_year % 4 == 0 && (p_year % 100 != 0 || p_year % 400 == 0);
}

int days_in_month(int64_t p_year, int p_month) {
	return time_calendar_local::MONTH_DAYS[is_leap_year(p_year) ? 1 : 0][p_month - 1];
}

int64_t days_before_year(int64_t p_year) {
	if (p_year > 0) {
		const int64_t y = p_year - 1;
		return 365 * p_year + 1 + y / 4 - y / 100 + y / 400;
	}
	return 365 * p_year + p_year / 4 - p_year / 100 + p_year / 400;
}

int64_t days_before_month(int64_t p_year, int p_month) {
	int64_t days = 0;
	for (int month = 1; month < p_month && month <= 12; month++) {
		days += days_in_month(p_year, month);
	}
	return days;
}

Date date_from_unix_time(int64_t p_unix_time) {
	const int64_t day_number = int64_t(std::floor(double(p_unix_time) / double(time_calendar_local::SECONDS_PER_DAY)));
	const int64_t estimate = (day_number * 400 + 287811200) / 146097;
	int64_t year = estimate < 0 ? estimate - 1 : estimate;
	const int64_t n = day_number + time_calendar_local::UNIX_EPOCH_DAY;
	if (days_before_year(year) > n) {
		year--;
	}
	if (days_before_year(year + 1) <= n) {
		year++;
	}
	int64_t remaining = n - days_before_year(year);
	int month = 1;
	while (month < 12 && remaining >= days_in_month(year, month)) {
		remaining -= days_in_month(year, month);
		month++;
	}
	Date date;
	date.year = year;
	date.month = month;
	date.day = int32_t(remaining + 1);
	const int64_t weekday = (day_number + 4) % 7;
	date.weekday = int32_t(weekday < 0 ? weekday + 7 : weekday);
	return date;
}

TimeOfDay time_from_unix_time(int64_t p_unix_time) {
	int64_t seconds = p_unix_time % time_calendar_local::SECONDS_PER_DAY;
	if (seconds < 0) {
		seconds += time_calendar_local::SECONDS_PER_DAY;
	}
	return {int32_t(seconds / 3600), int32_t((seconds / 60) % 60), int32_t(seconds % 60)};
}

int64_t unix_time_from(const Date &p_date, const TimeOfDay &p_time) {
	const int64_t days = (p_date.day - 1) + days_before_month(p_date.year, p_date.month) +
						 days_before_year(p_date.year) - time_calendar_local::UNIX_EPOCH_DAY;
	return days * time_calendar_local::SECONDS_PER_DAY + int64_t(p_time.hour) * 3600 + int64_t(p_time.minute) * 60 +
		   p_time.second;
}

} // namespace TimeCalendar
