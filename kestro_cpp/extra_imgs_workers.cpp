#include "kestro_cpp/extra_imgs_workers.h"

#include "kestro_cpp/binding/engine_calls.h"
#include "kestro_cpp/extra_imgs.h"
#include "kestro_cpp/number_conversion.h"
#include "kestro_cpp/video/video_files.h"

#include <opencv2/videoio.hpp>

namespace kestro {

void ExtraImgsWorkers::report_failure(ExtraImgs &p_clip, int64_t p_code) {
	p_clip.worker_busy.store(false);
	engine::emit_signal_deferred(p_clip.get_owner(), "recv_done", {ZvVariant::from_int(p_code)});
}

void ExtraImgsWorkers::save(ExtraImgs &p_clip) {
	const double rate = double(truncate_to_int32(double(float(p_clip.fps) * p_clip.speed)));
	const bool color = p_clip.nr_channels == 3;
	const int type = color ? CV_8UC3 : CV_8UC1;
	cv::VideoWriter writer;
	if (!open_video_writer(writer, p_clip.file_path.utf8(), rate, cv::Size(p_clip.width, p_clip.height), color)) {
		report_failure(p_clip, -1);
		return;
	}
	try {
		for (int32_t i = 0; i < p_clip.nr_frames; i++) {
			writer.write(cv::Mat(p_clip.height, p_clip.width, type, p_clip.frame_slots[size_t(i)]->data()));
		}
		writer.release();
	} catch (const cv::Exception &p_error) {
		engine::printerr(p_error.what());
	}
	p_clip.worker_busy.store(false);
	p_clip.queue_finish_reception();
}

void ExtraImgsWorkers::import(ExtraImgs &p_clip) {
	cv::VideoCapture capture;
	if (!open_video_file(capture, p_clip.file_path.utf8())) {
		report_failure(p_clip, -2);
		return;
	}
	const int32_t frames = truncate_to_int32(capture.get(cv::CAP_PROP_FRAME_COUNT));
	const int32_t height = truncate_to_int32(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
	const int32_t width = truncate_to_int32(capture.get(cv::CAP_PROP_FRAME_WIDTH));
	p_clip.pending_layout[0] = width;
	p_clip.pending_layout[1] = height;
	p_clip.pending_layout[2] = frames;
	p_clip.setup_pending.store(true);
	ExtraImgs *clip = &p_clip;
	engine::call_deferred(
			engine::make_callable(engine::instance_id(p_clip.get_owner()), [clip] { clip->run_pending_setup(); }));
	engine::semaphore_wait(p_clip.semaphore);
	// A refused layout leaves no slot of the video's size to decode into.
	if (p_clip.width != width || p_clip.height != height || p_clip.nr_channels != 3 || p_clip.nr_frames != frames) {
		report_failure(p_clip, -2);
		return;
	}
	p_clip.impact_pct = -1.0;
	try {
		for (int32_t i = 0; i < frames; i++) {
			uint8_t *slot = p_clip.frame_slots[size_t(i)]->data();
			cv::Mat header(height, width, CV_8UC3, slot);
			// grab before retrieve: the end of the video must not release the header.
			if (!capture.grab() || !capture.retrieve(header) || header.data != slot) {
				break;
			}
		}
	} catch (const cv::Exception &p_error) {
		engine::printerr(p_error.what());
	}
	capture.release();
	p_clip.frames_received = p_clip.nr_frames;
	p_clip.worker_busy.store(false);
	p_clip.queue_finish_reception();
}

bool ExtraImgs::start_import(ZvStr p_file_path) {
	if (frames_received != nr_frames) {
		emit_message("not all frames pushed (now pushing) in import");
		return false;
	}
	if (!engine::file_exists(p_file_path)) {
		emit_message("file not exist in import");
		return false;
	}
	if (engine::thread_is_alive(thread)) {
		emit_message("thread is alive in import");
	}
	join_worker();
	engine::emit_signal(get_owner(), "recv_started", {});
	clip++;
	replay_ready = false;
	file_path = p_file_path;
	start_worker(&ExtraImgsWorkers::import, PRIORITY_NORMAL);
	return true;
}

} // namespace kestro
