#include "kestro_cpp/capture_names.h"

namespace kestro {

namespace capture_names_local {

struct Name {
	int32_t value;
	const char *name;
};

constexpr Name HW_ACCELERATIONS[] = {{0, "NONE"}, {1, "ANY"}, {2, "D3D11"}, {3, "VAAPI"}, {4, "MFX"}};
constexpr Name BACKENDS[] = {{0, "ANY"},	 {200, "V4L2"},		  {700, "DSHOW"},  {1200, "AVFOUNDATION"},
							 {1400, "MSMF"}, {1800, "GSTREAMER"}, {1900, "FFMPEG"}};

template <size_t N>
std::string name_of(const Name (&p_names)[N], int32_t p_value) {
	for (const Name &name : p_names) {
		if (name.value == p_value) {
			return name.name;
		}
	}
	return "Unknown" + std::to_string(p_value);
}

} // namespace capture_names_local

std::string fourcc_text(int32_t p_code) {
	if (p_code == -1) {
		return "Unknown -1";
	}
	std::string text;
	for (int shift = 0; shift < 32; shift += 8) {
		const char c = char((uint32_t(p_code) >> shift) & 255);
		if (c == 0) {
			break;
		}
		text += c;
	}
	return text + std::to_string(p_code);
}

std::string hw_acceleration_name(int32_t p_value) {
	return capture_names_local::name_of(capture_names_local::HW_ACCELERATIONS, p_value);
}

std::string backend_name(int32_t p_value) {
	return capture_names_local::name_of(capture_names_local::BACKENDS, p_value);
}

} // namespace kestro
