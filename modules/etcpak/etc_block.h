#pragma once

// ETC1, ETC2 and EAC blocks to 4x4 RGBA8 pixels (rows p_pitch bytes apart).
// Blocks are big-endian 64-bit words; pixel indices run column by column.

#include <cstdint>

namespace ETCBlock {

// ETC1/ETC2 RGB colour block (individual, differential, T, H and planar modes); alpha 255.
void decode_rgb(const uint8_t *p_block, uint8_t *p_dst, int p_pitch);
// One EAC 11-bit unsigned block reduced to 8 bits (the top 8 of the 11), written
// into channel p_channel of each pixel.
void decode_r11(const uint8_t *p_block, uint8_t *p_dst, int p_pitch, int p_channel);
// One ETC2 8-bit alpha block written into channel 3 of each pixel.
void decode_alpha(const uint8_t *p_block, uint8_t *p_dst, int p_pitch);

} // namespace ETCBlock
