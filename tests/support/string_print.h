#pragma once

// Lets GoogleTest print String and byte-string values readably in failure messages.

#include "core/string/ustring.h"

#include <ostream>

inline void PrintTo(const String &p_string, std::ostream *p_stream) {
	const CharString utf8 = p_string.utf8();
	*p_stream << '"' << utf8.get_data() << '"';
}

inline void PrintTo(const CharString &p_string, std::ostream *p_stream) {
	*p_stream << '"' << p_string.get_data() << '"';
}
