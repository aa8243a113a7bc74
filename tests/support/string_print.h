#pragma once

// Lets GoogleTest print String and byte-string values readably in failure messages.

#include "core/string/ustring.h"

#include <ostream>
#include <vector>

inline void PrintTo(const String &p_string, std::ostream *p_stream) {
	const CharString utf8 = p_string.utf8();
	*p_stream << '"' << utf8.get_data() << '"';
}

inline void PrintTo(const CharString &p_string, std::ostream *p_stream) {
	*p_stream << '"' << p_string.get_data() << '"';
}

// The code points of a String, for comparisons whose failure shows each one by
// number (unpaired surrogates and replacement characters print as nothing readable).
inline std::vector<char32_t> code_points(const String &p_string) {
	return std::vector<char32_t>(p_string.ptr(), p_string.ptr() + p_string.length());
}
