#pragma once

// The machine's video capture devices and the modes they offer, for scripts
// choosing what to pass to start_connect. The device walk is per platform
// (Media Foundation on Windows, V4L2 elsewhere); filtering, de-duplication,
// ordering and the script form are shared.

#include "kestro_cpp/binding/values.h"
#include "kestro_cpp/hw_list_modes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestro {

struct CaptureDevice {
	int32_t index = 0;
	std::optional<std::string> name;
	std::vector<RawMode> modes;
};

// The platform's device walk; devices whose source cannot be opened are left
// out. False when the platform's media system could not be started (already
// reported): the empty list then needs no further message.
bool enumerate_capture_devices(std::vector<CaptureDevice> &r_devices);

// The script form: an Array of Dictionaries with "index", "name" (when the
// name was read) and "capabilities".
ZvArray capture_devices_to_array(const std::vector<CaptureDevice> &p_devices);

ZvArray list_capture_devices();

} // namespace kestro
