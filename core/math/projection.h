#pragma once

// Projection: a 4x4 matrix as four `columns` of Vector4; element (row r, column c)
// is columns[c][r], and clip coordinates are M . (x, y, z, 1). The default is the
// identity. Equality is exact per element.

#include "core/math/vector4.h"

class String;
struct Transform3D;

struct Projection {
	Vector4 columns[4] = {Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};

	constexpr const Vector4 &operator[](int p_index) const { return columns[p_index]; }
	constexpr Vector4 &operator[](int p_index) { return columns[p_index]; }

	// M . v, each output row summed left to right, no division by w.
	Vector4 multiply_vector4(const Vector4 &p_vec) const;
	// v . M: component c is column c dotted with v.
	Vector4 multiply_vector4_transposed(const Vector4 &p_vec) const;

	// Column-major product this . p_matrix.
	Projection operator*(const Projection &p_matrix) const;
	Vector4 operator*(const Vector4 &p_vec) const { return multiply_vector4(p_vec); }

	bool operator==(const Projection &p_matrix) const;
	bool operator!=(const Projection &p_matrix) const { return !(*this == p_matrix); }

	// "[X: " column 0 ", Y: " column 1 ", Z: " column 2 ", W: " column 3 "]".
	operator String() const;

	constexpr Projection() = default;
	constexpr Projection(const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z, const Vector4 &p_w)
		: columns{p_x, p_y, p_z, p_w} {}
	// Columns 0-2 are the basis columns with w 0, column 3 the origin with w 1.
	explicit Projection(const Transform3D &p_transform);
};

// v . M, the transposed product.
inline Vector4 operator*(const Vector4 &p_vec, const Projection &p_matrix) {
	return p_matrix.multiply_vector4_transposed(p_vec);
}
