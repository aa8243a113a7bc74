#include "core/math/a_star.h"

#include "core/math/random_pcg.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace test_a_star_local {

// Holds a graph object for one test and frees it.
template <typename T>
struct Owned {
	T *object = memnew(T);
	T *operator->() { return object; }
	~Owned() { memdelete(object); }
};

std::vector<int64_t> to_std(const Vector<int64_t> &p_ids) {
	return std::vector<int64_t>(p_ids.ptr(), p_ids.ptr() + p_ids.size());
}

// Reference shortest distances over the directed links, each step costing the
// distance times the entered point's weight.
std::vector<double> dijkstra(const std::vector<Vector3> &p_pos, const std::vector<float> &p_weight,
							 const std::vector<std::vector<int>> &p_links, int p_from) {
	std::vector<double> dist(p_pos.size(), std::numeric_limits<double>::infinity());
	using Entry = std::pair<double, int>;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
	dist[p_from] = 0;
	queue.push({0, p_from});
	while (!queue.empty()) {
		const auto [d, u] = queue.top();
		queue.pop();
		if (d > dist[u]) {
			continue;
		}
		for (int v : p_links[u]) {
			const double nd = d + (p_pos[v] - p_pos[u]).length() * p_weight[v];
			if (nd < dist[v]) {
				dist[v] = nd;
				queue.push({nd, v});
			}
		}
	}
	return dist;
}

TEST(AStar3D, PathsAreOptimalOnRandomGraphs) {
	RandomPCG rng(77);
	for (int round = 0; round < 20; round++) {
		Owned<AStar3D> astar;
		const int n = 60;
		std::vector<Vector3> pos;
		std::vector<float> weight;
		std::vector<std::vector<int>> links(n);
		for (int i = 0; i < n; i++) {
			pos.push_back(Vector3(rng.randf_range(0.0f, 100.0f), rng.randf_range(0.0f, 100.0f), 0));
			weight.push_back(rng.randf_range(1.0f, 3.0f));
			astar->add_point(i, pos[i], weight[i]);
		}
		for (int e = 0; e < 180; e++) {
			const int a = rng.randi_range(0, n - 1);
			const int b = rng.randi_range(0, n - 1);
			if (a == b || astar->are_points_connected(a, b, false)) {
				continue;
			}
			const bool both = rng.randi_range(0, 1) == 1;
			astar->connect_points(a, b, both);
			links[a].push_back(b);
			if (both) {
				links[b].push_back(a);
			}
		}
		const std::vector<double> dist = dijkstra(pos, weight, links, 0);
		for (int target = 1; target < n; target++) {
			const Vector<int64_t> path = astar->get_id_path(0, target);
			if (std::isinf(dist[target])) {
				EXPECT_TRUE(path.is_empty());
				continue;
			}
			ASSERT_FALSE(path.is_empty()) << target;
			double cost = 0;
			for (int i = 1; i < path.size(); i++) {
				EXPECT_TRUE(astar->are_points_connected(path[i - 1], path[i], false));
				cost += (pos[path[i]] - pos[path[i - 1]]).length() * weight[path[i]];
			}
			EXPECT_NEAR(cost, dist[target], 1e-3 * (1 + dist[target])) << target;
		}
	}
}

TEST(AStar3D, NewObjectAndIdHints) {
	Owned<AStar3D> astar;
	EXPECT_EQ(astar->get_point_count(), 0);
	EXPECT_EQ(astar->get_point_capacity(), 16);
	EXPECT_EQ(astar->get_available_point_id(), 0);
	EXPECT_EQ(astar->get_closest_point(Vector3()), -1);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(1, 1, 1)), Vector3());
	astar->add_point(0, Vector3());
	EXPECT_EQ(astar->get_available_point_id(), 1);
	astar->add_point(5, Vector3(1, 0, 0));
	astar->remove_point(5);
	EXPECT_EQ(astar->get_available_point_id(), 5);
	astar->clear();
	EXPECT_EQ(astar->get_available_point_id(), 0);
}

TEST(AStar3D, UpdateKeepsLinksAndState) {
	Owned<AStar3D> astar;
	astar->add_point(1, Vector3());
	astar->add_point(2, Vector3(1, 0, 0));
	astar->connect_points(1, 2);
	astar->set_point_disabled(2);
	astar->add_point(2, Vector3(3, 0, 0), 2);
	EXPECT_EQ(astar->get_point_count(), 2);
	EXPECT_TRUE(astar->is_point_disabled(2));
	EXPECT_TRUE(astar->are_points_connected(1, 2));
	EXPECT_EQ(astar->get_point_weight_scale(2), 2);
}

TEST(AStar3D, OneWayLinksAndSegments) {
	Owned<AStar3D> astar;
	for (int i = 0; i < 3; i++) {
		astar->add_point(i, Vector3(float(i), 0, 0));
	}
	astar->connect_points(0, 1, false);
	EXPECT_TRUE(astar->are_points_connected(1, 0, true));
	EXPECT_FALSE(astar->are_points_connected(1, 0, false));
	EXPECT_TRUE(to_std(astar->get_point_connections(1)).empty());
	astar->connect_points(1, 0, false);
	EXPECT_TRUE(astar->are_points_connected(1, 0, false));
	EXPECT_TRUE(astar->are_points_connected(0, 1, false));
	astar->disconnect_points(0, 1, false);
	EXPECT_FALSE(astar->are_points_connected(0, 1, false));
	EXPECT_TRUE(astar->are_points_connected(1, 0, false));
	EXPECT_EQ(to_std(astar->get_id_path(1, 0)), (std::vector<int64_t>{1, 0}));
	EXPECT_TRUE(astar->get_id_path(0, 1).is_empty());
	astar->connect_points(2, 1);
	astar->remove_point(1);
	EXPECT_FALSE(astar->are_points_connected(0, 1));
	EXPECT_TRUE(to_std(astar->get_point_connections(2)).empty());
	EXPECT_TRUE(to_std(astar->get_point_connections(0)).empty());
}

TEST(AStar3D, ClosestQueries) {
	Owned<AStar3D> astar;
	astar->add_point(7, Vector3(1, 0, 0));
	astar->add_point(3, Vector3(-1, 0, 0));
	astar->add_point(9, Vector3(0, 5, 0));
	EXPECT_EQ(astar->get_closest_point(Vector3()), 3);
	astar->set_point_disabled(3);
	EXPECT_EQ(astar->get_closest_point(Vector3()), 7);
	EXPECT_EQ(astar->get_closest_point(Vector3(), true), 3);
	astar->connect_points(7, 9);
	astar->connect_points(3, 9);
	EXPECT_TRUE(astar->get_closest_position_in_segment(Vector3(0.5f, 2.5f, 0)).is_equal_approx(Vector3(0.5f, 2.5f, 0)));
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(1, 7, 0)), Vector3(0, 5, 0));
}

TEST(AStar3D, PartialPathsAndDisabledEnds) {
	Owned<AStar3D> astar;
	astar->add_point(0, Vector3(0, 0, 0));
	astar->add_point(1, Vector3(1, 0, 0));
	astar->add_point(2, Vector3(5, 0, 0));
	astar->connect_points(0, 1);
	EXPECT_EQ(to_std(astar->get_id_path(0, 0)), (std::vector<int64_t>{0}));
	EXPECT_TRUE(astar->get_id_path(0, 2).is_empty());
	EXPECT_EQ(to_std(astar->get_id_path(0, 2, true)), (std::vector<int64_t>{0, 1}));
	astar->set_point_disabled(0);
	EXPECT_TRUE(astar->get_id_path(0, 0, true).is_empty());
	astar->set_point_disabled(0, false);
	astar->connect_points(1, 2);
	astar->set_point_disabled(2);
	EXPECT_TRUE(astar->get_id_path(0, 2).is_empty());
	EXPECT_EQ(to_std(astar->get_id_path(0, 2, true)), (std::vector<int64_t>{0, 1}));
	const Vector<Vector3> positions = astar->get_point_path(0, 1);
	ASSERT_EQ(positions.size(), 2);
	EXPECT_EQ(positions[1], Vector3(1, 0, 0));
}

TEST(AStar3D, FailureMessages) {
	ErrorCapture capture;
	Owned<AStar3D> astar;
	astar->add_point(-1, Vector3());
	astar->add_point(1, Vector3(), -1);
	astar->add_point(1, Vector3());
	astar->connect_points(1, 1);
	astar->connect_points(1, 4);
	astar->disconnect_points(4, 1);
	astar->get_point_position(4);
	astar->set_point_weight_scale(1, -2);
	astar->reserve_space(0);
	astar->get_id_path(4, 1);
	astar->get_point_path(1, 4);
	astar->remove_point(4);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Can't add a point with negative id: -1.",
										"Can't add a point with weight scale less than 0.0: -1.000000.",
										"Can't connect point with id: 1 to itself.",
										"Can't connect points. Point with id: 4 doesn't exist.",
										"Can't disconnect points. Point with id: 4 doesn't exist.",
										"Can't get point's position. Point with id: 4 doesn't exist.",
										"Can't set point's weight scale less than 0.0: -2.000000.",
										"New capacity must be greater than 0, new was: 0.",
										"Can't get id path. Point with id: 4 doesn't exist.",
										"Can't get point path. Point with id: 4 doesn't exist.",
										"Can't remove point. Point with id: 4 doesn't exist."}));
}

// A subclass whose every step costs 1 and whose estimate is 0 finds the fewest points.
class AStarStepCounter : public AStar2D {
public:
	real_t _estimate_cost(int64_t, int64_t) const override { return 0; }
	real_t _compute_cost(int64_t, int64_t) const override { return 1; }
	bool _filter_neighbor(int64_t p_from, int64_t p_to) const override { return p_from == 0 && p_to == 3; }
};

TEST(AStar2D, PositionsCostsAndHooks) {
	Owned<AStar2D> astar;
	astar->add_point(1, Vector2(3, 4));
	EXPECT_EQ(astar->get_point_position(1), Vector2(3, 4));
	EXPECT_EQ(astar->get_closest_point(Vector2()), 1);
	astar->add_point(2, Vector2());
	EXPECT_EQ(astar->_compute_cost(1, 2), 5);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector2(5, 5)), Vector2());

	Owned<AStarStepCounter> steps;
	// A long detour 0-1-2-4 and a short one 0-3-4 measured in points.
	const Vector2 positions[5] = {Vector2(0, 0), Vector2(1, 0), Vector2(2, 0), Vector2(50, 50), Vector2(3, 0)};
	for (int i = 0; i < 5; i++) {
		steps->add_point(i, positions[i]);
	}
	steps->connect_points(0, 1);
	steps->connect_points(1, 2);
	steps->connect_points(2, 4);
	steps->connect_points(0, 3);
	steps->connect_points(3, 4);
	EXPECT_EQ(to_std(steps->get_id_path(0, 4)), (std::vector<int64_t>{0, 3, 4}));
	steps->set_neighbor_filter_enabled(true);
	EXPECT_EQ(to_std(steps->get_id_path(0, 4)), (std::vector<int64_t>{0, 1, 2, 4}));
	const Vector<Vector2> path = steps->get_point_path(0, 4);
	ASSERT_EQ(path.size(), 4);
	EXPECT_EQ(path[3], Vector2(3, 0));
}

} // namespace test_a_star_local
