#include "core/math/vector2i.h"

#include "core/string/ustring.h"

Vector2i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ")";
}
