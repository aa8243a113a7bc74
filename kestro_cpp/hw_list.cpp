#include "kestro_cpp/hw_list.h"

#include "kestro_cpp/binding/engine_calls.h"

namespace kestro {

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
	std::vector<CaptureDevice> devices;
	if (enumerate_capture_devices(devices) && devices.empty()) {
		engine::print("No cameras found or failed to get info.");
	}
	return capture_devices_to_array(devices);
}

} // namespace kestro
