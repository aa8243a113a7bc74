#include "core/math/projection.h"

#include "core/math/transform_3d.h"
#include "core/string/ustring.h"

Projection::Projection(const Transform3D &p_transform) {
	for (int c = 0; c < 3; c++) {
		const Vector3 axis = p_transform.basis.get_column(c);
		columns[c] = Vector4(axis.x, axis.y, axis.z, 0);
	}
	columns[3] = Vector4(p_transform.origin.x, p_transform.origin.y, p_transform.origin.z, 1);
}

Vector4 Projection::multiply_vector4(const Vector4 &p_vec) const {
	Vector4 r;
	for (int i = 0; i < 4; i++) {
		r[i] = columns[0][i] * p_vec.x + columns[1][i] * p_vec.y + columns[2][i] * p_vec.z + columns[3][i] * p_vec.w;
	}
	return r;
}

Vector4 Projection::multiply_vector4_transposed(const Vector4 &p_vec) const {
	return Vector4(columns[0].dot(p_vec), columns[1].dot(p_vec), columns[2].dot(p_vec), columns[3].dot(p_vec));
}

Projection Projection::operator*(const Projection &p_matrix) const {
	Projection product;
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			// Summed from +0.0, so an all-negative-zero sum comes out as +0.0.
			real_t sum = 0.0f;
			for (int k = 0; k < 4; k++) {
				sum += columns[k][r] * p_matrix.columns[c][k];
			}
			product.columns[c][r] = sum;
		}
	}
	return product;
}

bool Projection::operator==(const Projection &p_matrix) const {
	for (int c = 0; c < 4; c++) {
		if (columns[c] != p_matrix.columns[c]) {
			return false;
		}
	}
	return true;
}

Projection::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", Z: " + String(columns[2]) +
		   ", W: " + String(columns[3]) + "]";
}
