#include "core/math/delaunay_3d.h"

#include <cmath>
#include <vector>

namespace delaunay_3d_local {

struct Point {
	double x, y, z;
};

Point sub(const Point &p_a, const Point &p_b) {
	return {p_a.x - p_b.x, p_a.y - p_b.y, p_a.z - p_b.z};
}

double dot(const Point &p_a, const Point &p_b) {
	return p_a.x * p_b.x + p_a.y * p_b.y + p_a.z * p_b.z;
}

Point cross(const Point &p_a, const Point &p_b) {
	return {p_a.y * p_b.z - p_a.z * p_b.y, p_a.z * p_b.x - p_a.x * p_b.z, p_a.x * p_b.y - p_a.y * p_b.x};
}

Point to_point(const Vector3 &p_vector) {
	return {p_vector.x, p_vector.y, p_vector.z};
}

struct Simplex {
	int points[4];
	Point center;
	// Negative for a flat simplex, which no point can lie inside.
	double radius_squared;
};

Simplex make_simplex(const std::vector<Point> &p_points, int p_a, int p_b, int p_c, int p_d) {
	Simplex simplex{{p_a, p_b, p_c, p_d}, {0, 0, 0}, -1.0};
	const Point &a = p_points[size_t(p_a)];
	const Point u = sub(p_points[size_t(p_b)], a);
	const Point v = sub(p_points[size_t(p_c)], a);
	const Point w = sub(p_points[size_t(p_d)], a);
	const double denominator = 2.0 * dot(u, cross(v, w));
	if (std::abs(denominator) < 1e-18) {
		return simplex;
	}
	const Point vw = cross(v, w), wu = cross(w, u), uv = cross(u, v);
	const double uu = dot(u, u), vv = dot(v, v), ww = dot(w, w);
	const Point offset = {(uu * vw.x + vv * wu.x + ww * uv.x) / denominator,
						  (uu * vw.y + vv * wu.y + ww * uv.y) / denominator,
						  (uu * vw.z + vv * wu.z + ww * uv.z) / denominator};
	simplex.center = {a.x + offset.x, a.y + offset.y, a.z + offset.z};
	simplex.radius_squared = dot(offset, offset);
	return simplex;
}

struct Face {
	int points[3];
	bool shared = false;
};

Face sorted_face(int p_a, int p_b, int p_c) {
	int f[3] = {p_a, p_b, p_c};
	for (int i = 0; i < 2; i++) {
		for (int j = 0; j < 2 - i; j++) {
			if (f[j] > f[j + 1]) {
				const int swap = f[j];
				f[j] = f[j + 1];
				f[j + 1] = swap;
			}
		}
	}
	return Face{{f[0], f[1], f[2]}};
}

bool same_face(const Face &p_a, const Face &p_b) {
	return p_a.points[0] == p_b.points[0] && p_a.points[1] == p_b.points[1] && p_a.points[2] == p_b.points[2];
}

// The points in the unit cube, snapped to 1/65536, then the enclosing tetrahedron.
std::vector<Point> prepare_points(const Vector<Vector3> &p_points) {
	Vector3 min = p_points[0];
	Vector3 max = p_points[0];
	for (const Vector3 &point : p_points) {
		for (int axis = 0; axis < 3; axis++) {
			min[axis] = MIN(min[axis], point[axis]);
			max[axis] = MAX(max[axis], point[axis]);
		}
	}
	const Vector3 size = max - min;
	double extent = MAX(size.x, MAX(size.y, size.z));
	if (extent <= 0) {
		extent = 1;
	}
	std::vector<Point> points;
	for (const Vector3 &point : p_points) {
		Point snapped;
		double *components[3] = {&snapped.x, &snapped.y, &snapped.z};
		for (int axis = 0; axis < 3; axis++) {
			*components[axis] = std::floor((point[axis] - min[axis]) / extent * 65536.0) / 65536.0;
		}
		points.push_back(snapped);
	}
	const double g = 100.0 * std::sqrt(2.0);
	points.push_back({0.5, 0.5 + g, 0.5});
	points.push_back({0.5, 0.5 - g, 0.5 + g});
	points.push_back({0.5 + g, 0.5 - g, 0.5 - g});
	points.push_back({0.5 - g, 0.5 - g, 0.5 - g});
	return points;
}

void insert_point(const std::vector<Point> &p_points, int p_index, std::vector<Simplex> &r_simplices) {
	const Point &point = p_points[size_t(p_index)];
	std::vector<Face> faces;
	std::vector<Simplex> kept;
	for (const Simplex &simplex : r_simplices) {
		const Point d = sub(point, simplex.center);
		if (simplex.radius_squared >= 0 && dot(d, d) < simplex.radius_squared) {
			const int *s = simplex.points;
			faces.push_back(sorted_face(s[0], s[1], s[2]));
			faces.push_back(sorted_face(s[0], s[1], s[3]));
			faces.push_back(sorted_face(s[0], s[2], s[3]));
			faces.push_back(sorted_face(s[1], s[2], s[3]));
		} else {
			kept.push_back(simplex);
		}
	}
	for (size_t i = 0; i < faces.size(); i++) {
		for (size_t j = i + 1; j < faces.size() && !faces[i].shared; j++) {
			if (!faces[j].shared && same_face(faces[i], faces[j])) {
				faces[i].shared = true;
				faces[j].shared = true;
			}
		}
	}
	for (const Face &face : faces) {
		if (!face.shared) {
			kept.push_back(make_simplex(p_points, face.points[0], face.points[1], face.points[2], p_index));
		}
	}
	r_simplices.swap(kept);
}

} // namespace delaunay_3d_local

Vector<Delaunay3D::OutputSimplex> Delaunay3D::tetrahedralize(const Vector<Vector3> &p_points) {
	using namespace delaunay_3d_local;
	Vector<OutputSimplex> result;
	const int count = int(p_points.size());
	if (count < 4) {
		return result;
	}
	const std::vector<Point> points = prepare_points(p_points);
	std::vector<Simplex> simplices = {make_simplex(points, count, count + 1, count + 2, count + 3)};
	for (int i = 0; i < count; i++) {
		insert_point(points, i, simplices);
	}
	for (const Simplex &simplex : simplices) {
		const int *s = simplex.points;
		if (s[0] >= count || s[1] >= count || s[2] >= count || s[3] >= count) {
			continue;
		}
		const Point original[4] = {to_point(p_points[s[0]]), to_point(p_points[s[1]]), to_point(p_points[s[2]]),
								   to_point(p_points[s[3]])};
		const Point u = sub(original[1], original[0]);
		if (dot(u, cross(sub(original[2], original[0]), sub(original[3], original[0]))) == 0.0) {
			continue;
		}
		result.push_back(OutputSimplex{{s[0], s[1], s[2], s[3]}});
	}
	return result;
}
