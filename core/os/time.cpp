#include "core/os/time.h"

#include "core/os/os.h"
#include "core/variant/variant.h"

Time *Time::singleton = nullptr;

Time *Time::get_singleton() {
	return singleton;
}

String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, String());
	const OS::DateTime dt = os->get_datetime(p_utc);
	const char *format = p_use_space ? "%04d-%02d-%02d %02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02d";
	return vformat(format, dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

Time::Time() {
	singleton = this;
}

Time::~Time() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
