#pragma once

// Time: calendar arithmetic and date-time text. Converts between Unix time
// (whole seconds since 1970-01-01 00:00:00, no leap seconds, no time zone),
// date-time dictionaries and ISO 8601 style text over the proleptic Gregorian
// calendar with a year 0 and negative years, and reads the OS singleton's
// clock. Keeps no state: every method may be called from any thread.

#include "core/object/object.h"

class Dictionary;

class Time : public Object {
	ZVCLASS(Time, Object);

	static Time *singleton;

protected:
	static void _bind_methods();

public:
	enum Month : uint8_t {
		MONTH_JANUARY = 1,
		MONTH_FEBRUARY,
		MONTH_MARCH,
		MONTH_APRIL,
		MONTH_MAY,
		MONTH_JUNE,
		MONTH_JULY,
		MONTH_AUGUST,
		MONTH_SEPTEMBER,
		MONTH_OCTOBER,
		MONTH_NOVEMBER,
		MONTH_DECEMBER,
	};

	enum Weekday : uint8_t {
		WEEKDAY_SUNDAY,
		WEEKDAY_MONDAY,
		WEEKDAY_TUESDAY,
		WEEKDAY_WEDNESDAY,
		WEEKDAY_THURSDAY,
		WEEKDAY_FRIDAY,
		WEEKDAY_SATURDAY,
	};

	// Null before the instance is made and after it is destroyed.
	static Time *get_singleton();

	Dictionary get_datetime_dict_from_unix_time(int64_t p_unix_time) const;
	Dictionary get_date_dict_from_unix_time(int64_t p_unix_time) const;
	Dictionary get_time_dict_from_unix_time(int64_t p_unix_time) const;
	String get_datetime_string_from_unix_time(int64_t p_unix_time, bool p_use_space = false) const;
	String get_date_string_from_unix_time(int64_t p_unix_time) const;
	String get_time_string_from_unix_time(int64_t p_unix_time) const;
	Dictionary get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday = true) const;
	String get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space = false) const;
	int64_t get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const;
	int64_t get_unix_time_from_datetime_string(const String &p_datetime) const;
	String get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const;

	Dictionary get_datetime_dict_from_system(bool p_utc = false) const;
	Dictionary get_date_dict_from_system(bool p_utc = false) const;
	Dictionary get_time_dict_from_system(bool p_utc = false) const;
	// The OS's current date and time as "YYYY-MM-DDTHH:MM:SS", or with a space
	// instead of the "T". Empty, with a report, without an OS singleton.
	String get_datetime_string_from_system(bool p_utc = false, bool p_use_space = false) const;
	String get_date_string_from_system(bool p_utc = false) const;
	String get_time_string_from_system(bool p_utc = false) const;
	Dictionary get_time_zone_from_system() const;
	double get_unix_time_from_system() const;
	uint64_t get_ticks_msec() const;
	uint64_t get_ticks_usec() const;

	Time();
	~Time() override;
};

VARIANT_ENUM_CAST(Time::Month)
VARIANT_ENUM_CAST(Time::Weekday)
