#pragma once

// Vertex positions for mesh simplification, which reads them as tightly packed
// triples of 32-bit floats (12 bytes per vertex, no gaps).

#include "core/templates/vector.h"

#include <cstdint>

struct Vector3;

// A new array of 3 * p_count floats: x, y and z of each position in turn, bit
// for bit. p_positions is not read when p_count is 0 (it may be null then).
// When the storage cannot be had the failure is reported and the array is
// empty, so a caller tests is_empty() before handing it on.
Vector<float> flatten_vertex_positions(const Vector3 *p_positions, uint64_t p_count);
