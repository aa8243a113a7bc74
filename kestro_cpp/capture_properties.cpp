#include "kestro_cpp/capture_properties.h"

#include "kestro_cpp/capture_names.h"

#include "kestro_cpp/number_conversion.h"
#include "kestro_cpp/video/frame_source.h"

#include <opencv2/videoio.hpp>

namespace kestro {

namespace capture_properties_local {

ZvVariant text(const std::string &p_text) {
	const ZvStr value = ZvStr::from_utf8(p_text);
	return ZvVariant::from(ZV_TYPE_STRING, value.ptr());
}

// A property read back as a flag: anything but 0, NaN included, is set.
ZvVariant flag(const FrameSource &p_source, int p_property) {
	return ZvVariant::from_bool(!(p_source.get(p_property) == 0.0));
}

struct FloatProperty {
	const char *key;
	int property;
};

constexpr FloatProperty FLOAT_PROPERTIES[] = {
		{"brightness", cv::CAP_PROP_BRIGHTNESS},
		{"contrast", cv::CAP_PROP_CONTRAST},
		{"saturation", cv::CAP_PROP_SATURATION},
		{"hue", cv::CAP_PROP_HUE},
		{"gain", cv::CAP_PROP_GAIN},
		{"exposure", cv::CAP_PROP_EXPOSURE},
		{"focus", cv::CAP_PROP_FOCUS},
		{"sharpness", cv::CAP_PROP_SHARPNESS},
		{"gamma", cv::CAP_PROP_GAMMA},
		{"wb_blue_u", cv::CAP_PROP_WHITE_BALANCE_BLUE_U},
		{"wb_red_v", cv::CAP_PROP_WHITE_BALANCE_RED_V},
};

} // namespace capture_properties_local

void fill_connection_result(ZvDict &p_result, FrameSource &p_source, int32_t p_width, int32_t p_height, int32_t p_fps,
							int32_t p_nr_frames, double p_seconds) {
	using namespace capture_properties_local;
	p_result.set("width", ZvVariant::from_int(p_width));
	p_result.set("height", ZvVariant::from_int(p_height));
	p_result.set("fps", ZvVariant::from_int(p_fps));
	p_result.set("nr_frames", ZvVariant::from_int(p_nr_frames));
	p_result.set("total_buffer_gb",
				 ZvVariant::from_float(2.0 * p_seconds * p_fps * p_width * p_height * 4.0 / 1073741824.0));
	p_result.set("set_auto_exposure", ZvVariant::from_bool(p_source.set(cv::CAP_PROP_AUTO_EXPOSURE, 1.0)));
	p_result.set("set_auto_focus", ZvVariant::from_bool(p_source.set(cv::CAP_PROP_AUTOFOCUS, 1.0)));
	p_result.set("is_auto_exposure", flag(p_source, cv::CAP_PROP_AUTO_EXPOSURE));
	p_result.set("is_auto_focus", flag(p_source, cv::CAP_PROP_AUTOFOCUS));
	p_result.set("is_auto_wb", flag(p_source, cv::CAP_PROP_AUTO_WB));
	for (const FloatProperty &property : FLOAT_PROPERTIES) {
		p_result.set(property.key, ZvVariant::from_float(p_source.get(property.property)));
	}
	p_result.set("backlight", flag(p_source, cv::CAP_PROP_BACKLIGHT));
	p_result.set("buffer_size", ZvVariant::from_float(p_source.get(cv::CAP_PROP_BUFFERSIZE)));
	p_result.set("fourcc_str", text(fourcc_text(truncate_to_int32(p_source.get(cv::CAP_PROP_FOURCC)))));
	p_result.set("format_str", text("Unknown" + std::to_string(truncate_to_int32(p_source.get(cv::CAP_PROP_FORMAT)))));
	p_result.set("hw_acc", text(hw_acceleration_name(truncate_to_int32(p_source.get(cv::CAP_PROP_HW_ACCELERATION)))));
	p_result.set("backend", text(backend_name(truncate_to_int32(p_source.get(cv::CAP_PROP_BACKEND)))));
}

} // namespace kestro
