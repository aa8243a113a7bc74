#include "core/math/basis.h"

#include "core/string/ustring.h"

void Basis::set_column(int p_index, const Vector3 &p_value) {
	rows[0][p_index] = p_value.x;
	rows[1][p_index] = p_value.y;
	rows[2][p_index] = p_value.z;
}

real_t Basis::determinant() const {
	return rows[0][0] * (rows[1][1] * rows[2][2] - rows[2][1] * rows[1][2]) -
		   rows[1][0] * (rows[0][1] * rows[2][2] - rows[2][1] * rows[0][2]) +
		   rows[2][0] * (rows[0][1] * rows[1][2] - rows[1][1] * rows[0][2]);
}

void Basis::invert() {
	const real_t co0 = rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1];
	const real_t co1 = rows[1][2] * rows[2][0] - rows[1][0] * rows[2][2];
	const real_t co2 = rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0];
	const real_t det = rows[0][0] * co0 + rows[0][1] * co1 + rows[0][2] * co2;
	const real_t s = 1.0f / det;
	*this = Basis(co0 * s, (rows[0][2] * rows[2][1] - rows[0][1] * rows[2][2]) * s,
				  (rows[0][1] * rows[1][2] - rows[0][2] * rows[1][1]) * s, co1 * s,
				  (rows[0][0] * rows[2][2] - rows[0][2] * rows[2][0]) * s,
				  (rows[0][2] * rows[1][0] - rows[0][0] * rows[1][2]) * s, co2 * s,
				  (rows[0][1] * rows[2][0] - rows[0][0] * rows[2][1]) * s,
				  (rows[0][0] * rows[1][1] - rows[0][1] * rows[1][0]) * s);
}

Basis Basis::inverse() const {
	Basis b = *this;
	b.invert();
	return b;
}

void Basis::transpose() {
	*this = Basis(get_column(0), get_column(1), get_column(2));
}

Basis Basis::transposed() const {
	Basis b = *this;
	b.transpose();
	return b;
}

void Basis::set_quaternion(const Quaternion &p_q) {
	const real_t d = p_q.length_squared();
	const real_t s = 2.0f / d;
	const real_t xs = p_q.x * s, ys = p_q.y * s, zs = p_q.z * s;
	const real_t wx = p_q.w * xs, wy = p_q.w * ys, wz = p_q.w * zs;
	const real_t xx = p_q.x * xs, xy = p_q.x * ys, xz = p_q.x * zs;
	const real_t yy = p_q.y * ys, yz = p_q.y * zs, zz = p_q.z * zs;
	*this = Basis(1.0f - (yy + zz), xy - wz, xz + wy, xy + wz, 1.0f - (xx + zz), yz - wx, xz - wy, yz + wx,
				  1.0f - (xx + yy));
}

Quaternion Basis::get_quaternion() const {
	const real_t trace = rows[0][0] + rows[1][1] + rows[2][2];
	if (trace > 0.0f) {
		real_t s = Math::sqrt(trace + 1.0f);
		const real_t w = s * 0.5f;
		s = 0.5f / s;
		return Quaternion((rows[2][1] - rows[1][2]) * s, (rows[0][2] - rows[2][0]) * s, (rows[1][0] - rows[0][1]) * s,
						  w);
	}
	int i;
	if (rows[0][0] < rows[1][1]) {
		i = rows[1][1] < rows[2][2] ? 2 : 1;
	} else {
		i = rows[0][0] < rows[2][2] ? 2 : 0;
	}
	const int j = (i + 1) % 3;
	const int k = (i + 2) % 3;
	real_t s = Math::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
	Quaternion q;
	q[i] = s * 0.5f;
	s = 0.5f / s;
	q.w = (rows[k][j] - rows[j][k]) * s;
	q[j] = (rows[j][i] + rows[i][j]) * s;
	q[k] = (rows[k][i] + rows[i][k]) * s;
	return q;
}

void Basis::set_axis_angle(const Vector3 &p_axis, real_t p_angle) {
	const Vector3 axis_sq(p_axis.x * p_axis.x, p_axis.y * p_axis.y, p_axis.z * p_axis.z);
	const real_t c = Math::cos(p_angle);
	const real_t s = Math::sin(p_angle);
	const real_t t = 1.0f - c;
	rows[0][0] = axis_sq.x + c * (1.0f - axis_sq.x);
	rows[1][1] = axis_sq.y + c * (1.0f - axis_sq.y);
	rows[2][2] = axis_sq.z + c * (1.0f - axis_sq.z);

	real_t xyzt = p_axis.x * p_axis.y * t;
	real_t zyxs = p_axis.z * s;
	rows[0][1] = xyzt - zyxs;
	rows[1][0] = xyzt + zyxs;

	xyzt = p_axis.x * p_axis.z * t;
	zyxs = p_axis.y * s;
	rows[0][2] = xyzt + zyxs;
	rows[2][0] = xyzt - zyxs;

	xyzt = p_axis.y * p_axis.z * t;
	zyxs = p_axis.x * s;
	rows[1][2] = xyzt - zyxs;
	rows[2][1] = xyzt + zyxs;
}

Basis Basis::operator*(const Basis &p_matrix) const {
	const Vector3 c0 = p_matrix.get_column(0);
	const Vector3 c1 = p_matrix.get_column(1);
	const Vector3 c2 = p_matrix.get_column(2);
	return Basis(rows[0].dot(c0), rows[0].dot(c1), rows[0].dot(c2), rows[1].dot(c0), rows[1].dot(c1), rows[1].dot(c2),
				 rows[2].dot(c0), rows[2].dot(c1), rows[2].dot(c2));
}

Basis Basis::operator/(real_t p_s) const {
	return Basis(rows[0] / p_s, rows[1] / p_s, rows[2] / p_s);
}

Basis::operator String() const {
	return "[X: " + String(get_column(0)) + ", Y: " + String(get_column(1)) + ", Z: " + String(get_column(2)) + "]";
}
