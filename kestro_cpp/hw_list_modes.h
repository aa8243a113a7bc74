#pragma once

// Capture modes as devices report them, and the ones offered to scripts.

#include <cstdint>
#include <vector>

namespace kestro {

// One media type as a device reports it; fps as numerator / denominator.
struct RawMode {
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t fps_numerator = 0;
	uint32_t fps_denominator = 0;
};

struct CaptureMode {
	int32_t width;
	int32_t height;
	int32_t fps;
	bool operator==(const CaptureMode &) const = default;
};

// Modes of at least 320 x 240 and 30 fps (rounded half away from zero), each
// once, largest width, then height, then fps first.
std::vector<CaptureMode> usable_modes(const std::vector<RawMode> &p_modes);

} // namespace kestro
