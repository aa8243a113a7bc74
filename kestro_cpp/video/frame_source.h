#pragma once

// Where camera frames come from. The library opens cameras through OpenCV's
// video capture; the test build of the library lets a test supply the source.

#include <opencv2/core/mat.hpp>

#include <memory>

namespace kestro {

class FrameSource {
public:
	virtual ~FrameSource() = default;
	virtual bool is_opened() const = 0;
	// Reads the next frame into p_frame; blocks until the source delivers one.
	virtual bool read(cv::Mat &p_frame) = 0;
	virtual double get(int p_property) const = 0;
	virtual bool set(int p_property, double p_value) = 0;
};

// Opens camera p_cam_id asking for a frame size and rate (OpenCV's back end
// "any").
std::unique_ptr<FrameSource> open_camera(int p_cam_id, int p_width, int p_height, int p_fps);

using CameraFactory = std::unique_ptr<FrameSource> (*)(int p_cam_id, int p_width, int p_height, int p_fps);

} // namespace kestro

#ifdef KESTRO_CPP_TESTING
// Replaces the camera back end of this process; null restores OpenCV's.
extern "C" __attribute__((visibility("default"))) void
kestro_cpp_testing_set_camera_factory(kestro::CameraFactory p_factory);
#endif
