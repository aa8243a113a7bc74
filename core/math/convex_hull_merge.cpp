#include "core/math/convex_hull_internal.h"

// The merge of two partial hulls: a bridge between their x-y projections, then a
// band of triangles wrapped around both, one edge pair per step, choosing at each
// step the hull edge at the smallest angle; the old edges the band hides are
// removed. Exact integer arithmetic throughout: 32-bit products in the
// projection (grid coordinates stay within 10216), 64-bit cross and dot products
// in 3D, 128-bit products in the angle comparisons.

namespace ConvexHullInternal {

Ratio64::Ratio64(int64_t p_numerator, int64_t p_denominator) {
	if (p_numerator > 0) {
		sign = 1;
		numerator = uint64_t(p_numerator);
	} else if (p_numerator < 0) {
		sign = -1;
		numerator = 0 - uint64_t(p_numerator);
	}
	if (p_denominator > 0) {
		denominator = uint64_t(p_denominator);
	} else if (p_denominator < 0) {
		sign = -sign;
		denominator = 0 - uint64_t(p_denominator);
	}
}

int Ratio64::compare(const Ratio64 &p_other) const {
	if (sign != p_other.sign) {
		return sign - p_other.sign;
	}
	if (sign == 0) {
		return 0;
	}
	const unsigned __int128 left = (unsigned __int128)numerator * p_other.denominator;
	const unsigned __int128 right = (unsigned __int128)denominator * p_other.numerator;
	const int result = left > right ? 1 : (left < right ? -1 : 0);
	return sign * result;
}

Edge *Computation::new_edge_pair(Vertex *p_from, Vertex *p_to) {
	Edge *forward = edge_pool.alloc();
	Edge *twin = edge_pool.alloc();
	forward->reverse = twin;
	twin->reverse = forward;
	forward->target = p_to;
	twin->target = p_from;
	forward->copy = merge_stamp;
	twin->copy = merge_stamp;
	return forward;
}

void Computation::remove_edge_pair(Edge *p_edge) {
	for (Edge *half : {p_edge, p_edge->reverse}) {
		Edge *next = half->next;
		Edge *prev = half->prev;
		Vertex *source = half->reverse->target;
		if (next != half) {
			prev->link(next);
			source->edges = next;
		} else {
			source->edges = nullptr;
		}
	}
	edge_pool.free(p_edge->reverse);
	edge_pool.free(p_edge);
}

Orientation Computation::get_orientation(const Edge *p_prev, const Edge *p_next, const Point32 &p_s,
										 const Point32 &p_t) {
	if (p_prev->next == p_next) {
		if (p_prev->prev == p_next) {
			const Vector64 n = p_t.cross(p_s);
			const Vertex &source = *p_next->reverse->target;
			const Vector64 m = (*p_prev->target - source).cross(*p_next->target - source);
			return dot(n, m) > 0 ? ORIENTATION_COUNTER_CLOCKWISE : ORIENTATION_CLOCKWISE;
		}
		return ORIENTATION_COUNTER_CLOCKWISE;
	}
	if (p_prev->prev == p_next) {
		return ORIENTATION_CLOCKWISE;
	}
	return ORIENTATION_NONE;
}

Edge *Computation::find_max_angle(bool p_ccw, const Vertex *p_start, const Point32 &p_s, const Vector64 &p_rxs,
								  const Vector64 &p_sxrxs, Ratio64 &r_min_cot) const {
	Edge *min_edge = nullptr;
	Edge *e = p_start->edges;
	if (!e) {
		return nullptr;
	}
	do {
		if (e->copy > merge_stamp) {
			const Point32 t = *e->target - *p_start;
			const Ratio64 cot(t.dot(p_sxrxs), t.dot(p_rxs));
			if (!cot.is_nan()) {
				int cmp = 0;
				if (!min_edge) {
					r_min_cot = cot;
					min_edge = e;
				} else if ((cmp = cot.compare(r_min_cot)) < 0) {
					r_min_cot = cot;
					min_edge = e;
				} else if (cmp == 0 &&
						   p_ccw == (get_orientation(min_edge, e, p_s, t) == ORIENTATION_COUNTER_CLOCKWISE)) {
					min_edge = e;
				}
			}
		}
		e = e->next;
	} while (e != p_start->edges);
	return min_edge;
}

// Moves the bridge ends along faces that lie in the plane of the bridge, so the
// band never splits a planar region into triangles.
void Computation::find_edge_for_coplanar_faces(Vertex *p_c0, Vertex *p_c1, Edge *&r_e0, Edge *&r_e1) const {
	Edge *start0 = r_e0;
	Edge *start1 = r_e1;
	Point32 et0 = start0 ? start0->target->point : p_c0->point;
	Point32 et1 = start1 ? start1->target->point : p_c1->point;
	const Point32 s = p_c1->point - p_c0->point;
	const Vector64 normal = ((start0 ? start0 : start1)->target->point - p_c0->point).cross(s);
	const int64_t dist = p_c0->point.dot(normal);
	const Vector64 perp = cross(s, normal);

	int64_t max0 = et0.dot(perp);
	if (r_e0) {
		while (true) {
			Edge *e = r_e0->reverse->prev;
			const int64_t dot_perp = e->target->point.dot(perp);
			if (e->target->point.dot(normal) < dist || e->copy == merge_stamp || dot_perp <= max0) {
				break;
			}
			max0 = dot_perp;
			r_e0 = e;
			et0 = e->target->point;
		}
	}
	int64_t max1 = et1.dot(perp);
	if (r_e1) {
		while (true) {
			Edge *e = r_e1->reverse->next;
			const int64_t dot_perp = e->target->point.dot(perp);
			if (e->target->point.dot(normal) < dist || e->copy == merge_stamp || dot_perp <= max1) {
				break;
			}
			max1 = dot_perp;
			r_e1 = e;
			et1 = e->target->point;
		}
	}

	int64_t dx = max1 - max0;
	if (dx > 0) {
		while (true) {
			const int64_t dy = (et1 - et0).dot(s);
			if (r_e0) {
				Edge *f0 = r_e0->next->reverse;
				if (f0->copy > merge_stamp) {
					const int64_t dx0 = (f0->target->point - et0).dot(perp);
					const int64_t dy0 = (f0->target->point - et0).dot(s);
					if (dx0 == 0 ? dy0 < 0 : (dx0 < 0 && Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) >= 0)) {
						et0 = f0->target->point;
						dx = (et1 - et0).dot(perp);
						r_e0 = r_e0 == start0 ? nullptr : f0;
						continue;
					}
				}
			}
			if (r_e1) {
				Edge *f1 = r_e1->reverse->next;
				if (f1->copy > merge_stamp) {
					const Point32 d1 = f1->target->point - et1;
					if (d1.dot(normal) == 0) {
						const int64_t dx1 = d1.dot(perp);
						const int64_t dy1 = d1.dot(s);
						const int64_t dxn = (f1->target->point - et0).dot(perp);
						if (dxn > 0 &&
							(dx1 == 0 ? dy1 < 0 : (dx1 < 0 && Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) > 0))) {
							r_e1 = f1;
							et1 = r_e1->target->point;
							dx = dxn;
							continue;
						}
					}
				}
			}
			break;
		}
	} else if (dx < 0) {
		while (true) {
			const int64_t dy = (et1 - et0).dot(s);
			if (r_e1) {
				Edge *f1 = r_e1->prev->reverse;
				if (f1->copy > merge_stamp) {
					const int64_t dx1 = (f1->target->point - et1).dot(perp);
					const int64_t dy1 = (f1->target->point - et1).dot(s);
					if (dx1 == 0 ? dy1 > 0 : (dx1 < 0 && Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) <= 0)) {
						et1 = f1->target->point;
						dx = (et1 - et0).dot(perp);
						r_e1 = r_e1 == start1 ? nullptr : f1;
						continue;
					}
				}
			}
			if (r_e0) {
				Edge *f0 = r_e0->reverse->prev;
				if (f0->copy > merge_stamp) {
					const Point32 d0 = f0->target->point - et0;
					if (d0.dot(normal) == 0) {
						const int64_t dx0 = d0.dot(perp);
						const int64_t dy0 = d0.dot(s);
						const int64_t dxn = (et1 - f0->target->point).dot(perp);
						if (dxn < 0 &&
							(dx0 == 0 ? dy0 > 0 : (dx0 < 0 && Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) < 0))) {
							r_e0 = f0;
							et0 = r_e0->target->point;
							dx = dxn;
							continue;
						}
					}
				}
			}
			break;
		}
	}
}

// The walks of one side of the bridge search: side 0 runs u0 and u1 backwards
// along the projection rings from the maximum ends, side 1 forwards from the
// minimum ends.
struct BridgeSide {
	int64_t sign;
	bool forward_is_next;

	Vertex *fwd(Vertex *p_v) const { return forward_is_next ? p_v->next : p_v->prev; }
	Vertex *back(Vertex *p_v) const { return forward_is_next ? p_v->prev : p_v->next; }
};

void walk_bridge_side(const BridgeSide &p_side, Vertex *&r_u0, Vertex *&r_u1) {
	const int64_t sign = p_side.sign;
	int64_t dx = (int64_t(r_u1->point.x) - r_u0->point.x) * sign;
	if (dx > 0) {
		while (true) {
			const int64_t dy = int64_t(r_u1->point.y) - r_u0->point.y;
			Vertex *w0 = p_side.fwd(r_u0);
			if (w0 != r_u0) {
				const int64_t dx0 = (int64_t(w0->point.x) - r_u0->point.x) * sign;
				const int64_t dy0 = int64_t(w0->point.y) - r_u0->point.y;
				if (dy0 <= 0 && (dx0 == 0 || (dx0 < 0 && dy0 * dx <= dy * dx0))) {
					r_u0 = w0;
					dx = (int64_t(r_u1->point.x) - r_u0->point.x) * sign;
					continue;
				}
			}
			Vertex *w1 = p_side.fwd(r_u1);
			if (w1 != r_u1) {
				const int64_t dx1 = (int64_t(w1->point.x) - r_u1->point.x) * sign;
				const int64_t dy1 = int64_t(w1->point.y) - r_u1->point.y;
				const int64_t dxn = (int64_t(w1->point.x) - r_u0->point.x) * sign;
				if (dxn > 0 && dy1 < 0 && (dx1 == 0 || (dx1 < 0 && dy1 * dx < dy * dx1))) {
					r_u1 = w1;
					dx = dxn;
					continue;
				}
			}
			break;
		}
	} else if (dx < 0) {
		while (true) {
			const int64_t dy = int64_t(r_u1->point.y) - r_u0->point.y;
			Vertex *w1 = p_side.back(r_u1);
			if (w1 != r_u1) {
				const int64_t dx1 = (int64_t(w1->point.x) - r_u1->point.x) * sign;
				const int64_t dy1 = int64_t(w1->point.y) - r_u1->point.y;
				if (dy1 >= 0 && (dx1 == 0 || (dx1 < 0 && dy1 * dx <= dy * dx1))) {
					r_u1 = w1;
					dx = (int64_t(r_u1->point.x) - r_u0->point.x) * sign;
					continue;
				}
			}
			Vertex *w0 = p_side.back(r_u0);
			if (w0 != r_u0) {
				const int64_t dx0 = (int64_t(w0->point.x) - r_u0->point.x) * sign;
				const int64_t dy0 = int64_t(w0->point.y) - r_u0->point.y;
				const int64_t dxn = (int64_t(r_u1->point.x) - w0->point.x) * sign;
				if (dxn < 0 && dy0 > 0 && (dx0 == 0 || (dx0 < 0 && dy0 * dx < dy * dx0))) {
					r_u0 = w0;
					dx = dxn;
					continue;
				}
			}
			break;
		}
	} else {
		const int32_t x = r_u0->point.x;
		Vertex *start = r_u0;
		for (Vertex *t = p_side.fwd(r_u0); t != start && t->point.x == x && t->point.y <= r_u0->point.y;
			 t = p_side.fwd(r_u0)) {
			r_u0 = t;
		}
		start = r_u1;
		for (Vertex *t = p_side.back(r_u1); t != start && t->point.x == x && t->point.y >= r_u1->point.y;
			 t = p_side.back(r_u1)) {
			r_u1 = t;
		}
	}
}

bool Computation::merge_projection(PartialHull &r_h0, PartialHull &r_h1, Vertex *&r_c0, Vertex *&r_c1) {
	Vertex *v0 = r_h0.max_yx;
	Vertex *v1 = r_h1.min_yx;
	if (v0->point.x == v1->point.x && v0->point.y == v1->point.y) {
		if (v1->prev == v1) {
			r_c0 = v0;
			r_c1 = v1->edges ? v1->edges->target : v1;
			return false;
		}
		Vertex *w0 = v1->prev;
		Vertex *w1 = v1->next;
		w0->next = w1;
		w1->prev = w0;
		if (v1 == r_h1.min_xy) {
			const bool next_first =
					w1->point.x < w0->point.x || (w1->point.x == w0->point.x && w1->point.y < w0->point.y);
			r_h1.min_xy = next_first ? w1 : w0;
		}
		if (v1 == r_h1.max_xy) {
			const bool next_first =
					w1->point.x > w0->point.x || (w1->point.x == w0->point.x && w1->point.y > w0->point.y);
			r_h1.max_xy = next_first ? w1 : w0;
		}
	}
	Vertex *u00 = r_h0.max_xy;
	Vertex *u10 = r_h1.max_xy;
	walk_bridge_side(BridgeSide{1, false}, u00, u10);
	Vertex *u01 = r_h0.min_xy;
	Vertex *u11 = r_h1.min_xy;
	walk_bridge_side(BridgeSide{-1, true}, u01, u11);

	u01->prev = u11;
	u11->next = u01;
	u00->next = u10;
	u10->prev = u00;
	if (r_h1.min_xy->point.x < r_h0.min_xy->point.x) {
		r_h0.min_xy = r_h1.min_xy;
	}
	if (r_h1.max_xy->point.x >= r_h0.max_xy->point.x) {
		r_h0.max_xy = r_h1.max_xy;
	}
	r_h0.max_yx = r_h1.max_yx;
	r_c0 = u00;
	r_c1 = u10;
	return true;
}

// The start edge of one bridge end: among the ring edges that lie in the vertical
// plane of the bridge and point away from the other hull, the outermost one.
Edge *coplanar_start(const Vertex *p_c, const Vector64 &p_normal, const Vector64 &p_t, const Point32 &p_s,
					 Orientation p_replace_on,
					 Orientation (*p_orientation)(const Edge *, const Edge *, const Point32 &, const Point32 &)) {
	Edge *start = nullptr;
	Edge *e = p_c->edges;
	if (!e) {
		return nullptr;
	}
	do {
		const Point32 d = *e->target - *p_c;
		if (d.dot(p_normal) == 0 && d.dot(p_t) > 0) {
			if (!start || p_orientation(start, e, p_s, Point32{0, 0, -1, -1}) == p_replace_on) {
				start = e;
			}
		}
		e = e->next;
	} while (e != p_c->edges);
	return start;
}

void Computation::merge(PartialHull &r_h0, PartialHull &r_h1) {
	if (!r_h1.max_xy) {
		return;
	}
	if (!r_h0.max_xy) {
		r_h0 = r_h1;
		return;
	}
	merge_stamp--;

	Vertex *c0 = nullptr;
	Vertex *c1 = nullptr;
	Point32 prev_point;
	if (merge_projection(r_h0, r_h1, c0, c1)) {
		const Point32 s = *c1 - *c0;
		const Vector64 normal = Point32{0, 0, -1, -1}.cross(s);
		const Vector64 t = cross(s, normal);
		Edge *start0 = coplanar_start(c0, normal, t, s, ORIENTATION_CLOCKWISE, &get_orientation);
		Edge *start1 = coplanar_start(c1, normal, t, s, ORIENTATION_COUNTER_CLOCKWISE, &get_orientation);
		if (start0 || start1) {
			find_edge_for_coplanar_faces(c0, c1, start0, start1);
			if (start0) {
				c0 = start0->target;
			}
			if (start1) {
				c1 = start1->target;
			}
		}
		prev_point = c1->point;
		prev_point.z++;
	} else {
		prev_point = c1->point;
		prev_point.x++;
	}

	Vertex *first0 = c0;
	Vertex *first1 = c1;
	bool first_run = true;
	Edge *to_prev0 = nullptr, *first_new0 = nullptr, *pending_head0 = nullptr, *pending_tail0 = nullptr;
	Edge *to_prev1 = nullptr, *first_new1 = nullptr, *pending_head1 = nullptr, *pending_tail1 = nullptr;
	while (true) {
		const Point32 s = *c1 - *c0;
		const Point32 r = prev_point - c0->point;
		const Vector64 rxs = r.cross(s);
		const Vector64 sxrxs = cross(s, rxs);
		Ratio64 min_cot0(0, 0);
		Edge *min0 = find_max_angle(false, c0, s, rxs, sxrxs, min_cot0);
		Ratio64 min_cot1(0, 0);
		Edge *min1 = find_max_angle(true, c1, s, rxs, sxrxs, min_cot1);
		if (!min0 && !min1) {
			Edge *e = new_edge_pair(c0, c1);
			e->link(e);
			c0->edges = e;
			e = e->reverse;
			e->link(e);
			c1->edges = e;
			return;
		}
		const int cmp = !min0 ? 1 : (!min1 ? -1 : min_cot0.compare(min_cot1));
		if (first_run || (cmp >= 0 ? !min_cot1.is_negative_infinity() : !min_cot0.is_negative_infinity())) {
			Edge *e = new_edge_pair(c0, c1);
			if (pending_tail0) {
				pending_tail0->prev = e;
			} else {
				pending_head0 = e;
			}
			e->next = pending_tail0;
			pending_tail0 = e;
			e = e->reverse;
			if (pending_tail1) {
				pending_tail1->next = e;
			} else {
				pending_head1 = e;
			}
			e->prev = pending_tail1;
			pending_tail1 = e;
		}
		Edge *e0 = min0;
		Edge *e1 = min1;
		if (cmp == 0) {
			find_edge_for_coplanar_faces(c0, c1, e0, e1);
		}
		if (cmp >= 0 && e1) {
			if (to_prev1) {
				for (Edge *e = to_prev1->next, *n = nullptr; e != min1; e = n) {
					n = e->next;
					remove_edge_pair(e);
				}
			}
			if (pending_tail1) {
				if (to_prev1) {
					to_prev1->link(pending_head1);
				} else {
					min1->prev->link(pending_head1);
					first_new1 = pending_head1;
				}
				pending_tail1->link(min1);
				pending_head1 = nullptr;
				pending_tail1 = nullptr;
			} else if (!to_prev1) {
				first_new1 = min1;
			}
			prev_point = c1->point;
			c1 = e1->target;
			to_prev1 = e1->reverse;
		}
		if (cmp <= 0 && e0) {
			if (to_prev0) {
				for (Edge *e = to_prev0->prev, *n = nullptr; e != min0; e = n) {
					n = e->prev;
					remove_edge_pair(e);
				}
			}
			if (pending_tail0) {
				if (to_prev0) {
					pending_head0->link(to_prev0);
				} else {
					pending_head0->link(min0->next);
					first_new0 = pending_head0;
				}
				min0->link(pending_tail0);
				pending_head0 = nullptr;
				pending_tail0 = nullptr;
			} else if (!to_prev0) {
				first_new0 = min0;
			}
			prev_point = c0->point;
			c0 = e0->target;
			to_prev0 = e0->reverse;
		}
		if (c0 == first0 && c1 == first1) {
			if (!to_prev0) {
				pending_head0->link(pending_tail0);
				c0->edges = pending_tail0;
			} else {
				for (Edge *e = to_prev0->prev, *n = nullptr; e != first_new0; e = n) {
					n = e->prev;
					remove_edge_pair(e);
				}
				if (pending_tail0) {
					pending_head0->link(to_prev0);
					first_new0->link(pending_tail0);
				}
			}
			if (!to_prev1) {
				pending_tail1->link(pending_head1);
				c1->edges = pending_tail1;
			} else {
				for (Edge *e = to_prev1->next, *n = nullptr; e != first_new1; e = n) {
					n = e->next;
					remove_edge_pair(e);
				}
				if (pending_tail1) {
					to_prev1->link(pending_head1);
					pending_tail1->link(first_new1);
				}
			}
			return;
		}
		first_run = false;
	}
}

} // namespace ConvexHullInternal
