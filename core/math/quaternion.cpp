#include "core/math/quaternion.h"

#include "core/string/ustring.h"

Quaternion::operator String() const {
	return "(" + String::num_real32(x, false) + ", " + String::num_real32(y, false) + ", " +
		   String::num_real32(z, false) + ", " + String::num_real32(w, false) + ")";
}
