// AStarGrid2D search: neighbours, jump point scans, the open list and paths.
#include "core/math/a_star_grid_2d.h"

#include "core/math/a_star_open_list.h"

real_t AStarGrid2D::heuristic(Heuristic p_heuristic, const Vector2i &p_from, const Vector2i &p_to) {
	const real_t dx = real_t(Math::abs(double(wrapping_sub(p_to.x, p_from.x))));
	const real_t dy = real_t(Math::abs(double(wrapping_sub(p_to.y, p_from.y))));
	switch (p_heuristic) {
		case HEURISTIC_MANHATTAN:
			return dx + dy;
		case HEURISTIC_OCTILE: {
			const real_t f = 0.41421357f;
			return dy > dx ? f * dx + dy : f * dy + dx;
		}
		case HEURISTIC_CHEBYSHEV:
			return MAX(dx, dy);
		default:
			return Math::sqrt(dy * dy + dx * dx);
	}
}

real_t AStarGrid2D::_estimate_cost(const Vector2i &p_from_id, const Vector2i &p_end_id) const {
	return heuristic(default_estimate_heuristic, p_from_id, p_end_id);
}

real_t AStarGrid2D::_compute_cost(const Vector2i &p_from_id, const Vector2i &p_to_id) const {
	return heuristic(default_compute_heuristic, p_from_id, p_to_id);
}

void AStarGrid2D::_collect_neighbors(const Point *p_point, LocalVector<Point *> &r_neighbors) {
	const int32_t x = p_point->id.x, y = p_point->id.y;
	const bool has_left = x - 1 >= region.position.x;
	const bool has_right = x + 1 < region.get_end().x;
	const bool has_top = y - 1 >= region.position.y;
	const bool has_bottom = y + 1 < region.get_end().y;
	const auto take = [&](bool p_exists, int32_t p_x, int32_t p_y) {
		if (p_exists && !_solid(p_x, p_y)) {
			r_neighbors.push_back(_get_point(p_x, p_y));
			return true;
		}
		return false;
	};
	const bool top = take(has_top, x, y - 1);
	const bool right = take(has_right, x + 1, y);
	const bool bottom = take(has_bottom, x, y + 1);
	const bool left = take(has_left, x - 1, y);
	bool top_left = true, top_right = true, bottom_right = true, bottom_left = true;
	switch (diagonal_mode) {
		case DIAGONAL_MODE_NEVER:
			return;
		case DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE:
			top_left = left || top;
			top_right = top || right;
			bottom_right = right || bottom;
			bottom_left = bottom || left;
			break;
		case DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES:
			top_left = left && top;
			top_right = top && right;
			bottom_right = right && bottom;
			bottom_left = bottom && left;
			break;
		default:
			break;
	}
	take(top_left && has_top && has_left, x - 1, y - 1);
	take(top_right && has_top && has_right, x + 1, y - 1);
	take(bottom_right && has_bottom && has_right, x + 1, y + 1);
	take(bottom_left && has_bottom && has_left, x - 1, y + 1);
}

AStarGrid2D::Point *AStarGrid2D::_scan_straight(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy,
												bool p_from_behind) {
	int32_t cx = p_from_behind ? p_x + p_dx : p_x;
	int32_t cy = p_from_behind ? p_y + p_dy : p_y;
	int32_t s1x = p_x - p_dy, s1y = p_y - p_dx;
	int32_t s2x = p_x + p_dy, s2y = p_y + p_dx;
	for (;;) {
		if (_solid(cx, cy)) {
			return nullptr;
		}
		if (search_end->id.x == cx && search_end->id.y == cy) {
			return search_end;
		}
		const bool s1_free = !_solid(s1x, s1y);
		const bool s2_free = !_solid(s2x, s2y);
		s1x += p_dx;
		s1y += p_dy;
		s2x += p_dx;
		s2y += p_dy;
		if ((!_solid(s1x, s1y) && !s1_free) || (!_solid(s2x, s2y) && !s2_free)) {
			return _get_point(cx, cy);
		}
		cx += p_dx;
		cy += p_dy;
	}
}

AStarGrid2D::Point *AStarGrid2D::_jump_diagonal(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy) {
	const bool no_obstacles = diagonal_mode == DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES;
	for (int32_t x = p_x, y = p_y;; x += p_dx, y += p_dy) {
		if (no_obstacles) {
			if (_solid(x, y) || _solid(x, y - p_dy) || _solid(x - p_dx, y)) {
				return nullptr;
			}
			if (search_end->id == Vector2i(x, y)) {
				return search_end;
			}
			if ((!_solid(x + p_dx, y + p_dy) && _solid(x, y + p_dy)) || _solid(x + p_dx, y)) {
				return _get_point(x, y);
			}
			if (_scan_straight(x, y, p_dx, 0, false) || _scan_straight(x, y, 0, p_dy, false)) {
				return _get_point(x, y);
			}
			continue;
		}
		if (_solid(x, y)) {
			return nullptr;
		}
		if (diagonal_mode == DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE && _solid(x, y - p_dy) && _solid(x - p_dx, y)) {
			return nullptr;
		}
		if (search_end->id == Vector2i(x, y)) {
			return search_end;
		}
		if ((!_solid(x - p_dx, y + p_dy) && _solid(x - p_dx, y)) ||
			(!_solid(x + p_dx, y - p_dy) && _solid(x, y - p_dy))) {
			return _get_point(x, y);
		}
		if (_scan_straight(x + p_dx, y, p_dx, 0, false) || _scan_straight(x, y + p_dy, 0, p_dy, false)) {
			return _get_point(x, y);
		}
	}
}

AStarGrid2D::Point *AStarGrid2D::_jump_vertical(int32_t p_x, int32_t p_y, int32_t p_dy) {
	for (int32_t y = p_y;; y += p_dy) {
		if (_solid(p_x, y)) {
			return nullptr;
		}
		if (search_end->id == Vector2i(p_x, y)) {
			return search_end;
		}
		if ((!_solid(p_x - 1, y) && _solid(p_x - 1, y - p_dy)) || (!_solid(p_x + 1, y) && _solid(p_x + 1, y - p_dy))) {
			return _get_point(p_x, y);
		}
		if (_scan_straight(p_x, y, 1, 0, true) || _scan_straight(p_x, y, -1, 0, true)) {
			return _get_point(p_x, y);
		}
	}
}

AStarGrid2D::Point *AStarGrid2D::_jump(const Point *p_from, const Point *p_to) {
	const int32_t dx = p_to->id.x - p_from->id.x;
	const int32_t dy = p_to->id.y - p_from->id.y;
	switch (diagonal_mode) {
		case DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES:
			if (dx == 0 || dy == 0) {
				return _scan_straight(p_from->id.x, p_from->id.y, dx, dy, true);
			}
			return _jump_diagonal(p_to->id.x, p_to->id.y, dx, dy);
		case DIAGONAL_MODE_NEVER:
			if (dy == 0) {
				return _scan_straight(p_from->id.x, p_from->id.y, dx, 0, true);
			}
			return _jump_vertical(p_to->id.x, p_to->id.y, dy);
		default:
			if (dx == 0 || dy == 0) {
				return _scan_straight(p_to->id.x, p_to->id.y, dx, dy, false);
			}
			return _jump_diagonal(p_to->id.x, p_to->id.y, dx, dy);
	}
}

bool AStarGrid2D::_solve(Point *p_begin, Point *p_end, bool p_allow_partial) {
	search_pass++;
	closest_reached = nullptr;
	if (_solid(p_begin->id.x, p_begin->id.y)) {
		return false;
	}
	if (p_begin == p_end) {
		return true;
	}
	if (_solid(p_end->id.x, p_end->id.y) && !p_allow_partial) {
		return false;
	}
	p_begin->g_score = 0;
	p_begin->f_score = _estimate_cost(p_begin->id, p_end->id);
	p_begin->reach_cost = 0;
	p_begin->remaining_estimate = _estimate_cost(p_begin->id, p_end->id);
	LocalVector<Point *> open;
	open.reserve(2);
	open.push_back(p_begin);
	search_end = p_end;
	LocalVector<Point *> neighbors;
	while (!open.is_empty()) {
		Point *p = open[0];
		a_star_open_list::note_closest(closest_reached, p);
		if (p == p_end) {
			return true;
		}
		a_star_open_list::pop_top(open);
		p->closed_mark = search_pass;
		neighbors.clear();
		_collect_neighbors(p, neighbors);
		for (Point *n : neighbors) {
			real_t weight = 1.0f;
			if (jumping_enabled) {
				n = _jump(p, n);
				if (n == nullptr || n->closed_mark == search_pass) {
					continue;
				}
			} else {
				if (_solid(n->id.x, n->id.y) || n->closed_mark == search_pass) {
					continue;
				}
				weight = n->weight_scale;
			}
			const real_t tentative = _compute_cost(p->id, n->id) * weight + p->g_score;
			bool is_new = false;
			if (n->open_mark != search_pass) {
				n->open_mark = search_pass;
				is_new = true;
			} else if (tentative >= n->g_score) {
				continue;
			}
			n->came_from = p;
			n->g_score = tentative;
			const real_t h = _estimate_cost(n->id, p_end->id);
			n->reach_cost = tentative;
			n->f_score = h + tentative;
			n->remaining_estimate = n->f_score - n->g_score;
			if (is_new) {
				a_star_open_list::push(open, n);
			} else {
				a_star_open_list::raise(open, n);
			}
		}
	}
	return false;
}

LocalVector<AStarGrid2D::Point *> AStarGrid2D::_path(const Vector2i &p_from, const Vector2i &p_to,
													 bool p_allow_partial) {
	LocalVector<Point *> path;
	ERR_FAIL_COND_V_MSG(dirty, path, "Grid is not initialized. Call the update method.");
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_from), path,
						vformat("Can't get id path. Point %s out of bounds %s.", p_from, region));
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_to), path,
						vformat("Can't get id path. Point %s out of bounds %s.", p_to, region));
	Point *begin = _get_point(p_from.x, p_from.y);
	Point *last = _get_point(p_to.x, p_to.y);
	if (!_solve(begin, last, p_allow_partial)) {
		if (!p_allow_partial || closest_reached == nullptr) {
			return path;
		}
		last = closest_reached;
	}
	return a_star_open_list::trace_path(begin, last);
}

Vector<Vector2> AStarGrid2D::get_point_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path) {
	const LocalVector<Point *> path = _path(p_from, p_to, p_allow_partial_path);
	Vector<Vector2> positions;
	positions.resize(path.size());
	for (uint32_t i = 0; i < path.size(); i++) {
		positions.write[i] = path[i]->position;
	}
	return positions;
}

TypedArray<Vector2i> AStarGrid2D::get_id_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path) {
	const LocalVector<Point *> path = _path(p_from, p_to, p_allow_partial_path);
	TypedArray<Vector2i> ids;
	for (uint32_t i = 0; i < path.size(); i++) {
		ids.push_back(path[i]->id);
	}
	return ids;
}
