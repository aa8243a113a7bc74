#include "core/math/vector4i.h"

#include "core/string/ustring.h"

Vector4i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ", " + itos(z) + ", " + itos(w) + ")";
}
