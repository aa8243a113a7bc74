#include "core/math/rect2i.h"

#include "core/string/ustring.h"

Rect2i::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}
