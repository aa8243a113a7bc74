#include "core/math/vector3i.h"

#include "core/string/ustring.h"

static int32_t clamp_component(int32_t p_value, int32_t p_min, int32_t p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

// Out-of-range results go through the engine's defined float-to-integer conversion.
static int32_t snap_component(int32_t p_value, int32_t p_step) {
	return double_to_int32(Math::snapped(double(p_value), double(p_step)));
}

Vector3i Vector3i::clamp(const Vector3i &p_min, const Vector3i &p_max) const {
	return Vector3i(clamp_component(x, p_min.x, p_max.x), clamp_component(y, p_min.y, p_max.y),
					clamp_component(z, p_min.z, p_max.z));
}

Vector3i Vector3i::snapped(const Vector3i &p_step) const {
	return Vector3i(snap_component(x, p_step.x), snap_component(y, p_step.y), snap_component(z, p_step.z));
}

Vector3i Vector3i::snappedi(int32_t p_step) const {
	return snapped(Vector3i(p_step, p_step, p_step));
}

Vector3i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ", " + itos(z) + ")";
}

Vector3i Vector3i::sign() const {
	Vector3i result;
	for (int i = 0; i < 3; i++) {
		const int32_t v = (*this)[i];
		result[i] = v > 0 ? 1 : (v < 0 ? -1 : 0);
	}
	return result;
}

Vector3i Vector3i::abs() const {
	return Vector3i(x < 0 ? wrapping_neg(x) : x, y < 0 ? wrapping_neg(y) : y, z < 0 ? wrapping_neg(z) : z);
}
