#include "kestro_cpp/hw_list_modes.h"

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
		const CaptureMode mode = {int32_t(raw.width), int32_t(raw.height), int32_t(fps)};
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

} // namespace kestro
