#pragma once

// Parametric clipping of a segment against an axis-aligned box, one axis at a
// time: the shared core of the Rect2 and AABB segment tests.

#include "core/math/math_defs.h"

struct SegmentClip {
	// The parameter range of the segment still inside, from 0 (start) to 1 (end).
	real_t min = 0;
	real_t max = 1;
	// The axis through whose face the segment enters, and the sign of that face's
	// normal; the sign stays 0 when the segment starts inside.
	int axis = 0;
	real_t sign = 0;

	// Narrows the range by the slab [p_begin, p_end] on p_axis, where the segment
	// runs from p_from to p_to. False when the segment misses the box.
	bool clip_axis(int p_axis, real_t p_from, real_t p_to, real_t p_begin, real_t p_end) {
		real_t cmin;
		real_t cmax;
		real_t csign;
		if (p_from < p_to) {
			if (p_from > p_end || p_to < p_begin) {
				return false;
			}
			cmin = p_from < p_begin ? (p_begin - p_from) / (p_to - p_from) : 0;
			cmax = p_to > p_end ? (p_end - p_from) / (p_to - p_from) : 1;
			csign = -1.0f;
		} else {
			if (p_to > p_end || p_from < p_begin) {
				return false;
			}
			cmin = p_from > p_end ? (p_end - p_from) / (p_to - p_from) : 0;
			cmax = p_to < p_begin ? (p_begin - p_from) / (p_to - p_from) : 1;
			csign = 1.0f;
		}
		if (cmin > min) {
			min = cmin;
			axis = p_axis;
			sign = csign;
		}
		if (cmax < max) {
			max = cmax;
		}
		return !(max < min);
	}
};
