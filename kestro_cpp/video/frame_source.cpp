#include "kestro_cpp/video/frame_source.h"

#include <opencv2/videoio.hpp>

namespace kestro {

namespace frame_source_local {

class CaptureSource : public FrameSource {
	cv::VideoCapture capture;

public:
	CaptureSource(int p_cam_id, int p_width, int p_height, int p_fps)
		: capture(p_cam_id, cv::CAP_ANY,
				  {cv::CAP_PROP_FRAME_WIDTH, p_width, cv::CAP_PROP_FRAME_HEIGHT, p_height, cv::CAP_PROP_FPS, p_fps}) {}
	bool is_opened() const override { return capture.isOpened(); }
	bool read(cv::Mat &p_frame) override { return capture.read(p_frame); }
	double get(int p_property) const override { return capture.get(p_property); }
	bool set(int p_property, double p_value) override { return capture.set(p_property, p_value); }
};

CameraFactory camera_factory = nullptr;

} // namespace frame_source_local

std::unique_ptr<FrameSource> open_camera(int p_cam_id, int p_width, int p_height, int p_fps) {
	using namespace frame_source_local;
	if (camera_factory != nullptr) {
		return camera_factory(p_cam_id, p_width, p_height, p_fps);
	}
	return std::make_unique<CaptureSource>(p_cam_id, p_width, p_height, p_fps);
}

} // namespace kestro

#ifdef KESTRO_CPP_TESTING
void kestro_cpp_testing_set_camera_factory(kestro::CameraFactory p_factory) {
	kestro::frame_source_local::camera_factory = p_factory;
}
#endif
