// Geometry against reference libraries on the same data: the 3D convex hull of
// 10^4 points against Bullet's btConvexHullComputer, and polygon clipping through
// Geometry2D against calling the Clipper library directly (the adapter's cost:
// conversions to and from fixed point and the result lists).

#include "benchmarks/bench_ratio.h"
#include "core/math/convex_hull.h"
#include "core/math/geometry_2d.h"
#include "core/math/random_pcg.h"

#include <LinearMath/btConvexHullComputer.h>
#include <clipper.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace bench_geometry_local {

Vector<Vector3> make_cloud(int p_count) {
	RandomPCG random(5);
	Vector<Vector3> points;
	for (int i = 0; i < p_count; i++) {
		points.push_back(Vector3(random.randf(), random.randf(), random.randf()) * 100);
	}
	return points;
}

void hull_engine(benchmark::State &p_state, const Vector<Vector3> &p_points) {
	for (auto _ : p_state) {
		Geometry3D::MeshData mesh;
		ConvexHullComputer::convex_hull(p_points, mesh);
		benchmark::DoNotOptimize(mesh.faces.size());
	}
}

void hull_bullet(benchmark::State &p_state, const Vector<Vector3> &p_points) {
	for (auto _ : p_state) {
		btConvexHullComputer hull;
		hull.compute(&p_points[0].x, int(sizeof(Vector3)), int(p_points.size()), 0, 0);
		benchmark::DoNotOptimize(hull.faces.size());
	}
}

// A star of p_points corners around p_center, radius alternating 1 and 0.6.
Vector<Vector2> make_star(int p_points, const Vector2 &p_center) {
	Vector<Vector2> star;
	for (int i = 0; i < p_points; i++) {
		const double angle = 2 * 3.14159265358979 * i / p_points;
		const double radius = (i % 2 == 0 ? 100 : 60);
		star.push_back(p_center + Vector2(real_t(std::cos(angle) * radius), real_t(std::sin(angle) * radius)));
	}
	return star;
}

struct StarPair {
	Vector<Vector2> a;
	Vector<Vector2> b;
};

void clip_engine(benchmark::State &p_state, const StarPair &p_pair) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(Geometry2D::clip_polygons(p_pair.a, p_pair.b).size());
	}
}

ClipperLib::Path to_fixed(const Vector<Vector2> &p_points) {
	ClipperLib::Path path;
	for (const Vector2 &point : p_points) {
		path.emplace_back(ClipperLib::cInt(std::llround(double(point.x) * 100000.0)),
						  ClipperLib::cInt(std::llround(double(point.y) * 100000.0)));
	}
	return path;
}

// The library alone on paths converted once, before timing.
void clip_clipper(benchmark::State &p_state, const StarPair &p_pair) {
	const ClipperLib::Path a = to_fixed(p_pair.a);
	const ClipperLib::Path b = to_fixed(p_pair.b);
	for (auto _ : p_state) {
		ClipperLib::Clipper clipper;
		clipper.AddPath(a, ClipperLib::ptSubject, true);
		clipper.AddPath(b, ClipperLib::ptClip, true);
		ClipperLib::Paths solution;
		clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
		benchmark::DoNotOptimize(solution.size());
	}
}

void register_all() {
	const Vector<Vector3> &cloud = bench::keep(make_cloud(10000));
	bench::add_benchmark({"ConvexHull", "10000", "engine"}, hull_engine, std::cref(cloud));
	bench::add_benchmark({"ConvexHull", "10000", "btConvexHullComputer"}, hull_bullet, std::cref(cloud));
	for (const int corners : {16, 512}) {
		const StarPair &pair =
				bench::keep(StarPair{make_star(corners, Vector2()), make_star(corners, Vector2(40, 10))});
		const std::string n = std::to_string(corners);
		bench::add_benchmark({"Geometry2D", "clip_polygons", "engine", n}, clip_engine, std::cref(pair));
		bench::add_benchmark({"Geometry2D", "clip_polygons", "clipper", n}, clip_clipper, std::cref(pair));
	}
}

} // namespace bench_geometry_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_geometry_local::register_all);
}
