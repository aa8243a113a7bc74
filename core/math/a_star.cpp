// AStar3D graph upkeep: points, links, segments and the nearest-point queries.
#include "core/math/a_star.h"

#include "core/variant/variant.h"

uint32_t AStar3D::Segment::hash() const {
	const uint64_t key = (uint64_t(hash_one_uint64(uint64_t(low_id))) << 32) | hash_one_uint64(uint64_t(high_id));
	return hash_one_uint64(key);
}

AStar3D::Segment::Segment(int64_t p_from, int64_t p_to) {
	if (p_from < p_to) {
		low_id = p_from;
		high_id = p_to;
		direction = DIR_LOW_TO_HIGH;
	} else {
		low_id = p_to;
		high_id = p_from;
		direction = DIR_HIGH_TO_LOW;
	}
}

AStar3D::Point *AStar3D::_get_point(int64_t p_id) const {
	Point *const *found = points.getptr(p_id);
	return found ? *found : nullptr;
}

int64_t AStar3D::get_available_point_id() const {
	if (points.has(next_id_hint)) {
		int64_t id = next_id_hint;
		while (points.has(id)) {
			id++;
		}
		next_id_hint = id;
	}
	return next_id_hint;
}

void AStar3D::add_point(int64_t p_id, const Vector3 &p_position, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(p_id < 0, vformat("Can't add a point with negative id: %d.", p_id));
	ERR_FAIL_COND_MSG(double(p_weight_scale) < 0.0,
					  vformat("Can't add a point with weight scale less than 0.0: %f.", p_weight_scale));
	Point *found = _get_point(p_id);
	if (found != nullptr) {
		found->position = p_position;
		found->weight_scale = p_weight_scale;
		return;
	}
	Point *point = memnew(Point);
	point->id = p_id;
	point->position = p_position;
	point->weight_scale = p_weight_scale;
	point->enabled = true;
	points.insert(p_id, point);
}

Vector3 AStar3D::get_point_position(int64_t p_id) const {
	const Point *p = _get_point(p_id);
	ERR_FAIL_NULL_V_MSG(p, Vector3(), vformat("Can't get point's position. Point with id: %d doesn't exist.", p_id));
	return p->position;
}

void AStar3D::set_point_position(int64_t p_id, const Vector3 &p_position) {
	Point *p = _get_point(p_id);
	ERR_FAIL_NULL_MSG(p, vformat("Can't set point's position. Point with id: %d doesn't exist.", p_id));
	p->position = p_position;
}

real_t AStar3D::get_point_weight_scale(int64_t p_id) const {
	const Point *p = _get_point(p_id);
	ERR_FAIL_NULL_V_MSG(p, 0, vformat("Can't get point's weight scale. Point with id: %d doesn't exist.", p_id));
	return p->weight_scale;
}

void AStar3D::set_point_weight_scale(int64_t p_id, real_t p_weight_scale) {
	Point *p = _get_point(p_id);
	ERR_FAIL_NULL_MSG(p, vformat("Can't set point's weight scale. Point with id: %d doesn't exist.", p_id));
	ERR_FAIL_COND_MSG(double(p_weight_scale) < 0.0,
					  vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	p->weight_scale = p_weight_scale;
}

void AStar3D::_erase_links_to(Point *p_point, const AHashMap<int64_t, Point *> &p_links) {
	for (const KeyValue<int64_t, Point *> &link : p_links) {
		segments.erase(Segment(p_point->id, link.key));
		link.value->connections.erase(p_point->id);
		link.value->incoming_one_way.erase(p_point->id);
	}
}

void AStar3D::remove_point(int64_t p_id) {
	Point *p = _get_point(p_id);
	ERR_FAIL_NULL_MSG(p, vformat("Can't remove point. Point with id: %d doesn't exist.", p_id));
	_erase_links_to(p, p->connections);
	_erase_links_to(p, p->incoming_one_way);
	memdelete(p);
	points.erase(p_id);
	next_id_hint = p_id;
}

Vector<int64_t> AStar3D::get_point_connections(int64_t p_id) {
	const Point *p = _get_point(p_id);
	ERR_FAIL_NULL_V_MSG(p, Vector<int64_t>(),
						vformat("Can't get point's connections. Point with id: %d doesn't exist.", p_id));
	Vector<int64_t> ids;
	for (const KeyValue<int64_t, Point *> &link : p->connections) {
		ids.push_back(link.key);
	}
	return ids;
}

Vector<int64_t> AStar3D::get_point_ids() {
	Vector<int64_t> ids;
	for (const KeyValue<int64_t, Point *> &entry : points) {
		ids.push_back(entry.key);
	}
	return ids;
}

void AStar3D::set_point_disabled(int64_t p_id, bool p_disabled) {
	Point *p = _get_point(p_id);
	ERR_FAIL_NULL_MSG(p, vformat("Can't set if point is disabled. Point with id: %d doesn't exist.", p_id));
	p->enabled = !p_disabled;
}

bool AStar3D::is_point_disabled(int64_t p_id) const {
	const Point *p = _get_point(p_id);
	ERR_FAIL_NULL_V_MSG(p, false, vformat("Can't get if point is disabled. Point with id: %d doesn't exist.", p_id));
	return !p->enabled;
}

void AStar3D::connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	ERR_FAIL_COND_MSG(p_id == p_with_id, vformat("Can't connect point with id: %d to itself.", p_id));
	Point *a = _get_point(p_id);
	ERR_FAIL_NULL_MSG(a, vformat("Can't connect points. Point with id: %d doesn't exist.", p_id));
	Point *b = _get_point(p_with_id);
	ERR_FAIL_NULL_MSG(b, vformat("Can't connect points. Point with id: %d doesn't exist.", p_with_id));
	a->connections.insert(b->id, b);
	if (p_bidirectional) {
		b->connections.insert(a->id, a);
	} else {
		b->incoming_one_way.insert(a->id, a);
	}
	Segment s(p_id, p_with_id);
	if (p_bidirectional) {
		s.direction = Segment::DIR_BOTH;
	}
	HashSet<Segment>::Iterator element = segments.find(s);
	if (element != segments.end()) {
		s.direction |= (*element).direction;
		if (s.direction == Segment::DIR_BOTH) {
			a->incoming_one_way.erase(b->id);
			b->incoming_one_way.erase(a->id);
		}
		segments.erase(*element);
	}
	segments.insert(s);
}

void AStar3D::disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	Point *a = _get_point(p_id);
	ERR_FAIL_NULL_MSG(a, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_id));
	Point *b = _get_point(p_with_id);
	ERR_FAIL_NULL_MSG(b, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_with_id));
	Segment s(p_id, p_with_id);
	const uint8_t removed = p_bidirectional ? uint8_t(Segment::DIR_BOTH) : s.direction;
	HashSet<Segment>::Iterator element = segments.find(s);
	if (element == segments.end()) {
		return;
	}
	const Segment stored = *element;
	s.direction = stored.direction & ~removed;
	a->connections.erase(b->id);
	if (p_bidirectional) {
		b->connections.erase(a->id);
		if (stored.direction != Segment::DIR_BOTH) {
			a->incoming_one_way.erase(b->id);
			b->incoming_one_way.erase(a->id);
		}
		segments.erase(stored);
	} else if (s.direction == Segment::DIR_NONE) {
		b->incoming_one_way.erase(a->id);
		segments.erase(stored);
	} else {
		a->incoming_one_way.insert(b->id, b);
		segments.erase(stored);
		segments.insert(s);
	}
}

bool AStar3D::are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional) const {
	const Segment s(p_id, p_with_id);
	const HashSet<Segment>::Iterator element = segments.find(s);
	return element != segments.end() && (p_bidirectional || ((*element).direction & s.direction) == s.direction);
}

void AStar3D::reserve_space(int64_t p_num_nodes) {
	ERR_FAIL_COND_MSG(p_num_nodes <= 0, vformat("New capacity must be greater than 0, new was: %d.", p_num_nodes));
	points.reserve(uint32_t(MIN(p_num_nodes, int64_t(AHashMap<int64_t, Point *>::MAX_CAPACITY))));
}

void AStar3D::clear() {
	next_id_hint = 0;
	for (const KeyValue<int64_t, Point *> &entry : points) {
		memdelete(entry.value);
	}
	segments.clear();
	points.clear();
}

int64_t AStar3D::get_closest_point(const Vector3 &p_point, bool p_include_disabled) const {
	int64_t closest_id = -1;
	real_t closest_dist = 1e20f;
	for (const KeyValue<int64_t, Point *> &entry : points) {
		if (!p_include_disabled && !entry.value->enabled) {
			continue;
		}
		const Vector3 d = p_point - entry.value->position;
		const real_t dist = d.x * d.x + d.y * d.y + d.z * d.z;
		if (dist < closest_dist || (dist == closest_dist && entry.key <= closest_id)) {
			closest_dist = dist;
			closest_id = entry.key;
		}
	}
	return closest_id;
}

Vector3 AStar3D::get_closest_position_in_segment(const Vector3 &p_point) const {
	real_t closest_dist = 1e20f;
	Vector3 closest_point;
	for (const Segment &segment : segments) {
		const Point *from = _get_point(segment.low_id);
		const Point *to = _get_point(segment.high_id);
		if (!from->enabled || !to->enabled) {
			continue;
		}
		const Vector3 d = to->position - from->position;
		const real_t l = d.length_squared();
		Vector3 candidate = from->position;
		if (l >= 1e-20f) {
			const real_t t = (p_point - from->position).dot(d) / l;
			candidate = t <= 0 ? from->position : (t >= 1 ? to->position : from->position + d * t);
		}
		const real_t dist = (candidate - p_point).length_squared();
		if (dist < closest_dist) {
			closest_dist = dist;
			closest_point = candidate;
		}
	}
	return closest_point;
}

AStar3D::~AStar3D() {
	clear();
}
