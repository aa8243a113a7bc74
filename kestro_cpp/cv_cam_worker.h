#pragma once

// The capture worker of a CvCam: opens the camera, reports its properties,
// reads frames into the ring, completes, cancels and imports recordings, and
// closes the camera. Runs on the camera object's own thread; reaches scripts
// only through signals queued for the main thread.

#include "kestro_cpp/cv_cam.h"
#include "kestro_cpp/video/frame_source.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace cv {
class VideoCapture;
} // namespace cv

namespace kestro {

struct CaptureRequest {
	int32_t cam_id;
	int32_t width;
	int32_t height;
	int32_t fps;
	double before_sec;
	double after_sec;
};

class CvCamWorker {
	CvCam &cam;
	const ZvRef &open_mutex;
	std::unique_ptr<FrameSource> source;
	std::vector<uint8_t *> slots;
	int32_t nr_frames = 0;
	int32_t width = 0;
	int32_t height = 0;
	int32_t fps = 0;
	int32_t half_base = 0;
	int32_t write_slot = 0;
	int32_t end_slot = -1;
	int32_t after_frames = 0;
	int64_t trigger_time = 0;

	int32_t connect(const CaptureRequest &p_request, cv::Mat &r_first_frame);
	bool build_ring();
	bool report_connection(const CaptureRequest &p_request, double p_read_fps);
	int32_t capture_loop();
	void take_requests();
	void complete_recording();
	int32_t write_recording(const std::string &p_path, float p_speed);
	void import_video();
	int32_t read_into_half(cv::VideoCapture &p_capture, int32_t p_first_slot);
	bool read_frame(int32_t p_slot);
	void end(int32_t p_code);
	int32_t next(int32_t p_slot) const { return half_base + (p_slot - half_base + 1) % nr_frames; }
	cv::Mat slot_header(int32_t p_slot) const;

public:
	CvCamWorker(CvCam &p_cam, const ZvRef &p_open_mutex) : cam(p_cam), open_mutex(p_open_mutex) {}
	~CvCamWorker();
	void run(const CaptureRequest &p_request);
};

} // namespace kestro
