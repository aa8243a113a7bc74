#include "kestro_cpp/hw_list.h"

#include "kestro_cpp/binding/engine_calls.h"

#include <algorithm>
#include <cmath>

namespace kestro {

std::vector<CaptureMode> usable_modes(const std::vector<RawMode> &p_modes) {
	std::vector<CaptureMode> modes;
	for (const RawMode &raw : p_modes) {
		if (raw.fps_denominator == 0) {
			continue;
		}
		const double fps = std::round(double(raw.fps_numerator) / double(raw.fps_denominator));
		if (raw.width < 320 || raw.height < 240 || fps < 30.0 || raw.width > INT32_MAX || raw.height > INT32_MAX) {
			continue;
		}
		const CaptureMode mode = { int32_t(raw.width), int32_t(raw.height), int32_t(fps) };
		if (std::find(modes.begin(), modes.end(), mode) == modes.end()) {
			modes.push_back(mode);
		}
	}
	std::stable_sort(modes.begin(), modes.end(), [](const CaptureMode &p_a, const CaptureMode &p_b) {
		if (p_a.width != p_b.width) {
			return p_a.width > p_b.width;
		}
		if (p_a.height != p_b.height) {
			return p_a.height > p_b.height;
		}
		return p_a.fps > p_b.fps;
	});
	return modes;
}

ZvArray capture_devices_to_array(const std::vector<CaptureDevice> &p_devices) {
	ZvArray result;
	result.set_typed(ZV_TYPE_DICTIONARY);
	for (const CaptureDevice &device : p_devices) {
		ZvDict entry;
		if (device.name.has_value()) {
			entry.set("index", ZvVariant::from_int(device.index));
			const ZvStr name = ZvStr::from_utf8(*device.name);
			entry.set("name", ZvVariant::from(ZV_TYPE_STRING, name.ptr()));
		}
		ZvArray capabilities;
		for (const CaptureMode &mode : usable_modes(device.modes)) {
			ZvDict capability;
			capability.set("width", ZvVariant::from_int(mode.width));
			capability.set("height", ZvVariant::from_int(mode.height));
			capability.set("fps", ZvVariant::from_int(mode.fps));
			capabilities.push_back(ZvVariant::from(ZV_TYPE_DICTIONARY, capability.ptr()));
		}
		entry.set("capabilities", ZvVariant::from(ZV_TYPE_ARRAY, capabilities.ptr()));
		result.push_back(ZvVariant::from(ZV_TYPE_DICTIONARY, entry.ptr()));
	}
	return result;
}

ZvArray list_capture_devices() {
	const std::vector<CaptureDevice> devices = enumerate_capture_devices();
	if (devices.empty()) {
		engine::print("No cameras found or failed to get info.");
	}
	return capture_devices_to_array(devices);
}

} // namespace kestro
