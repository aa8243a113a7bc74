#pragma once

// The connection result a camera reports to scripts: the ring's size and the
// camera's properties as OpenCV reads them back.

#include "kestro_cpp/binding/values.h"

#include <cstdint>
#include <string>

namespace kestro {

class FrameSource;

// connection_done "rst" when (before_sec + after_sec) x fps gives no frame
// for the ring, or the ring cannot be allocated.
inline constexpr int32_t RST_NO_RING = -4;

// Adds every key after "rst", except the two textures, in the scripts' order.
void fill_connection_result(ZvDict &p_result, FrameSource &p_source, int32_t p_width, int32_t p_height, int32_t p_fps,
							int32_t p_nr_frames, double p_seconds);

} // namespace kestro
