#include "core/math/vector2i.h"

#include "core/string/ustring.h"

Vector2i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ")";
}

namespace vector2i_local {

int32_t sign_of(int32_t p_value) {
	return p_value > 0 ? 1 : (p_value < 0 ? -1 : 0);
}

int32_t clamp_component(int32_t p_value, int32_t p_min, int32_t p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

} // namespace vector2i_local

Vector2i Vector2i::sign() const {
	return Vector2i(vector2i_local::sign_of(x), vector2i_local::sign_of(y));
}

Vector2i Vector2i::abs() const {
	return Vector2i(x < 0 ? wrapping_neg(x) : x, y < 0 ? wrapping_neg(y) : y);
}

Vector2i Vector2i::clamp(const Vector2i &p_min, const Vector2i &p_max) const {
	return Vector2i(vector2i_local::clamp_component(x, p_min.x, p_max.x),
					vector2i_local::clamp_component(y, p_min.y, p_max.y));
}

Vector2i Vector2i::snapped(const Vector2i &p_step) const {
	return Vector2i(double_to_int32(Math::snapped(x, p_step.x)), double_to_int32(Math::snapped(y, p_step.y)));
}
