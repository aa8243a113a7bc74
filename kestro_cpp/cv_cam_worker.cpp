#include "kestro_cpp/cv_cam_worker.h"

#include "kestro_cpp/binding/engine_calls.h"
#include "kestro_cpp/capture_properties.h"
#include "kestro_cpp/number_conversion.h"
#include "kestro_cpp/video/frame_source.h"
#include "kestro_cpp/video/video_files.h"

#include <opencv2/videoio.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace kestro {

namespace cv_cam_worker_local {

constexpr int FIRST_FRAME_TRIES = 4;
// How long a paused worker sleeps between checks of its requests.
constexpr auto PAUSED_POLL = std::chrono::milliseconds(2);

int64_t monotonic_ns() {
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
			.count();
}

} // namespace cv_cam_worker_local

CvCamWorker::~CvCamWorker() = default;

void CvCamWorker::run(const CaptureRequest &p_request) {
	int32_t code = -1;
	try {
		cv::Mat first_frame;
		const int32_t rst = connect(p_request, first_frame);
		if (rst != 0) {
			source.reset();
			ZvDict result;
			result.set("id", ZvVariant::from_int(p_request.cam_id));
			result.set("rst", ZvVariant::from_int(rst));
			cam.worker_finishing.store(true);
			engine::emit_signal_deferred(cam.get_owner(), "connection_done",
										 {ZvVariant::from(ZV_TYPE_DICTIONARY, result.ptr())});
			return;
		}
		width = first_frame.cols;
		height = first_frame.rows;
		const double read_fps = source->get(cv::CAP_PROP_FPS);
		if (!report_connection(p_request, read_fps)) {
			return;
		}
		code = cam.stop_requested.load() ? 0 : capture_loop();
	} catch (const cv::Exception &p_error) {
		engine::printerr(p_error.what());
	}
	if (!slots.empty()) {
		end(code);
	}
}

int32_t CvCamWorker::connect(const CaptureRequest &p_request, cv::Mat &r_first_frame) {
	engine::mutex_lock(open_mutex);
	try {
		source = open_camera(p_request.cam_id, p_request.width, p_request.height, p_request.fps);
	} catch (const cv::Exception &) {
		source.reset();
	}
	engine::mutex_unlock(open_mutex);
	if (source == nullptr || !source->is_opened()) {
		return -1;
	}
	for (int i = 0; i < cv_cam_worker_local::FIRST_FRAME_TRIES; i++) {
		if (source->read(r_first_frame)) {
			return r_first_frame.channels() == 3 ? 0 : -3;
		}
	}
	return -2;
}

bool CvCamWorker::build_ring() {
	std::lock_guard<std::mutex> guard(cam.ring_lock);
	const size_t slot_bytes = size_t(width) * size_t(height) * 3;
	cam.frames.resize(size_t(2) * size_t(nr_frames));
	slots.clear();
	for (std::unique_ptr<ZvBytes> &frame : cam.frames) {
		if (frame == nullptr) {
			frame = std::make_unique<ZvBytes>();
		}
		if (!frame->resize(int64_t(slot_bytes))) {
			return false;
		}
		// Touch every page now: first-touch page faults would otherwise stall
		// the capture loop during the first pass round the ring.
		std::memset(frame->data(), 0, slot_bytes);
		slots.push_back(frame->data());
	}
	cam.width.store(width);
	cam.height.store(height);
	cam.nr_frames.store(nr_frames);
	return true;
}

bool CvCamWorker::report_connection(const CaptureRequest &p_request, double p_read_fps) {
	fps = truncate_to_int32(p_read_fps);
	if (fps <= 0) {
		// Some back ends read back no rate; the requested one paces the ring.
		fps = p_request.fps;
	}
	const double seconds = p_request.before_sec + p_request.after_sec;
	nr_frames = seconds * fps >= 1.0 && seconds * fps < 1e6 ? int32_t(seconds * fps) : 0;
	after_frames = p_request.after_sec > 0 ? truncate_to_int32(double(fps) * p_request.after_sec) : 0;
	ZvDict result;
	result.set("id", ZvVariant::from_int(p_request.cam_id));
	if (nr_frames < 1 || !build_ring()) {
		result.set("rst", ZvVariant::from_int(RST_NO_RING));
		source.reset();
		cam.worker_finishing.store(true);
		engine::emit_signal_deferred(cam.get_owner(), "connection_done",
									 {ZvVariant::from(ZV_TYPE_DICTIONARY, result.ptr())});
		slots.clear();
		std::lock_guard<std::mutex> guard(cam.ring_lock);
		cam.frames.clear();
		return false;
	}
	result.set("rst", ZvVariant::from_int(0));
	const ZvRef semaphore = cam.semaphore;
	CvCam *camera = &cam;
	engine::call_deferred(engine::make_callable(engine::instance_id(cam.get_owner()), [camera, semaphore] {
		camera->create_textures();
		engine::semaphore_post(semaphore);
	}));
	fill_connection_result(result, *source, width, height, fps, nr_frames, seconds);
	engine::semaphore_wait(cam.semaphore);
	result.set("live_texture", ZvVariant::from_object(cam.live_texture.get()));
	result.set("replay_texture", ZvVariant::from_object(cam.replay_texture.get()));
	engine::emit_signal_deferred(cam.get_owner(), "connection_done",
								 {ZvVariant::from(ZV_TYPE_DICTIONARY, result.ptr())});
	return true;
}

int32_t CvCamWorker::capture_loop() {
	while (!cam.stop_requested.load()) {
		if (cam.paused.load()) {
			std::this_thread::sleep_for(cv_cam_worker_local::PAUSED_POLL);
			continue;
		}
		take_requests();
		if (cam.import_requested.load() && end_slot == -1) {
			import_video();
		}
		if (!read_frame(write_slot)) {
			return -1;
		}
		cam.newest_index.store(write_slot);
		write_slot = next(write_slot);
	}
	return 0;
}

void CvCamWorker::take_requests() {
	if (cam.record_requested.exchange(false)) {
		trigger_time = cv_cam_worker_local::monotonic_ns();
		end_slot = half_base + (write_slot - half_base + after_frames) % nr_frames;
	} else if (cam.cancel_requested.exchange(false)) {
		end_slot = -1;
		engine::emit_signal_deferred(cam.get_owner(), "record_done", {ZvVariant::from_int(0), ZvVariant::from_int(-2)});
	} else if (write_slot == end_slot) {
		complete_recording();
	}
}

void CvCamWorker::complete_recording() {
	const int64_t t1 = cv_cam_worker_local::monotonic_ns();
	std::string path;
	float speed = 0.0f;
	{
		std::lock_guard<std::mutex> guard(cam.request_lock);
		path = cam.record_path;
		speed = cam.speed;
	}
	int32_t rst_save = 0;
	bool wrote_file = false;
	if (!path.empty() && speed * float(fps) > 0.0f) {
		rst_save = write_recording(path, speed);
		wrote_file = rst_save == 0;
	}
	// Frames a camera had queued arrive faster than its rate, which would make the
	// estimate negative: a count of dropped frames is never below zero.
	const int32_t nr_drops =
			std::max(0, truncate_to_int32(double(fps) * (double(t1 - trigger_time) / 1e9)) - after_frames);
	// The cancel is consumed here, so one cancel gives one record_done, and only
	// the file this pass wrote is removed, never one that was there before.
	if (cam.cancel_requested.exchange(false)) {
		const ZvStr engine_path = ZvStr::from_utf8(path);
		if (wrote_file && engine::file_exists(engine_path)) {
			if (engine::remove_absolute(engine_path) != 0) {
				engine::print("remove cancled video failed");
			}
		} else {
			engine::print("no exiest cancled video file");
		}
		rst_save = -2;
	} else {
		cam.replay_start.store(end_slot);
		half_base = half_base == 0 ? nr_frames : 0;
		write_slot = half_base;
	}
	end_slot = -1;
	engine::emit_signal_deferred(cam.get_owner(), "record_done",
								 {ZvVariant::from_int(nr_drops), ZvVariant::from_int(rst_save)});
}

int32_t CvCamWorker::write_recording(const std::string &p_path, float p_speed) {
	cv::VideoWriter writer;
	const double rate = double(truncate_to_int32(double(p_speed * float(fps))));
	if (!open_video_writer(writer, p_path, rate, cv::Size(width, height), true)) {
		engine::print("file open faild in saving sw video");
		return -1;
	}
	cam.newest_index.store(-1);
	for (int32_t k = 0; k < nr_frames; k++) {
		writer.write(slot_header(half_base + (end_slot - half_base + k) % nr_frames));
	}
	writer.release();
	return 0;
}

void CvCamWorker::import_video() {
	cam.import_requested.store(false);
	std::string path;
	{
		std::lock_guard<std::mutex> guard(cam.request_lock);
		path = cam.import_path;
	}
	cv::VideoCapture capture;
	int32_t rst = 0;
	if (!open_video_file(capture, path)) {
		rst = -1;
	} else if (capture.get(cv::CAP_PROP_FRAME_WIDTH) != width || capture.get(cv::CAP_PROP_FRAME_HEIGHT) != height ||
			   capture.get(cv::CAP_PROP_FRAME_COUNT) != nr_frames) {
		rst = -2;
	} else {
		cam.replay_start.store(-1);
		const int32_t first = half_base == 0 ? nr_frames : 0;
		read_into_half(capture, first);
		cam.replay_start.store(first);
	}
	capture.release();
	engine::emit_signal_deferred(cam.get_owner(), "import_done", {ZvVariant::from_int(rst)});
}

int32_t CvCamWorker::read_into_half(cv::VideoCapture &p_capture, int32_t p_first_slot) {
	// Texture updates keep off the half while it is rewritten.
	std::lock_guard<std::mutex> guard(cam.ring_lock);
	int32_t read = 0;
	for (int32_t slot = p_first_slot; slot < p_first_slot + nr_frames; slot++) {
		cv::Mat header = slot_header(slot);
		// grab before retrieve: a failed read must not release the slot header.
		if (p_capture.grab() && p_capture.retrieve(header) && header.data == slots[size_t(slot)]) {
			read++;
		}
	}
	return read;
}

bool CvCamWorker::read_frame(int32_t p_slot) {
	cam.writing_slot.store(p_slot);
	while (cam.reading_slot.load() == p_slot) {
		std::this_thread::yield();
	}
	cv::Mat header = slot_header(p_slot);
	// A frame of another size would land outside the ring: treated as a failure.
	return source->read(header) && header.data == slots[size_t(p_slot)];
}

cv::Mat CvCamWorker::slot_header(int32_t p_slot) const {
	return cv::Mat(height, width, CV_8UC3, slots[size_t(p_slot)]);
}

void CvCamWorker::end(int32_t p_code) {
	cam.worker_finishing.store(true);
	cam.newest_index.store(-1);
	cam.replay_start.store(-1);
	cam.writing_slot.store(-1);
	source.reset();
	slots.clear();
	{
		std::lock_guard<std::mutex> guard(cam.ring_lock);
		cam.frames.clear();
	}
	// Last, so that a listener finds no frame left to show.
	engine::emit_signal_deferred(cam.get_owner(), "disconnected", {ZvVariant::from_int(p_code)});
}

} // namespace kestro
