#include "core/os/time.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/os.h"
#include "core/os/time_calendar.h"
#include "core/variant/dictionary.h"

Time *Time::singleton = nullptr;

namespace time_local {

using TimeCalendar::Date;
using TimeCalendar::TimeOfDay;

String datetime_text(int64_t p_year, int p_month, int p_day, int p_hour, int p_minute, int p_second, bool p_use_space) {
	const char *format = p_use_space ? "%04d-%02d-%02d %02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02d";
	return vformat(format, p_year, p_month, p_day, p_hour, p_minute, p_second);
}

void insert_date(Dictionary &r_dict, int64_t p_year, int p_month, int p_day, int p_weekday) {
	r_dict["year"] = p_year;
	r_dict["month"] = p_month;
	r_dict["day"] = p_day;
	r_dict["weekday"] = p_weekday;
}

void insert_time(Dictionary &r_dict, int p_hour, int p_minute, int p_second) {
	r_dict["hour"] = p_hour;
	r_dict["minute"] = p_minute;
	r_dict["second"] = p_second;
}

} // namespace time_local

Time *Time::get_singleton() {
	return singleton;
}

Time::Time() {
	ERR_FAIL_COND_MSG(singleton, "Singleton for Time already exists.");
	singleton = this;
}

Time::~Time() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

Dictionary Time::get_datetime_dict_from_unix_time(int64_t p_unix_time) const {
	const TimeCalendar::Date date = TimeCalendar::date_from_unix_time(p_unix_time);
	const TimeCalendar::TimeOfDay time = TimeCalendar::time_from_unix_time(p_unix_time);
	Dictionary dict;
	time_local::insert_date(dict, date.year, date.month, date.day, date.weekday);
	time_local::insert_time(dict, time.hour, time.minute, time.second);
	return dict;
}

Dictionary Time::get_date_dict_from_unix_time(int64_t p_unix_time) const {
	const TimeCalendar::Date date = TimeCalendar::date_from_unix_time(p_unix_time);
	Dictionary dict;
	time_local::insert_date(dict, date.year, date.month, date.day, date.weekday);
	return dict;
}

Dictionary Time::get_time_dict_from_unix_time(int64_t p_unix_time) const {
	const TimeCalendar::TimeOfDay time = TimeCalendar::time_from_unix_time(p_unix_time);
	Dictionary dict;
	time_local::insert_time(dict, time.hour, time.minute, time.second);
	return dict;
}

String Time::get_datetime_string_from_unix_time(int64_t p_unix_time, bool p_use_space) const {
	const TimeCalendar::Date date = TimeCalendar::date_from_unix_time(p_unix_time);
	const TimeCalendar::TimeOfDay time = TimeCalendar::time_from_unix_time(p_unix_time);
	return time_local::datetime_text(date.year, date.month, date.day, time.hour, time.minute, time.second, p_use_space);
}

String Time::get_date_string_from_unix_time(int64_t p_unix_time) const {
	const TimeCalendar::Date date = TimeCalendar::date_from_unix_time(p_unix_time);
	return vformat("%04d-%02d-%02d", date.year, date.month, date.day);
}

String Time::get_time_string_from_unix_time(int64_t p_unix_time) const {
	const TimeCalendar::TimeOfDay time = TimeCalendar::time_from_unix_time(p_unix_time);
	return vformat("%02d:%02d:%02d", time.hour, time.minute, time.second);
}

String Time::get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const {
	// The magnitude through unsigned arithmetic, so the lowest value has one too.
	const uint64_t magnitude = p_offset_minutes < 0 ? 0 - uint64_t(p_offset_minutes) : uint64_t(p_offset_minutes);
	return vformat("%s%02d:%02d", p_offset_minutes < 0 ? "-" : "+", magnitude / 60, magnitude % 60);
}

Dictionary Time::get_datetime_dict_from_system(bool p_utc) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Dictionary());
	const OS::DateTime dt = os->get_datetime(p_utc);
	Dictionary dict;
	time_local::insert_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	time_local::insert_time(dict, dt.hour, dt.minute, dt.second);
	dict["dst"] = dt.dst;
	return dict;
}

Dictionary Time::get_date_dict_from_system(bool p_utc) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Dictionary());
	const OS::DateTime dt = os->get_datetime(p_utc);
	Dictionary dict;
	time_local::insert_date(dict, dt.year, dt.month, dt.day, dt.weekday);
	return dict;
}

Dictionary Time::get_time_dict_from_system(bool p_utc) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Dictionary());
	const OS::DateTime dt = os->get_datetime(p_utc);
	Dictionary dict;
	time_local::insert_time(dict, dt.hour, dt.minute, dt.second);
	return dict;
}

String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, String());
	const OS::DateTime dt = os->get_datetime(p_utc);
	return time_local::datetime_text(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second, p_use_space);
}

String Time::get_date_string_from_system(bool p_utc) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, String());
	const OS::DateTime dt = os->get_datetime(p_utc);
	return vformat("%04d-%02d-%02d", dt.year, dt.month, dt.day);
}

String Time::get_time_string_from_system(bool p_utc) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, String());
	const OS::DateTime dt = os->get_datetime(p_utc);
	return vformat("%02d:%02d:%02d", dt.hour, dt.minute, dt.second);
}

Dictionary Time::get_time_zone_from_system() const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Dictionary());
	const OS::TimeZoneInfo info = os->get_time_zone_info();
	Dictionary dict;
	dict["bias"] = info.bias;
	dict["name"] = info.name;
	return dict;
}

double Time::get_unix_time_from_system() const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, 0.0);
	return os->get_unix_time();
}

uint64_t Time::get_ticks_msec() const {
	return get_ticks_usec() / 1000;
}

uint64_t Time::get_ticks_usec() const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, 0);
	return os->get_ticks_usec();
}

void Time::_bind_methods() {
	ClassDB::bind_method("get_datetime_dict_from_unix_time", &Time::get_datetime_dict_from_unix_time);
	ClassDB::bind_method("get_date_dict_from_unix_time", &Time::get_date_dict_from_unix_time);
	ClassDB::bind_method("get_time_dict_from_unix_time", &Time::get_time_dict_from_unix_time);
	ClassDB::bind_method("get_datetime_string_from_unix_time", &Time::get_datetime_string_from_unix_time, false);
	ClassDB::bind_method("get_date_string_from_unix_time", &Time::get_date_string_from_unix_time);
	ClassDB::bind_method("get_time_string_from_unix_time", &Time::get_time_string_from_unix_time);
	ClassDB::bind_method("get_datetime_dict_from_datetime_string", &Time::get_datetime_dict_from_datetime_string);
	ClassDB::bind_method("get_datetime_string_from_datetime_dict", &Time::get_datetime_string_from_datetime_dict);
	ClassDB::bind_method("get_unix_time_from_datetime_dict", &Time::get_unix_time_from_datetime_dict);
	ClassDB::bind_method("get_unix_time_from_datetime_string", &Time::get_unix_time_from_datetime_string);
	ClassDB::bind_method("get_offset_string_from_offset_minutes", &Time::get_offset_string_from_offset_minutes);
	ClassDB::bind_method("get_datetime_dict_from_system", &Time::get_datetime_dict_from_system, false);
	ClassDB::bind_method("get_date_dict_from_system", &Time::get_date_dict_from_system, false);
	ClassDB::bind_method("get_time_dict_from_system", &Time::get_time_dict_from_system, false);
	ClassDB::bind_method("get_datetime_string_from_system", &Time::get_datetime_string_from_system, false, false);
	ClassDB::bind_method("get_date_string_from_system", &Time::get_date_string_from_system, false);
	ClassDB::bind_method("get_time_string_from_system", &Time::get_time_string_from_system, false);
	ClassDB::bind_method("get_time_zone_from_system", &Time::get_time_zone_from_system);
	ClassDB::bind_method("get_unix_time_from_system", &Time::get_unix_time_from_system);
	ClassDB::bind_method("get_ticks_msec", &Time::get_ticks_msec);
	ClassDB::bind_method("get_ticks_usec", &Time::get_ticks_usec);
	BIND_ENUM_CONSTANT(MONTH_JANUARY);
	BIND_ENUM_CONSTANT(MONTH_FEBRUARY);
	BIND_ENUM_CONSTANT(MONTH_MARCH);
	BIND_ENUM_CONSTANT(MONTH_APRIL);
	BIND_ENUM_CONSTANT(MONTH_MAY);
	BIND_ENUM_CONSTANT(MONTH_JUNE);
	BIND_ENUM_CONSTANT(MONTH_JULY);
	BIND_ENUM_CONSTANT(MONTH_AUGUST);
	BIND_ENUM_CONSTANT(MONTH_SEPTEMBER);
	BIND_ENUM_CONSTANT(MONTH_OCTOBER);
	BIND_ENUM_CONSTANT(MONTH_NOVEMBER);
	BIND_ENUM_CONSTANT(MONTH_DECEMBER);
	BIND_ENUM_CONSTANT(WEEKDAY_SUNDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_MONDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_TUESDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_WEDNESDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_THURSDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_FRIDAY);
	BIND_ENUM_CONSTANT(WEEKDAY_SATURDAY);
}
