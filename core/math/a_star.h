#pragma once

// AStar3D and AStar2D: graphs of points under non-negative 64-bit ids, linked one
// way or both ways, searched for cheapest paths with A*. The step cost and the
// remaining-cost estimate default to the Euclidean distance; subclasses override
// _compute_cost and _estimate_cost and may veto neighbours with _filter_neighbor.
//
// Enumerations (ids, connections, segments) follow the insertion order of the
// dense hash containers, and so do the tie-breaks of the search. No locking: a
// search writes its bookkeeping into the points, so one graph serves one caller
// at a time. A hook must not change the graph during a search.

#include "core/math/vector3.h"
#include "core/object/ref_counted.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

class AStar2D;

class AStar3D : public RefCounted {
	ZVCLASS(AStar3D, RefCounted);
	friend class AStar2D;

public:
	struct Point {
		int64_t id = 0;
		Vector3 position;
		real_t weight_scale = 0;
		bool enabled = false;
		AHashMap<int64_t, Point *> connections;
		AHashMap<int64_t, Point *> incoming_one_way;
		Point *came_from = nullptr;
		real_t g_score = 0;
		real_t f_score = 0;
		uint64_t open_mark = 0;
		uint64_t closed_mark = 0;
		real_t reach_cost = 0;
		real_t remaining_estimate = 0;
	};

	struct Segment {
		enum {
			DIR_NONE = 0,
			DIR_LOW_TO_HIGH = 1,
			DIR_HIGH_TO_LOW = 2,
			DIR_BOTH = 3,
		};
		int64_t low_id = 0;
		int64_t high_id = 0;
		uint8_t direction = DIR_NONE;

		uint32_t hash() const;
		bool operator==(const Segment &p_s) const { return low_id == p_s.low_id && high_id == p_s.high_id; }

		Segment() = default;
		// The pair with the direction bit of the step from p_from to p_to.
		Segment(int64_t p_from, int64_t p_to);
	};

	// The cost hooks a search asks; AStar3D and AStar2D each supply their own.
	class Hooks {
	public:
		virtual real_t estimate(int64_t p_from_id, int64_t p_end_id) const = 0;
		virtual real_t compute(int64_t p_from_id, int64_t p_to_id) const = 0;
		virtual bool filter(int64_t p_from_id, int64_t p_neighbor_id) const = 0;
		virtual ~Hooks() = default;
	};

private:
	mutable int64_t next_id_hint = 0;
	uint64_t search_pass = 1;
	AHashMap<int64_t, Point *> points;
	HashSet<Segment> segments;
	Point *closest_reached = nullptr;
	bool neighbor_filter_enabled = false;

	Point *_get_point(int64_t p_id) const;
	// Euclidean distance between two points, or 0 with the message for a missing id.
	real_t _default_cost(int64_t p_from_id, int64_t p_to_id, const char *p_message) const;
	void _erase_links_to(Point *p_point, const AHashMap<int64_t, Point *> &p_links);

public:
	int64_t get_available_point_id() const;
	void add_point(int64_t p_id, const Vector3 &p_position, real_t p_weight_scale = 1.0f);
	Vector3 get_point_position(int64_t p_id) const;
	void set_point_position(int64_t p_id, const Vector3 &p_position);
	real_t get_point_weight_scale(int64_t p_id) const;
	void set_point_weight_scale(int64_t p_id, real_t p_weight_scale);
	void remove_point(int64_t p_id);
	bool has_point(int64_t p_id) const { return points.has(p_id); }
	Vector<int64_t> get_point_connections(int64_t p_id);
	Vector<int64_t> get_point_ids();
	void set_point_disabled(int64_t p_id, bool p_disabled = true);
	bool is_point_disabled(int64_t p_id) const;
	void set_neighbor_filter_enabled(bool p_enabled) { neighbor_filter_enabled = p_enabled; }
	bool is_neighbor_filter_enabled() const { return neighbor_filter_enabled; }
	void connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true);
	void disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true);
	bool are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) const;
	int64_t get_point_count() const { return points.size(); }
	int64_t get_point_capacity() const { return points.get_capacity(); }
	void reserve_space(int64_t p_num_nodes);
	void clear();
	int64_t get_closest_point(const Vector3 &p_point, bool p_include_disabled = false) const;
	Vector3 get_closest_position_in_segment(const Vector3 &p_point) const;

	// The search: true when p_end was reached; closest_reached is left for partial paths.
	bool run_search(Point *p_begin, Point *p_end, bool p_allow_partial, const Hooks &p_hooks);
	// The points from p_begin to the end of the latest search (or the closest reached one).
	LocalVector<Point *> build_path(Point *p_begin, Point *p_end, bool p_allow_partial, const Hooks &p_hooks);

	virtual real_t _estimate_cost(int64_t p_from_id, int64_t p_end_id) const;
	virtual real_t _compute_cost(int64_t p_from_id, int64_t p_to_id) const;
	// True skips the neighbour; asked only while the neighbour filter is enabled.
	virtual bool _filter_neighbor(int64_t p_from_id, int64_t p_neighbor_id) const;

	Vector<Vector3> get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path = false);
	Vector<int64_t> get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path = false);

	AStar3D() = default;
	~AStar3D() override;
};

class AStar2D : public RefCounted {
	ZVCLASS(AStar2D, RefCounted);

	AStar3D astar;

public:
	int64_t get_available_point_id() const { return astar.get_available_point_id(); }
	void add_point(int64_t p_id, const Vector2 &p_position, real_t p_weight_scale = 1.0f) {
		astar.add_point(p_id, Vector3(p_position.x, p_position.y, 0), p_weight_scale);
	}
	Vector2 get_point_position(int64_t p_id) const;
	void set_point_position(int64_t p_id, const Vector2 &p_position) {
		astar.set_point_position(p_id, Vector3(p_position.x, p_position.y, 0));
	}
	real_t get_point_weight_scale(int64_t p_id) const { return astar.get_point_weight_scale(p_id); }
	void set_point_weight_scale(int64_t p_id, real_t p_scale) { astar.set_point_weight_scale(p_id, p_scale); }
	void remove_point(int64_t p_id) { astar.remove_point(p_id); }
	bool has_point(int64_t p_id) const { return astar.has_point(p_id); }
	Vector<int64_t> get_point_connections(int64_t p_id) { return astar.get_point_connections(p_id); }
	Vector<int64_t> get_point_ids() { return astar.get_point_ids(); }
	void set_neighbor_filter_enabled(bool p_enabled) { astar.set_neighbor_filter_enabled(p_enabled); }
	bool is_neighbor_filter_enabled() const { return astar.is_neighbor_filter_enabled(); }
	void set_point_disabled(int64_t p_id, bool p_disabled = true) { astar.set_point_disabled(p_id, p_disabled); }
	bool is_point_disabled(int64_t p_id) const { return astar.is_point_disabled(p_id); }
	void connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) {
		astar.connect_points(p_id, p_with_id, p_bidirectional);
	}
	void disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) {
		astar.disconnect_points(p_id, p_with_id, p_bidirectional);
	}
	bool are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) const {
		return astar.are_points_connected(p_id, p_with_id, p_bidirectional);
	}
	int64_t get_point_count() const { return astar.get_point_count(); }
	int64_t get_point_capacity() const { return astar.get_point_capacity(); }
	void reserve_space(int64_t p_num_nodes) { astar.reserve_space(p_num_nodes); }
	void clear() { astar.clear(); }
	int64_t get_closest_point(const Vector2 &p_point, bool p_include_disabled = false) const {
		return astar.get_closest_point(Vector3(p_point.x, p_point.y, 0), p_include_disabled);
	}
	Vector2 get_closest_position_in_segment(const Vector2 &p_point) const;

	virtual real_t _estimate_cost(int64_t p_from_id, int64_t p_end_id) const;
	virtual real_t _compute_cost(int64_t p_from_id, int64_t p_to_id) const;
	virtual bool _filter_neighbor(int64_t p_from_id, int64_t p_neighbor_id) const;

	Vector<Vector2> get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path = false);
	Vector<int64_t> get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path = false);
};
