#pragma once

// BC6H: one 16-byte block to 4x4 RGB half floats (3 x 16 bits a pixel), rows
// p_pitch bytes apart. p_signed selects the signed variant. Reserved modes
// decode to zero.

#include <cstdint>

namespace BC6HBlock {

void decode(const uint8_t *p_block, uint8_t *p_dst, int p_pitch, bool p_signed);
// Bits a mode's endpoint layout reads (for checking the layout tables); -1 for reserved codes.
int layout_bits(int p_mode_code);

} // namespace BC6HBlock
