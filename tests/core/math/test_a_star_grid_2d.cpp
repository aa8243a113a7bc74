#include "core/math/a_star_grid_2d.h"

#include "core/math/random_pcg.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace test_a_star_grid_2d_local {

struct Grid {
	AStarGrid2D *grid = memnew(AStarGrid2D);
	AStarGrid2D *operator->() { return grid; }
	explicit Grid(int p_w, int p_h, AStarGrid2D::DiagonalMode p_mode = AStarGrid2D::DIAGONAL_MODE_ALWAYS) {
		grid->set_region(Rect2i(0, 0, p_w, p_h));
		grid->set_diagonal_mode(p_mode);
		grid->update();
	}
	~Grid() { memdelete(grid); }
};

std::vector<Vector2i> ids(const TypedArray<Vector2i> &p_path) {
	std::vector<Vector2i> out;
	for (int64_t i = 0; i < p_path.size(); i++) {
		out.push_back(p_path[i]);
	}
	return out;
}

TEST(AStarGrid2D, SpecifiedRoutes) {
	Grid never(3, 3, AStarGrid2D::DIAGONAL_MODE_NEVER);
	EXPECT_EQ(ids(never->get_id_path(Vector2i(0, 0), Vector2i(2, 2))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(1, 0), Vector2i(1, 1), Vector2i(2, 1), Vector2i(2, 2)}));
	Grid always(3, 3);
	EXPECT_EQ(ids(always->get_id_path(Vector2i(0, 0), Vector2i(2, 2))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(1, 1), Vector2i(2, 2)}));
	EXPECT_EQ(ids(always->get_id_path(Vector2i(1, 1), Vector2i(1, 1))), std::vector<Vector2i>{Vector2i(1, 1)});
	always->set_point_solid(Vector2i(1, 0));
	always->set_diagonal_mode(AStarGrid2D::DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES);
	EXPECT_EQ(ids(always->get_id_path(Vector2i(0, 0), Vector2i(1, 1))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(0, 1), Vector2i(1, 1)}));
	always->set_diagonal_mode(AStarGrid2D::DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE);
	EXPECT_EQ(ids(always->get_id_path(Vector2i(0, 0), Vector2i(1, 1))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(1, 1)}));
	always->set_point_solid(Vector2i(0, 1));
	EXPECT_TRUE(always->get_id_path(Vector2i(0, 0), Vector2i(1, 1)).is_empty());
	always->set_point_solid(Vector2i(0, 0));
	EXPECT_TRUE(always->get_id_path(Vector2i(0, 0), Vector2i(0, 0), true).is_empty());
}

TEST(AStarGrid2D, WeightsAndJumping) {
	Grid grid(6, 3);
	grid->set_point_weight_scale(Vector2i(3, 0), 10);
	EXPECT_EQ(ids(grid->get_id_path(Vector2i(0, 0), Vector2i(5, 0))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(1, 0), Vector2i(2, 0), Vector2i(3, 1), Vector2i(4, 0),
									 Vector2i(5, 0)}));
	grid->set_jumping_enabled(true);
	EXPECT_EQ(ids(grid->get_id_path(Vector2i(0, 0), Vector2i(5, 0))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(5, 0)}));
	Grid never(5, 5, AStarGrid2D::DIAGONAL_MODE_NEVER);
	never->set_jumping_enabled(true);
	EXPECT_EQ(ids(never->get_id_path(Vector2i(0, 0), Vector2i(4, 4))),
			  (std::vector<Vector2i>{Vector2i(0, 0), Vector2i(0, 4), Vector2i(4, 4)}));
}

TEST(AStarGrid2D, PartialPathEndsNextToSolidGoal) {
	Grid grid(4, 4);
	grid->set_point_solid(Vector2i(3, 3));
	EXPECT_TRUE(grid->get_id_path(Vector2i(0, 0), Vector2i(3, 3)).is_empty());
	const std::vector<Vector2i> partial = ids(grid->get_id_path(Vector2i(0, 0), Vector2i(3, 3), true));
	ASSERT_EQ(partial.size(), 4u);
	EXPECT_EQ(partial[2], Vector2i(2, 2));
	EXPECT_TRUE(partial[3] == Vector2i(3, 2) || partial[3] == Vector2i(2, 3));
}

TEST(AStarGrid2D, HeuristicsAndPositions) {
	const Vector2i a(0, 0), b(3, 1);
	EXPECT_EQ(AStarGrid2D::heuristic(AStarGrid2D::HEURISTIC_OCTILE, a, b), 3.4142137f);
	EXPECT_EQ(AStarGrid2D::heuristic(AStarGrid2D::HEURISTIC_CHEBYSHEV, a, b), 3);
	EXPECT_EQ(AStarGrid2D::heuristic(AStarGrid2D::HEURISTIC_MANHATTAN, a, b), 4);
	EXPECT_FLOAT_EQ(AStarGrid2D::heuristic(AStarGrid2D::HEURISTIC_EUCLIDEAN, a, b), 3.1622777f);
	Grid grid(4, 4);
	grid->set_cell_size(Vector2(2, 3));
	grid->set_offset(Vector2(10, 20));
	grid->update();
	EXPECT_EQ(grid->get_point_position(Vector2i(1, 2)), Vector2(12, 26));
	grid->set_cell_shape(AStarGrid2D::CELL_SHAPE_ISOMETRIC_RIGHT);
	grid->set_cell_size(Vector2(64, 32));
	grid->set_offset(Vector2());
	grid->update();
	EXPECT_EQ(grid->get_point_position(Vector2i(1, 0)), Vector2(64, 0));
	EXPECT_EQ(grid->get_point_position(Vector2i(0, 1)), Vector2(64, 32));
	grid->set_cell_shape(AStarGrid2D::CELL_SHAPE_ISOMETRIC_DOWN);
	grid->update();
	EXPECT_EQ(grid->get_point_position(Vector2i(1, 0)), Vector2(64, 32));
}

TEST(AStarGrid2D, RegionsFillsAndDirtyState) {
	ErrorCapture capture;
	Grid grid(4, 4);
	grid->fill_solid_region(Rect2i(-5, -5, 7, 7));
	EXPECT_TRUE(grid->is_point_solid(Vector2i(1, 1)));
	EXPECT_FALSE(grid->is_point_solid(Vector2i(2, 2)));
	grid->fill_solid_region(Rect2i(4, 0, 2, 2));
	grid->fill_weight_scale_region(Rect2i(2, 2, 9, 9), 3);
	EXPECT_EQ(grid->get_point_weight_scale(Vector2i(3, 3)), 3);
	const TypedArray<Dictionary> data = grid->get_point_data_in_region(Rect2i(1, 1, 1, 1));
	ASSERT_EQ(data.size(), 1);
	const Dictionary cell = data[0];
	EXPECT_EQ(Vector2i(cell["id"]), Vector2i(1, 1));
	EXPECT_TRUE(bool(cell["solid"]));
	grid->set_region(Rect2i(0, 0, 4, 4));
	EXPECT_FALSE(grid->is_dirty());
	grid->set_region(Rect2i(0, 0, -1, 5));
	grid->set_offset(Vector2(1, 1));
	EXPECT_TRUE(grid->is_dirty());
	grid->set_point_solid(Vector2i(0, 0));
	EXPECT_TRUE(grid->get_id_path(Vector2i(0, 0), Vector2i(1, 1)).is_empty());
	grid->update();
	EXPECT_FALSE(grid->is_point_solid(Vector2i(1, 1)));
	EXPECT_EQ(grid->get_point_weight_scale(Vector2i(3, 3)), 1);
	grid->set_point_weight_scale(Vector2i(9, 9), -1);
	grid->get_id_path(Vector2i(0, 0), Vector2i(7, 0));
	grid->set_size(Vector2i(2, 2));
	grid->set_size(Vector2i(3, 3));
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"p_region.size.x < 0 || p_region.size.y < 0\" is true.",
					  "Grid is not initialized. Call the update method.",
					  "Grid is not initialized. Call the update method.",
					  "Can't set point's weight scale. Point (9, 9) out of bounds [P: (0, 0), S: (4, 4)].",
					  "Can't get id path. Point (7, 0) out of bounds [P: (0, 0), S: (4, 4)].",
					  "The \"size\" property is deprecated, use \"region\" instead.",
			  }));
	EXPECT_EQ(grid->get_size(), Vector2i(3, 3));
}

// Dijkstra over the same moves without jumping: cost is the step length times the entered cell's weight.
double grid_dijkstra(int p_w, int p_h, const std::vector<bool> &p_solid, const std::vector<float> &p_weight,
					 Vector2i p_from, Vector2i p_to) {
	std::vector<double> dist(size_t(p_w * p_h), std::numeric_limits<double>::infinity());
	using Entry = std::pair<double, int>;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
	const int start = p_from.y * p_w + p_from.x;
	dist[size_t(start)] = 0;
	queue.push({0, start});
	while (!queue.empty()) {
		const auto [d, u] = queue.top();
		queue.pop();
		if (d > dist[size_t(u)]) {
			continue;
		}
		const int ux = u % p_w, uy = u / p_w;
		for (int dy = -1; dy <= 1; dy++) {
			for (int dx = -1; dx <= 1; dx++) {
				const int vx = ux + dx, vy = uy + dy;
				if ((dx == 0 && dy == 0) || vx < 0 || vy < 0 || vx >= p_w || vy >= p_h ||
					p_solid[size_t(vy * p_w + vx)]) {
					continue;
				}
				const int v = vy * p_w + vx;
				const double nd = d + std::sqrt(double(dx * dx + dy * dy)) * p_weight[size_t(v)];
				if (nd < dist[size_t(v)]) {
					dist[size_t(v)] = nd;
					queue.push({nd, v});
				}
			}
		}
	}
	return dist[size_t(p_to.y * p_w + p_to.x)];
}

TEST(AStarGrid2D, PathsAreOptimalOnRandomGrids) {
	RandomPCG rng(31);
	for (int round = 0; round < 15; round++) {
		const int w = 24, h = 18;
		Grid grid(w, h);
		std::vector<bool> solid(size_t(w * h));
		std::vector<float> weight(size_t(w * h), 1.0f);
		for (int y = 0; y < h; y++) {
			for (int x = 0; x < w; x++) {
				const size_t i = size_t(y * w + x);
				solid[i] = rng.randi_range(0, 99) < 25;
				weight[i] = float(rng.randi_range(1, 4));
				grid->set_point_solid(Vector2i(x, y), solid[i]);
				grid->set_point_weight_scale(Vector2i(x, y), weight[i]);
			}
		}
		const Vector2i from(0, 0), to(w - 1, h - 1);
		grid->set_point_solid(from, false);
		grid->set_point_solid(to, false);
		solid[0] = solid[size_t(w * h - 1)] = false;
		const double expected = grid_dijkstra(w, h, solid, weight, from, to);
		const Vector<Vector2> path = grid->get_point_path(from, to);
		if (std::isinf(expected)) {
			EXPECT_TRUE(path.is_empty());
			continue;
		}
		ASSERT_FALSE(path.is_empty());
		double cost = 0;
		for (int i = 1; i < path.size(); i++) {
			const Vector2 step = path[i] - path[i - 1];
			cost += step.length() * weight[size_t(int(path[i].y) * w + int(path[i].x))];
		}
		EXPECT_NEAR(cost, expected, 1e-3 * expected);
	}
}

} // namespace test_a_star_grid_2d_local
