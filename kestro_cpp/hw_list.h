#pragma once

// The machine's video capture devices and the modes they offer, for scripts
// choosing what to pass to start_connect. The device walk is per platform
// (Media Foundation on Windows, V4L2 elsewhere); filtering, de-duplication,
// ordering and the script form are shared.

#include "kestro_cpp/binding/values.h"

#include <cstdint>
#include <optional>
#include <string>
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

struct CaptureDevice {
	int32_t index = 0;
	std::optional<std::string> name;
	std::vector<RawMode> modes;
};

// Modes of at least 320 x 240 and 30 fps (rounded half away from zero), each
// once, largest width, then height, then fps first.
std::vector<CaptureMode> usable_modes(const std::vector<RawMode> &p_modes);

// The platform's device walk; devices whose source cannot be opened are left out.
std::vector<CaptureDevice> enumerate_capture_devices();

// The script form: an Array of Dictionaries with "index", "name" (when the
// name was read) and "capabilities".
ZvArray capture_devices_to_array(const std::vector<CaptureDevice> &p_devices);

ZvArray list_capture_devices();

} // namespace kestro
