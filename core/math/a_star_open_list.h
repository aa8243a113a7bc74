#pragma once

// What the A* searches share: the open list as a binary heap with the best
// point on top (the lower f score, ties to the higher g score), the rule for
// the closest point reached, and the walk back along came_from.

#include "core/templates/local_vector.h"

namespace a_star_open_list {

// A ranks below B when it is worse to expand next.
template <typename P>
bool ranks_below(const P *p_a, const P *p_b) {
	return p_a->f_score > p_b->f_score || (p_a->f_score == p_b->f_score && p_a->g_score < p_b->g_score);
}

template <typename P>
void sift_up(LocalVector<P *> &r_heap, uint32_t p_hole, P *p_value) {
	while (p_hole > 0) {
		const uint32_t parent = (p_hole - 1) / 2;
		if (!ranks_below(r_heap[parent], p_value)) {
			break;
		}
		r_heap[p_hole] = r_heap[parent];
		p_hole = parent;
	}
	r_heap[p_hole] = p_value;
}

template <typename P>
void push(LocalVector<P *> &r_heap, P *p_point) {
	r_heap.push_back(p_point);
	sift_up(r_heap, r_heap.size() - 1, p_point);
}

// Moves an open point whose score improved up to its place.
template <typename P>
void raise(LocalVector<P *> &r_heap, P *p_point) {
	uint32_t at = 0;
	while (r_heap[at] != p_point) {
		at++;
	}
	sift_up(r_heap, at, p_point);
}

template <typename P>
void pop_top(LocalVector<P *> &r_heap) {
	const uint32_t n = r_heap.size();
	P *value = r_heap[n - 1];
	r_heap[n - 1] = r_heap[0];
	const uint32_t len = n - 1;
	uint32_t hole = 0;
	uint32_t child = 2;
	while (child < len) {
		if (ranks_below(r_heap[child], r_heap[child - 1])) {
			child--;
		}
		r_heap[hole] = r_heap[child];
		hole = child;
		child = 2 * child + 2;
	}
	if (child == len) {
		r_heap[hole] = r_heap[child - 1];
		hole = child - 1;
	}
	sift_up(r_heap, hole, value);
	r_heap.resize(n - 1);
}

// Keeps the point with the lowest remaining estimate, ties to the cheaper reach.
template <typename P>
void note_closest(P *&r_closest, P *p_point) {
	if (r_closest == nullptr || r_closest->remaining_estimate > p_point->remaining_estimate ||
		(r_closest->remaining_estimate == p_point->remaining_estimate && r_closest->reach_cost > p_point->reach_cost)) {
		r_closest = p_point;
	}
}

// The points from p_begin to p_last, following came_from back from p_last.
template <typename P>
LocalVector<P *> trace_path(P *p_begin, P *p_last) {
	LocalVector<P *> path;
	uint32_t count = 1;
	for (P *p = p_last; p != p_begin; p = p->came_from) {
		count++;
	}
	path.resize(count);
	for (P *p = p_last; count > 0; p = p->came_from) {
		path[--count] = p;
	}
	return path;
}

} // namespace a_star_open_list
