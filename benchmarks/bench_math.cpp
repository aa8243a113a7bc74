// Math benchmarks, each paired with a reference library on the same data:
// Basis and Transform3D products and inverses against Eigen's fixed-size types,
// DynamicBVH box queries against a brute-force loop and Bullet's btDbvt,
// AStarGrid2D searches against a plain priority-queue Dijkstra and a textbook
// A*, AStar3D graph searches against the same textbook A*, and the random
// draws against std::mt19937. Ratios (engine / reference) print after the run.

#include "benchmarks/bench_ratio.h"

#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/math/dynamic_bvh.h"
#include "core/math/random_pcg.h"
#include "core/math/transform_3d.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <algorithm>
#include <limits>
#include <queue>
#include <random>
#include <vector>

namespace bench_math_local {

constexpr int MATRIX_COUNT = 1024;

std::vector<Basis> make_bases() {
	RandomPCG rng(1);
	std::vector<Basis> bases;
	for (int i = 0; i < MATRIX_COUNT; i++) {
		bases.push_back(Basis(Vector3(rng.randf(), rng.randf(), rng.randf()).normalized(), rng.randf() * 3)
								.scaled(Vector3(1 + rng.randf(), 1 + rng.randf(), 1 + rng.randf())));
	}
	return bases;
}

std::vector<Eigen::Matrix3f> to_eigen(const std::vector<Basis> &p_bases) {
	std::vector<Eigen::Matrix3f> out;
	for (const Basis &b : p_bases) {
		Eigen::Matrix3f m;
		for (int r = 0; r < 3; r++) {
			for (int c = 0; c < 3; c++) {
				m(r, c) = b.rows[r][c];
			}
		}
		out.push_back(m);
	}
	return out;
}

void basis_multiply_engine(benchmark::State &p_state, const std::vector<Basis> &p_bases) {
	for (auto _ : p_state) {
		Basis acc;
		for (const Basis &b : p_bases) {
			acc = b * acc;
			benchmark::DoNotOptimize(acc);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void basis_multiply_eigen(benchmark::State &p_state, const std::vector<Eigen::Matrix3f> &p_bases) {
	for (auto _ : p_state) {
		Eigen::Matrix3f acc = Eigen::Matrix3f::Identity();
		for (const Eigen::Matrix3f &b : p_bases) {
			acc = (b * acc).eval();
			benchmark::DoNotOptimize(acc);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void basis_inverse_engine(benchmark::State &p_state, const std::vector<Basis> &p_bases) {
	for (auto _ : p_state) {
		for (const Basis &b : p_bases) {
			Basis inv = b.inverse();
			benchmark::DoNotOptimize(inv);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void basis_inverse_eigen(benchmark::State &p_state, const std::vector<Eigen::Matrix3f> &p_bases) {
	for (auto _ : p_state) {
		for (const Eigen::Matrix3f &b : p_bases) {
			Eigen::Matrix3f inv = b.inverse();
			benchmark::DoNotOptimize(inv);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

std::vector<Transform3D> make_transforms(const std::vector<Basis> &p_bases) {
	std::vector<Transform3D> out;
	for (size_t i = 0; i < p_bases.size(); i++) {
		out.push_back(Transform3D(p_bases[i], Vector3(float(i % 7), float(i % 5), float(i % 3))));
	}
	return out;
}

std::vector<Eigen::Affine3f> to_eigen(const std::vector<Transform3D> &p_transforms) {
	std::vector<Eigen::Affine3f> out;
	for (const Transform3D &t : p_transforms) {
		Eigen::Affine3f a = Eigen::Affine3f::Identity();
		for (int r = 0; r < 3; r++) {
			for (int c = 0; c < 3; c++) {
				a.linear()(r, c) = t.basis.rows[r][c];
			}
			a.translation()(r) = t.origin[r];
		}
		out.push_back(a);
	}
	return out;
}

void transform_multiply_engine(benchmark::State &p_state, const std::vector<Transform3D> &p_transforms) {
	for (auto _ : p_state) {
		Transform3D acc;
		for (const Transform3D &t : p_transforms) {
			acc = t * acc;
			benchmark::DoNotOptimize(acc);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void transform_multiply_eigen(benchmark::State &p_state, const std::vector<Eigen::Affine3f> &p_transforms) {
	for (auto _ : p_state) {
		Eigen::Affine3f acc = Eigen::Affine3f::Identity();
		for (const Eigen::Affine3f &t : p_transforms) {
			acc = t * acc;
			benchmark::DoNotOptimize(acc);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void transform_inverse_engine(benchmark::State &p_state, const std::vector<Transform3D> &p_transforms) {
	for (auto _ : p_state) {
		for (const Transform3D &t : p_transforms) {
			Transform3D inv = t.affine_inverse();
			benchmark::DoNotOptimize(inv);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

void transform_inverse_eigen(benchmark::State &p_state, const std::vector<Eigen::Affine3f> &p_transforms) {
	for (auto _ : p_state) {
		for (const Eigen::Affine3f &t : p_transforms) {
			Eigen::Affine3f inv = t.inverse(Eigen::Affine);
			benchmark::DoNotOptimize(inv);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MATRIX_COUNT);
}

struct BoxScene {
	std::vector<AABB> boxes;
	std::vector<AABB> queries;
};

BoxScene make_scene(int p_count) {
	RandomPCG rng(9);
	BoxScene scene;
	const float extent = 100.0f * float(std::cbrt(double(p_count) / 1000.0));
	const auto random_box = [&]() {
		return AABB(
				Vector3(rng.randf_range(0.0f, extent), rng.randf_range(0.0f, extent), rng.randf_range(0.0f, extent)),
				Vector3(1 + rng.randf() * 3, 1 + rng.randf() * 3, 1 + rng.randf() * 3));
	};
	for (int i = 0; i < p_count; i++) {
		scene.boxes.push_back(random_box());
	}
	for (int i = 0; i < 256; i++) {
		scene.queries.push_back(random_box());
	}
	return scene;
}

struct CountVisitor {
	int64_t count = 0;
	bool operator()(void *) {
		count++;
		return false;
	}
};

void bvh_query_engine(benchmark::State &p_state, const BoxScene &p_scene) {
	DynamicBVH tree;
	for (size_t i = 0; i < p_scene.boxes.size(); i++) {
		tree.insert(p_scene.boxes[i], reinterpret_cast<void *>(i + 1));
	}
	tree.optimize(-1);
	for (auto _ : p_state) {
		CountVisitor visitor;
		for (const AABB &q : p_scene.queries) {
			tree.aabb_query(q, visitor);
		}
		benchmark::DoNotOptimize(visitor.count);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_scene.queries.size()));
}

void bvh_query_brute(benchmark::State &p_state, const BoxScene &p_scene) {
	for (auto _ : p_state) {
		int64_t count = 0;
		for (const AABB &q : p_scene.queries) {
			const Vector3 q_end = q.get_end();
			for (const AABB &b : p_scene.boxes) {
				const Vector3 b_end = b.get_end();
				count += b.position.x <= q_end.x && b_end.x >= q.position.x && b.position.y <= q_end.y &&
						 b_end.y >= q.position.y && b.position.z <= q_end.z && b_end.z >= q.position.z;
			}
		}
		benchmark::DoNotOptimize(count);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_scene.queries.size()));
}

struct BulletCounter : btDbvt::ICollide {
	int64_t count = 0;
	void Process(const btDbvtNode *) override { count++; }
};

btDbvtVolume to_bullet(const AABB &p_box) {
	const Vector3 end = p_box.get_end();
	return btDbvtVolume::FromMM(btVector3(p_box.position.x, p_box.position.y, p_box.position.z),
								btVector3(end.x, end.y, end.z));
}

void bvh_query_bullet(benchmark::State &p_state, const BoxScene &p_scene) {
	btDbvt tree;
	for (size_t i = 0; i < p_scene.boxes.size(); i++) {
		tree.insert(to_bullet(p_scene.boxes[i]), reinterpret_cast<void *>(i + 1));
	}
	tree.optimizeIncremental(int(p_scene.boxes.size()));
	std::vector<btDbvtVolume> queries;
	for (const AABB &q : p_scene.queries) {
		queries.push_back(to_bullet(q));
	}
	for (auto _ : p_state) {
		BulletCounter counter;
		for (const btDbvtVolume &q : queries) {
			tree.collideTV(tree.m_root, q, counter);
		}
		benchmark::DoNotOptimize(counter.count);
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_scene.queries.size()));
}

constexpr int GRID = 512;

std::vector<bool> make_walls() {
	RandomPCG rng(4);
	std::vector<bool> solid(size_t(GRID * GRID));
	for (size_t i = 0; i < solid.size(); i++) {
		solid[i] = rng.randi_range(0, 99) < 20;
	}
	solid[0] = solid[solid.size() - 1] = false;
	return solid;
}

void grid_search_engine(benchmark::State &p_state, const std::vector<bool> &p_solid) {
	AStarGrid2D *grid = memnew(AStarGrid2D);
	grid->set_region(Rect2i(0, 0, GRID, GRID));
	grid->set_diagonal_mode(AStarGrid2D::DIAGONAL_MODE_NEVER);
	grid->set_default_compute_heuristic(AStarGrid2D::HEURISTIC_MANHATTAN);
	grid->set_default_estimate_heuristic(AStarGrid2D::HEURISTIC_MANHATTAN);
	grid->update();
	for (int y = 0; y < GRID; y++) {
		for (int x = 0; x < GRID; x++) {
			if (p_solid[size_t(y * GRID + x)]) {
				grid->set_point_solid(Vector2i(x, y));
			}
		}
	}
	for (auto _ : p_state) {
		TypedArray<Vector2i> path = grid->get_id_path(Vector2i(0, 0), Vector2i(GRID - 1, GRID - 1));
		benchmark::DoNotOptimize(path);
	}
	memdelete(grid);
}

void grid_search_dijkstra(benchmark::State &p_state, const std::vector<bool> &p_solid) {
	std::vector<int> dist(size_t(GRID * GRID));
	for (auto _ : p_state) {
		std::fill(dist.begin(), dist.end(), INT32_MAX);
		using Entry = std::pair<int, int>;
		std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
		dist[0] = 0;
		queue.push({0, 0});
		const int target = GRID * GRID - 1;
		while (!queue.empty()) {
			const auto [d, u] = queue.top();
			queue.pop();
			if (u == target) {
				break;
			}
			if (d > dist[size_t(u)]) {
				continue;
			}
			const int ux = u % GRID, uy = u / GRID;
			const int next[4][2] = {{ux, uy - 1}, {ux + 1, uy}, {ux, uy + 1}, {ux - 1, uy}};
			for (const auto &n : next) {
				if (n[0] < 0 || n[1] < 0 || n[0] >= GRID || n[1] >= GRID) {
					continue;
				}
				const int v = n[1] * GRID + n[0];
				if (!p_solid[size_t(v)] && d + 1 < dist[size_t(v)]) {
					dist[size_t(v)] = d + 1;
					queue.push({d + 1, v});
				}
			}
		}
		benchmark::DoNotOptimize(dist[size_t(target)]);
	}
}

// A textbook A* over std containers: best costs and parent links in vectors,
// the open set in a std::priority_queue with stale entries skipped, the path
// rebuilt from the parent links. p_neighbours(u, visit) calls visit(v, cost).
template <typename Neighbours, typename Heuristic>
std::vector<int> textbook_a_star(int p_count, int p_from, int p_to, Neighbours &&p_neighbours,
								 Heuristic &&p_heuristic) {
	std::vector<float> best(static_cast<size_t>(p_count), std::numeric_limits<float>::infinity());
	std::vector<int> parent(static_cast<size_t>(p_count), -1);
	std::vector<bool> closed(static_cast<size_t>(p_count));
	using Entry = std::pair<float, int>;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
	best[size_t(p_from)] = 0;
	open.push({p_heuristic(p_from), p_from});
	while (!open.empty()) {
		const int u = open.top().second;
		open.pop();
		if (closed[size_t(u)]) {
			continue;
		}
		if (u == p_to) {
			break;
		}
		closed[size_t(u)] = true;
		p_neighbours(u, [&](int p_v, float p_cost) {
			const float cost = best[size_t(u)] + p_cost;
			if (!closed[size_t(p_v)] && cost < best[size_t(p_v)]) {
				best[size_t(p_v)] = cost;
				parent[size_t(p_v)] = u;
				open.push({cost + p_heuristic(p_v), p_v});
			}
		});
	}
	std::vector<int> path;
	if (best[size_t(p_to)] == std::numeric_limits<float>::infinity()) {
		return path;
	}
	for (int v = p_to; v != -1; v = parent[size_t(v)]) {
		path.push_back(v);
	}
	std::reverse(path.begin(), path.end());
	return path;
}

void grid_search_textbook(benchmark::State &p_state, const std::vector<bool> &p_solid) {
	const int target = GRID * GRID - 1;
	const auto neighbours = [&p_solid](int p_u, const auto &p_visit) {
		const int ux = p_u % GRID, uy = p_u / GRID;
		const int next[4][2] = {{ux, uy - 1}, {ux + 1, uy}, {ux, uy + 1}, {ux - 1, uy}};
		for (const auto &n : next) {
			if (n[0] >= 0 && n[1] >= 0 && n[0] < GRID && n[1] < GRID && !p_solid[size_t(n[1] * GRID + n[0])]) {
				p_visit(n[1] * GRID + n[0], 1.0f);
			}
		}
	};
	const auto manhattan = [](int p_v) { return float((GRID - 1 - p_v % GRID) + (GRID - 1 - p_v / GRID)); };
	for (auto _ : p_state) {
		std::vector<int> path = textbook_a_star(GRID * GRID, 0, target, neighbours, manhattan);
		benchmark::DoNotOptimize(path);
	}
}

// A jittered 100x100 lattice in 3D whose neighbours are linked both ways, with
// about one link in ten left out.
constexpr int GRAPH_SIDE = 100;

struct PointGraph {
	std::vector<Vector3> positions;
	std::vector<std::vector<int>> links;
};

PointGraph make_point_graph() {
	RandomPCG rng(6);
	PointGraph graph;
	graph.links.resize(size_t(GRAPH_SIDE * GRAPH_SIDE));
	for (int y = 0; y < GRAPH_SIDE; y++) {
		for (int x = 0; x < GRAPH_SIDE; x++) {
			graph.positions.push_back(Vector3(x + rng.randf() * 0.5f, y + rng.randf() * 0.5f, rng.randf() * 2));
		}
	}
	for (int y = 0; y < GRAPH_SIDE; y++) {
		for (int x = 0; x < GRAPH_SIDE; x++) {
			const int id = y * GRAPH_SIDE + x;
			for (const int other : {x + 1 < GRAPH_SIDE ? id + 1 : -1, y + 1 < GRAPH_SIDE ? id + GRAPH_SIDE : -1}) {
				if (other >= 0 && rng.randi_range(0, 9) != 0) {
					graph.links[size_t(id)].push_back(other);
					graph.links[size_t(other)].push_back(id);
				}
			}
		}
	}
	return graph;
}

void graph_search_engine(benchmark::State &p_state, const PointGraph &p_graph) {
	AStar3D *astar = memnew(AStar3D);
	astar->reserve_space(int64_t(p_graph.positions.size()));
	for (size_t i = 0; i < p_graph.positions.size(); i++) {
		astar->add_point(int64_t(i), p_graph.positions[i]);
	}
	for (size_t i = 0; i < p_graph.links.size(); i++) {
		for (const int other : p_graph.links[i]) {
			if (size_t(other) > i) {
				astar->connect_points(int64_t(i), other);
			}
		}
	}
	const int64_t target = int64_t(p_graph.positions.size()) - 1;
	for (auto _ : p_state) {
		Vector<int64_t> path = astar->get_id_path(0, target);
		benchmark::DoNotOptimize(path);
	}
	memdelete(astar);
}

void graph_search_textbook(benchmark::State &p_state, const PointGraph &p_graph) {
	const int target = int(p_graph.positions.size()) - 1;
	const auto neighbours = [&p_graph](int p_u, const auto &p_visit) {
		for (const int v : p_graph.links[size_t(p_u)]) {
			p_visit(v, float(p_graph.positions[size_t(p_u)].distance_to(p_graph.positions[size_t(v)])));
		}
	};
	const auto euclidean = [&p_graph, target](int p_v) {
		return float(p_graph.positions[size_t(p_v)].distance_to(p_graph.positions[size_t(target)]));
	};
	for (auto _ : p_state) {
		std::vector<int> path = textbook_a_star(int(p_graph.positions.size()), 0, target, neighbours, euclidean);
		benchmark::DoNotOptimize(path);
	}
}

void randf_engine(benchmark::State &p_state) {
	RandomPCG rng;
	for (auto _ : p_state) {
		float sum = 0;
		for (int i = 0; i < 1024; i++) {
			sum += rng.randf();
		}
		benchmark::DoNotOptimize(sum);
	}
	p_state.SetItemsProcessed(p_state.iterations() * 1024);
}

void randf_global_engine(benchmark::State &p_state) {
	for (auto _ : p_state) {
		double sum = 0;
		for (int i = 0; i < 1024; i++) {
			sum += Math::random(0.0, 1.0);
		}
		benchmark::DoNotOptimize(sum);
	}
	p_state.SetItemsProcessed(p_state.iterations() * 1024);
}

void randf_mt19937(benchmark::State &p_state) {
	std::mt19937 rng(5489u);
	std::uniform_real_distribution<float> dist(0.0f, 1.0f);
	for (auto _ : p_state) {
		float sum = 0;
		for (int i = 0; i < 1024; i++) {
			sum += dist(rng);
		}
		benchmark::DoNotOptimize(sum);
	}
	p_state.SetItemsProcessed(p_state.iterations() * 1024);
}

void register_all() {
	const std::vector<Basis> &bases = bench::keep(make_bases());
	const std::vector<Eigen::Matrix3f> &eigen_bases = bench::keep(to_eigen(bases));
	bench::add_benchmark({"Basis", "multiply", "engine"}, basis_multiply_engine, std::cref(bases));
	bench::add_benchmark({"Basis", "multiply", "eigen"}, basis_multiply_eigen, std::cref(eigen_bases));
	bench::add_benchmark({"Basis", "inverse", "engine"}, basis_inverse_engine, std::cref(bases));
	bench::add_benchmark({"Basis", "inverse", "eigen"}, basis_inverse_eigen, std::cref(eigen_bases));
	const std::vector<Transform3D> &transforms = bench::keep(make_transforms(bases));
	const std::vector<Eigen::Affine3f> &eigen_transforms = bench::keep(to_eigen(transforms));
	bench::add_benchmark({"Transform3D", "multiply", "engine"}, transform_multiply_engine, std::cref(transforms));
	bench::add_benchmark({"Transform3D", "multiply", "eigen"}, transform_multiply_eigen, std::cref(eigen_transforms));
	bench::add_benchmark({"Transform3D", "inverse", "engine"}, transform_inverse_engine, std::cref(transforms));
	bench::add_benchmark({"Transform3D", "inverse", "eigen"}, transform_inverse_eigen, std::cref(eigen_transforms));
	for (const int count : {1000, 10000}) {
		const BoxScene &scene = bench::keep(make_scene(count));
		const std::string n = std::to_string(count);
		bench::add_benchmark({"DynamicBVH", "aabb_query", "engine", n}, bvh_query_engine, std::cref(scene));
		bench::add_benchmark({"DynamicBVH", "aabb_query", "brute", n}, bvh_query_brute, std::cref(scene));
		bench::add_benchmark({"DynamicBVH", "aabb_query", "btDbvt", n}, bvh_query_bullet, std::cref(scene));
	}
	const std::vector<bool> &walls = bench::keep(make_walls());
	bench::add_benchmark({"AStarGrid2D", "512x512", "engine"}, grid_search_engine, std::cref(walls));
	bench::add_benchmark({"AStarGrid2D", "512x512", "dijkstra"}, grid_search_dijkstra, std::cref(walls));
	bench::add_benchmark({"AStarGrid2D", "512x512", "textbook"}, grid_search_textbook, std::cref(walls));
	const PointGraph &graph = bench::keep(make_point_graph());
	bench::add_benchmark({"AStar3D", "100x100", "engine"}, graph_search_engine, std::cref(graph));
	bench::add_benchmark({"AStar3D", "100x100", "textbook"}, graph_search_textbook, std::cref(graph));
	bench::add_benchmark({"Random", "randf", "engine"}, randf_engine);
	bench::add_benchmark({"Random", "randf", "mt19937"}, randf_mt19937);
	bench::add_benchmark({"Random", "global_random", "engine"}, randf_global_engine);
	bench::add_benchmark({"Random", "global_random", "mt19937"}, randf_mt19937);
}

} // namespace bench_math_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_math_local::register_all);
}
