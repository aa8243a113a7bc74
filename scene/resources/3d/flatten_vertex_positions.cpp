#include "scene/resources/3d/flatten_vertex_positions.h"

#include "core/error/error_macros.h"
#include "core/math/vector3.h"

#include <cstring>

static_assert(sizeof(Vector3) == 3 * sizeof(float), "positions are packed float triples");

Vector<float> flatten_vertex_positions(const Vector3 *p_positions, uint64_t p_count) {
	Vector<float> flat;
	if (p_count == 0) {
		return flat;
	}
	// A Vector holds at most INT64_MAX elements; larger counts cannot be stored.
	ERR_FAIL_COND_V_MSG(p_count > uint64_t(INT64_MAX) / 3, flat, "Too many vertex positions to flatten.");
	ERR_FAIL_COND_V_MSG(flat.resize(int64_t(p_count * 3)) != OK, Vector<float>(),
						"Out of memory flattening vertex positions.");
	memcpy(flat.ptrw(), p_positions, size_t(p_count) * sizeof(Vector3));
	return flat;
}
