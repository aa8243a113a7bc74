#include "core/io/temp_name.h"

#include "core/os/os.h"
#include "core/os/time.h"

String temp_name_stamp() {
	const Time *time = Time::get_singleton();
	const String date = time ? time->get_datetime_string_from_system().remove_chars("-T:") : String();
	const uint64_t ticks = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
	return date + String::num_uint64(ticks);
}
