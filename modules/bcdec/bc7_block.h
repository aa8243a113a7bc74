#pragma once

// BC7: one 16-byte block to 4x4 RGBA8 pixels, rows p_pitch bytes apart.
// Reserved mode bytes decode to transparent black.

#include <cstdint>

namespace BC7Block {

void decode(const uint8_t *p_block, uint8_t *p_dst, int p_pitch);

} // namespace BC7Block
