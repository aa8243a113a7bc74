// The A* search shared by AStar3D and AStar2D, their cost hooks and paths.
#include "core/math/a_star.h"

#include "core/math/a_star_open_list.h"

#include "core/variant/variant.h"

namespace a_star_search_local {

class Hooks3D : public AStar3D::Hooks {
	const AStar3D &astar;

public:
	real_t estimate(int64_t p_from_id, int64_t p_end_id) const override {
		return astar._estimate_cost(p_from_id, p_end_id);
	}
	real_t compute(int64_t p_from_id, int64_t p_to_id) const override {
		return astar._compute_cost(p_from_id, p_to_id);
	}
	bool filter(int64_t p_from_id, int64_t p_neighbor_id) const override {
		return astar._filter_neighbor(p_from_id, p_neighbor_id);
	}
	explicit Hooks3D(const AStar3D &p_astar) : astar(p_astar) {}
};

class Hooks2D : public AStar3D::Hooks {
	const AStar2D &astar;

public:
	real_t estimate(int64_t p_from_id, int64_t p_end_id) const override {
		return astar._estimate_cost(p_from_id, p_end_id);
	}
	real_t compute(int64_t p_from_id, int64_t p_to_id) const override {
		return astar._compute_cost(p_from_id, p_to_id);
	}
	bool filter(int64_t p_from_id, int64_t p_neighbor_id) const override {
		return astar._filter_neighbor(p_from_id, p_neighbor_id);
	}
	explicit Hooks2D(const AStar2D &p_astar) : astar(p_astar) {}
};

} // namespace a_star_search_local

bool AStar3D::run_search(Point *p_begin, Point *p_end, bool p_allow_partial, const Hooks &p_hooks) {
	using namespace a_star_search_local;
	search_pass++;
	closest_reached = nullptr;
	if (!p_begin->enabled) {
		return false;
	}
	if (p_begin == p_end) {
		return true;
	}
	if (!p_end->enabled && !p_allow_partial) {
		return false;
	}
	p_begin->g_score = 0;
	p_begin->f_score = p_hooks.estimate(p_begin->id, p_end->id);
	p_begin->reach_cost = 0;
	p_begin->remaining_estimate = p_hooks.estimate(p_begin->id, p_end->id);

	LocalVector<Point *> open;
	open.reserve(2);
	open.push_back(p_begin);
	while (!open.is_empty()) {
		Point *p = open[0];
		a_star_open_list::note_closest(closest_reached, p);
		if (p == p_end) {
			return true;
		}
		a_star_open_list::pop_top(open);
		p->closed_mark = search_pass;
		for (const KeyValue<int64_t, Point *> &link : p->connections) {
			Point *e = link.value;
			if (!e->enabled || e->closed_mark == search_pass) {
				continue;
			}
			if (neighbor_filter_enabled && p_hooks.filter(p->id, e->id)) {
				continue;
			}
			const real_t tentative = p_hooks.compute(p->id, e->id) * e->weight_scale + p->g_score;
			bool is_new = false;
			if (e->open_mark != search_pass) {
				e->open_mark = search_pass;
				is_new = true;
			} else if (tentative >= e->g_score) {
				continue;
			}
			e->came_from = p;
			e->g_score = tentative;
			e->f_score = tentative + p_hooks.estimate(e->id, p_end->id);
			e->reach_cost = tentative;
			e->remaining_estimate = e->f_score - e->g_score;
			if (is_new) {
				a_star_open_list::push(open, e);
			} else {
				a_star_open_list::raise(open, e);
			}
		}
	}
	return false;
}

LocalVector<AStar3D::Point *> AStar3D::build_path(Point *p_begin, Point *p_end, bool p_allow_partial,
												  const Hooks &p_hooks) {
	LocalVector<Point *> path;
	Point *last = p_end;
	if (!run_search(p_begin, p_end, p_allow_partial, p_hooks)) {
		if (!p_allow_partial || closest_reached == nullptr) {
			return path;
		}
		last = closest_reached;
	}
	return a_star_open_list::trace_path(p_begin, last);
}

real_t AStar3D::_default_cost(int64_t p_from_id, int64_t p_to_id, const char *p_message) const {
	const Point *from = _get_point(p_from_id);
	ERR_FAIL_NULL_V_MSG(from, 0, vformat(p_message, p_from_id));
	const Point *to = _get_point(p_to_id);
	ERR_FAIL_NULL_V_MSG(to, 0, vformat(p_message, p_to_id));
	const Vector3 d = to->position - from->position;
	return Math::sqrt(d.y * d.y + d.x * d.x + d.z * d.z);
}

real_t AStar3D::_estimate_cost(int64_t p_from_id, int64_t p_end_id) const {
	return _default_cost(p_from_id, p_end_id, "Can't estimate cost. Point with id: %d doesn't exist.");
}

real_t AStar3D::_compute_cost(int64_t p_from_id, int64_t p_to_id) const {
	return _default_cost(p_from_id, p_to_id, "Can't compute cost. Point with id: %d doesn't exist.");
}

bool AStar3D::_filter_neighbor(int64_t, int64_t) const {
	return false;
}

Vector<Vector3> AStar3D::get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	Point *from = _get_point(p_from_id);
	ERR_FAIL_NULL_V_MSG(from, Vector<Vector3>(),
						vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	Point *to = _get_point(p_to_id);
	ERR_FAIL_NULL_V_MSG(to, Vector<Vector3>(),
						vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));
	const LocalVector<Point *> path = build_path(from, to, p_allow_partial_path, a_star_search_local::Hooks3D(*this));
	Vector<Vector3> positions;
	positions.resize(path.size());
	for (uint32_t i = 0; i < path.size(); i++) {
		positions.write[i] = path[i]->position;
	}
	return positions;
}

Vector<int64_t> AStar3D::get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	Point *from = _get_point(p_from_id);
	ERR_FAIL_NULL_V_MSG(from, Vector<int64_t>(),
						vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	Point *to = _get_point(p_to_id);
	ERR_FAIL_NULL_V_MSG(to, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));
	const LocalVector<Point *> path = build_path(from, to, p_allow_partial_path, a_star_search_local::Hooks3D(*this));
	Vector<int64_t> ids;
	ids.resize(path.size());
	for (uint32_t i = 0; i < path.size(); i++) {
		ids.write[i] = path[i]->id;
	}
	return ids;
}

Vector2 AStar2D::get_point_position(int64_t p_id) const {
	const Vector3 p = astar.get_point_position(p_id);
	return Vector2(p.x, p.y);
}

Vector2 AStar2D::get_closest_position_in_segment(const Vector2 &p_point) const {
	const Vector3 p = astar.get_closest_position_in_segment(Vector3(p_point.x, p_point.y, 0));
	return Vector2(p.x, p.y);
}

real_t AStar2D::_estimate_cost(int64_t p_from_id, int64_t p_end_id) const {
	return astar._default_cost(p_from_id, p_end_id, "Can't estimate cost. Point with id: %d doesn't exist.");
}

real_t AStar2D::_compute_cost(int64_t p_from_id, int64_t p_to_id) const {
	return astar._default_cost(p_from_id, p_to_id, "Can't compute cost. Point with id: %d doesn't exist.");
}

bool AStar2D::_filter_neighbor(int64_t, int64_t) const {
	return false;
}

Vector<Vector2> AStar2D::get_point_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	AStar3D::Point *from = astar._get_point(p_from_id);
	ERR_FAIL_NULL_V_MSG(from, Vector<Vector2>(),
						vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point *to = astar._get_point(p_to_id);
	ERR_FAIL_NULL_V_MSG(to, Vector<Vector2>(),
						vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));
	const LocalVector<AStar3D::Point *> path =
			astar.build_path(from, to, p_allow_partial_path, a_star_search_local::Hooks2D(*this));
	Vector<Vector2> positions;
	positions.resize(path.size());
	for (uint32_t i = 0; i < path.size(); i++) {
		positions.write[i] = Vector2(path[i]->position.x, path[i]->position.y);
	}
	return positions;
}

Vector<int64_t> AStar2D::get_id_path(int64_t p_from_id, int64_t p_to_id, bool p_allow_partial_path) {
	AStar3D::Point *from = astar._get_point(p_from_id);
	ERR_FAIL_NULL_V_MSG(from, Vector<int64_t>(),
						vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point *to = astar._get_point(p_to_id);
	ERR_FAIL_NULL_V_MSG(to, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));
	const LocalVector<AStar3D::Point *> path =
			astar.build_path(from, to, p_allow_partial_path, a_star_search_local::Hooks2D(*this));
	Vector<int64_t> ids;
	ids.resize(path.size());
	for (uint32_t i = 0; i < path.size(); i++) {
		ids.write[i] = path[i]->id;
	}
	return ids;
}
