#include "core/math/vector4i.h"

#include "core/string/ustring.h"

Vector4i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ", " + itos(z) + ", " + itos(w) + ")";
}

int64_t Vector4i::min_axis_index() const {
	int64_t axis = 0;
	for (int i = 1; i < 4; i++) {
		if ((*this)[axis] >= (*this)[i]) {
			axis = i;
		}
	}
	return axis;
}

int64_t Vector4i::max_axis_index() const {
	int64_t axis = 0;
	for (int i = 1; i < 4; i++) {
		if ((*this)[i] > (*this)[axis]) {
			axis = i;
		}
	}
	return axis;
}

int64_t Vector4i::length_squared() const {
	uint64_t sum = 0;
	for (int i = 0; i < 4; i++) {
		const int64_t v = (*this)[i];
		sum += uint64_t(v * v);
	}
	return int64_t(sum);
}

Vector4i Vector4i::sign() const {
	Vector4i result;
	for (int i = 0; i < 4; i++) {
		const int32_t v = (*this)[i];
		result[i] = v > 0 ? 1 : (v < 0 ? -1 : 0);
	}
	return result;
}

Vector4i Vector4i::abs() const {
	Vector4i result;
	for (int i = 0; i < 4; i++) {
		const int32_t v = (*this)[i];
		result[i] = v < 0 ? wrapping_neg(v) : v;
	}
	return result;
}

Vector4i Vector4i::clamp(const Vector4i &p_min, const Vector4i &p_max) const {
	Vector4i result;
	for (int i = 0; i < 4; i++) {
		const int32_t v = (*this)[i];
		result[i] = v < p_min[i] ? p_min[i] : (v > p_max[i] ? p_max[i] : v);
	}
	return result;
}

Vector4i Vector4i::snapped(const Vector4i &p_step) const {
	Vector4i result;
	for (int i = 0; i < 4; i++) {
		result[i] = double_to_int32(Math::snapped((*this)[i], p_step[i]));
	}
	return result;
}

Vector4i Vector4i::min(const Vector4i &p_v) const {
	return Vector4i(MIN(x, p_v.x), MIN(y, p_v.y), MIN(z, p_v.z), MIN(w, p_v.w));
}

Vector4i Vector4i::max(const Vector4i &p_v) const {
	return Vector4i(MAX(x, p_v.x), MAX(y, p_v.y), MAX(z, p_v.z), MAX(w, p_v.w));
}
