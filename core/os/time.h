#pragma once

// Calendar arithmetic and date-time text.
//
// This is the least form the loggers need: the current date and time as text.
// The dictionary conversions, parsing and the script-facing registration come
// with the full class. One instance exists while the core classes are
// registered; its methods only read the OS singleton's clock and may be called
// from any thread.

#include "core/string/ustring.h"

class Time {
	static Time *singleton;

public:
	// Null before the instance is made and after it is destroyed.
	static Time *get_singleton();

	// The OS's current date and time as "YYYY-MM-DDTHH:MM:SS", or with a space
	// instead of the "T". Empty, with a report, without an OS singleton.
	String get_datetime_string_from_system(bool p_utc = false, bool p_use_space = false) const;

	Time();
	~Time();
	Time(const Time &) = delete;
	Time &operator=(const Time &) = delete;
};
