#include "core/math/vector2.h"

#include "core/string/ustring.h"

void Vector2::normalize() {
	const real_t l = length_squared();
	if (!is_finite() || l == 0) {
		x = y = 0;
		return;
	}
	const real_t len = Math::sqrt(l);
	x /= len;
	y /= len;
}

Vector2 Vector2::normalized() const {
	Vector2 v = *this;
	v.normalize();
	return v;
}

Vector2::operator String() const {
	return "(" + String::num_real32(x, true) + ", " + String::num_real32(y, true) + ")";
}
