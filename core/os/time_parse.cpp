// Time: ISO 8601 style text and date-time dictionaries to calendar values,
// with the range checks the conversions to Unix time and text need.

#include "core/os/time.h"
#include "core/os/time_calendar.h"
#include "core/string/char_utils.h"
#include "core/variant/dictionary.h"

namespace time_parse_local {

struct Fields {
	int64_t year = 1970;
	int32_t month = 1;
	int32_t day = 1;
	int32_t hour = 0;
	int32_t minute = 0;
	int32_t second = 0;
};

// Which parts a text holds, by the first separator found at position 1 or later.
enum Form {
	FORM_NONE,
	FORM_DATE,
	FORM_TIME,
	FORM_DATE_TIME,
};

// The leading number of a piece: other characters before it are skipped, a
// sign must be followed by digits, and reading stops at the first character
// that is not a digit (so a zone offset or a fraction after it is dropped).
// Returns the low 32 bits; a piece without digits gives 0.
int32_t leading_number(const String &p_piece) {
	const int length = p_piece.length();
	int i = 0;
	while (i < length && !is_digit(p_piece[i]) && p_piece[i] != '+' && p_piece[i] != '-') {
		i++;
	}
	bool negative = false;
	if (i < length && (p_piece[i] == '+' || p_piece[i] == '-')) {
		negative = p_piece[i] == '-';
		i++;
	}
	uint64_t value = 0;
	for (; i < length && is_digit(p_piece[i]); i++) {
		value = value * 10 + uint64_t(p_piece[i] - '0');
	}
	return int32_t(uint32_t(negative ? 0 - value : value));
}

// The numbers of a part split at p_separator, empty pieces dropped.
Vector<int32_t> numbers_of(const String &p_part, const char *p_separator) {
	Vector<int32_t> numbers;
	for (const String &piece : p_part.split(p_separator, false)) {
		numbers.push_back(leading_number(piece));
	}
	return numbers;
}

Form split_parts(const String &p_text, String &r_date, String &r_time) {
	for (const char *separator : {"T", " "}) {
		if (p_text.find(separator) > 0) {
			const Vector<String> parts = p_text.split(separator);
			r_date = parts[0];
			r_time = parts[1];
			return FORM_DATE_TIME;
		}
	}
	if (p_text.find("-", 1) != -1) {
		r_date = p_text;
		return FORM_DATE;
	}
	if (p_text.find(":") > 0) {
		r_time = p_text;
		return FORM_TIME;
	}
	return FORM_NONE;
}

Fields read_dict(const Dictionary &p_dict) {
	Fields fields;
	fields.year = p_dict.has("year") ? int64_t(p_dict["year"]) : int64_t(1970);
	fields.month = p_dict.has("month") ? int32_t(p_dict["month"]) : 1;
	fields.day = p_dict.has("day") ? int32_t(p_dict["day"]) : 1;
	fields.hour = p_dict.has("hour") ? int32_t(p_dict["hour"]) : 0;
	fields.minute = p_dict.has("minute") ? int32_t(p_dict["minute"]) : 0;
	fields.second = p_dict.has("second") ? int32_t(p_dict["second"]) : 0;
	return fields;
}

int64_t unix_time_of(const Fields &p_fields) {
	return TimeCalendar::unix_time_from({p_fields.year, p_fields.month, p_fields.day, 0},
										{p_fields.hour, p_fields.minute, p_fields.second});
}

} // namespace time_parse_local

// Parses the text into the fields; a part with fewer than three numbers
// reports and returns m_retval.
#define ZV_TIME_PARSE(m_text, m_fields, m_retval)                                                                      \
	{                                                                                                                  \
		String date_part;                                                                                              \
		String time_part;                                                                                              \
		const time_parse_local::Form form = time_parse_local::split_parts(m_text, date_part, time_part);               \
		if (form == time_parse_local::FORM_DATE || form == time_parse_local::FORM_DATE_TIME) {                         \
			const Vector<int32_t> array = time_parse_local::numbers_of(date_part, "-");                                \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_retval, "Invalid ISO 8601 date string.");                          \
			m_fields.year = m_text.begins_with("-") ? -int64_t(array[0]) : int64_t(array[0]);                          \
			m_fields.month = array[1];                                                                                 \
			m_fields.day = array[2];                                                                                   \
		}                                                                                                              \
		if (form == time_parse_local::FORM_TIME || form == time_parse_local::FORM_DATE_TIME) {                         \
			const Vector<int32_t> array = time_parse_local::numbers_of(time_part, ":");                                \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_retval, "Invalid ISO 8601 time string.");                          \
			m_fields.hour = array[0];                                                                                  \
			m_fields.minute = array[1];                                                                                \
			m_fields.second = array[2];                                                                                \
		}                                                                                                              \
	}

// The range checks, in order; the first failure reports and returns m_retval.
#define ZV_TIME_VALIDATE(m_fields, m_retval)                                                                           \
	const int64_t year = m_fields.year;                                                                                \
	const int32_t month = m_fields.month;                                                                              \
	const int32_t day = m_fields.day;                                                                                  \
	const int32_t hour = m_fields.hour;                                                                                \
	const int32_t minute = m_fields.minute;                                                                            \
	const int32_t second = m_fields.second;                                                                            \
	ERR_FAIL_COND_V_MSG(month == 0, m_retval,                                                                          \
						"Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum "    \
						"for valid values.");                                                                          \
	ERR_FAIL_COND_V_MSG(month < 0, m_retval, "Invalid month value of: " + itos(month) + ".");                          \
	ERR_FAIL_COND_V_MSG(month > 12, m_retval,                                                                          \
						"Invalid month value of: " + itos(month) + ". See the Time.Month enum for valid values.");     \
	ERR_FAIL_COND_V_MSG(hour > 23, m_retval, "Invalid hour value of: " + itos(hour) + ".");                            \
	ERR_FAIL_COND_V_MSG(hour < 0, m_retval, "Invalid hour value of: " + itos(hour) + ".");                             \
	ERR_FAIL_COND_V_MSG(minute > 59, m_retval, "Invalid minute value of: " + itos(minute) + ".");                      \
	ERR_FAIL_COND_V_MSG(minute < 0, m_retval, "Invalid minute value of: " + itos(minute) + ".");                       \
	ERR_FAIL_COND_V_MSG(second > 59, m_retval,                                                                         \
						"Invalid second value of: " + itos(second) + " (leap seconds are not supported).");            \
	ERR_FAIL_COND_V_MSG(second < 0, m_retval, "Invalid second value of: " + itos(second) + ".");                       \
	ERR_FAIL_COND_V_MSG(day == 0, m_retval, "Invalid day value of: 0, days are 1-indexed and cannot be 0.");           \
	ERR_FAIL_COND_V_MSG(day < 0, m_retval, "Invalid day value of: " + itos(day) + ".");                                \
	const int days_in_this_month = TimeCalendar::days_in_month(year, month);                                           \
	ERR_FAIL_COND_V_MSG(day > days_in_this_month, m_retval,                                                            \
						"Invalid day value of: " + itos(day) + " which is larger than the maximum for this month, " +  \
								itos(days_in_this_month) + ".");

Dictionary Time::get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	time_parse_local::Fields fields;
	ZV_TIME_PARSE(p_datetime, fields, Dictionary())
	Dictionary dict;
	dict["year"] = fields.year;
	dict["month"] = int64_t(uint8_t(fields.month));
	dict["day"] = fields.day;
	if (p_weekday) {
		// Months past December count all twelve months; before January, none.
		const int64_t days = (int64_t(fields.day) - 1) + TimeCalendar::days_before_month(fields.year, fields.month) +
							 TimeCalendar::days_before_year(fields.year) - TimeCalendar::days_before_year(1970) + 4;
		const int64_t weekday = days % 7;
		dict["weekday"] = weekday < 0 ? weekday + 7 : weekday;
	}
	dict["hour"] = fields.hour;
	dict["minute"] = fields.minute;
	dict["second"] = fields.second;
	return dict;
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	const time_parse_local::Fields fields = time_parse_local::read_dict(p_datetime);
	ZV_TIME_VALIDATE(fields, "")
	const char *format = p_use_space ? "%04d-%02d-%02d %02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02d";
	return vformat(format, year, month, day, hour, minute, second);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	const time_parse_local::Fields fields = time_parse_local::read_dict(p_datetime);
	ZV_TIME_VALIDATE(fields, 0)
	return time_parse_local::unix_time_of(fields);
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
	time_parse_local::Fields fields;
	ZV_TIME_PARSE(p_datetime, fields, -1)
	ZV_TIME_VALIDATE(fields, 0)
	return time_parse_local::unix_time_of(fields);
}

#undef ZV_TIME_VALIDATE
#undef ZV_TIME_PARSE
