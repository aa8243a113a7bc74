#pragma once

// Lets GoogleTest print a Color as its four channels in failure messages.

#include "core/math/color.h"

#include <ostream>

inline void PrintTo(const Color &p_color, std::ostream *p_stream) {
	*p_stream << "(" << p_color.r << ", " << p_color.g << ", " << p_color.b << ", " << p_color.a << ")";
}
