// Jacobi diagonalisation of symmetric matrices and the rotation of second-order
// spherical-harmonic coefficients.
#include "core/math/basis.h"

Basis Basis::diagonalize() {
	Basis acc;
	real_t off = rows[0][1] * rows[0][1] + rows[0][2] * rows[0][2] + rows[1][2] * rows[1][2];
	const real_t limit = 1e-5f * 1e-5f;
	for (int iteration = 0; off > limit && iteration < 1024; iteration++) {
		const real_t e01 = rows[0][1] * rows[0][1];
		const real_t e02 = rows[0][2] * rows[0][2];
		const real_t e12 = rows[1][2] * rows[1][2];
		int i, j;
		if (e01 > e02) {
			i = e12 > e01 ? 1 : 0;
			j = e12 > e01 ? 2 : 1;
		} else {
			i = e12 > e02 ? 1 : 0;
			j = 2;
		}
		real_t angle;
		if (Math::is_equal_approx(rows[j][j], rows[i][i])) {
			angle = float(MATH_PI / 4);
		} else {
			angle = 0.5f * Math::atan(2 * rows[i][j] / (rows[j][j] - rows[i][i]));
		}
		Basis rot;
		rot.rows[i][i] = rot.rows[j][j] = Math::cos(angle);
		rot.rows[j][i] = Math::sin(angle);
		rot.rows[i][j] = -Math::sin(angle);
		off -= rows[i][j] * rows[i][j];
		*this = rot * *this * rot.transposed();
		acc = rot * acc;
	}
	return acc;
}

void Basis::rotate_spherical_harmonics(float *r_values) const {
	const Vector3 *m = rows;
	float src[9];
	for (int i = 0; i < 9; i++) {
		src[i] = r_values[i];
	}
	r_values[1] = m[1][1] * src[1] - m[1][2] * src[2] + m[1][0] * src[3];
	r_values[2] = -m[2][1] * src[1] + m[2][2] * src[2] - m[2][0] * src[3];
	r_values[3] = m[0][1] * src[1] - m[0][2] * src[2] + m[0][0] * src[3];

	const float sh[5] = {src[7] + src[8] + src[8] - src[5], src[4] + 1.7320509f * src[6] + src[7] + src[8], src[4],
						 -src[7], -src[5]};
	const Vector3 dir[5] = {
			Vector3(m[0][0], m[1][0], m[2][0]),
			Vector3(m[0][2], m[1][2], m[2][2]),
			Vector3(m[0][0] + m[0][1], m[1][0] + m[1][1], m[2][0] + m[2][1]),
			Vector3(m[0][0] + m[0][2], m[1][0] + m[1][2], m[2][0] + m[2][2]),
			Vector3(m[0][1] + m[0][2], m[1][1] + m[1][2], m[2][1] + m[2][2]),
	};
	const float d[5] = {-0.33333334f, -0.33333334f, -0.6666667f, -0.6666667f, -0.6666667f};
	float v4 = 0, v5 = 0, v6 = 0, v7 = 0, v8 = 0;
	for (int k = 0; k < 5; k++) {
		const Vector3 &p = dir[k];
		v4 += sh[k] * p.x * p.y;
		v5 += sh[k] * p.y * p.z;
		v6 += sh[k] * (p.z * p.z + d[k]);
		v7 += sh[k] * p.x * p.z;
		v8 += sh[k] * (p.x * p.x - p.y * p.y);
	}
	r_values[4] = v4;
	r_values[5] = -v5;
	r_values[6] = 0.8660254f * v6;
	r_values[7] = -v7;
	r_values[8] = 0.50000006f * v8;
}
