#pragma once

#include <cstdint>

namespace kestro {

// The slot update_replay_texture shows for p_progress (values above 1 wrap
// inside the replay half), or -1 for a negative or non-finite progress or one
// whose offset leaves the 32-bit range.
int32_t replay_slot(int32_t p_replay_start, int32_t p_nr_frames, double p_progress);

} // namespace kestro
