#include "kestro_cpp/cv_cam.h"

#include "kestro_cpp/binding/engine_calls.h"
#include "kestro_cpp/cv_cam_worker.h"
#include "kestro_cpp/hw_list.h"
#include "kestro_cpp/replay_slot.h"

#include <cmath>

namespace kestro {

namespace cv_cam_local {

// The camera-opening lock shared by every camera object, created with the first.
ZvRef *open_mutex = nullptr;

} // namespace cv_cam_local

void CvCam::release_open_mutex() {
	delete cv_cam_local::open_mutex;
	cv_cam_local::open_mutex = nullptr;
}

CvCam::CvCam() {
	if (cv_cam_local::open_mutex == nullptr) {
		cv_cam_local::open_mutex = new ZvRef(ZvRef::construct("Mutex"));
	}
}

CvCam::~CvCam() {
	stop_requested.store(true);
	if (engine::thread_is_started(thread)) {
		// A worker waiting for its textures would wait for a main-thread call
		// that can no longer run.
		engine::semaphore_post(semaphore);
		engine::thread_wait_to_finish(thread);
	}
}

bool CvCam::start_connect(int32_t p_cam_id, int32_t p_width, int32_t p_height, int32_t p_fps, double p_before_sec,
						  double p_after_sec) {
	if (engine::thread_is_alive(thread) && !worker_finishing.load()) {
		return false;
	}
	if (engine::thread_is_started(thread)) {
		engine::thread_wait_to_finish(thread);
	}
	stop_requested.store(false);
	worker_finishing.store(false);
	record_requested.store(false);
	import_requested.store(false);
	const CaptureRequest request = {p_cam_id, p_width, p_height, p_fps, p_before_sec, p_after_sec};
	const ZvCallable worker = engine::make_callable(engine::instance_id(get_owner()), [this, request] {
		CvCamWorker(*this, *cv_cam_local::open_mutex).run(request);
	});
	engine::thread_start(thread, worker, PRIORITY_HIGH);
	return true;
}

void CvCam::start_record(ZvStr p_file_path, float p_speed) {
	{
		std::lock_guard<std::mutex> guard(request_lock);
		record_path = p_file_path.utf8();
		speed = p_speed;
	}
	cancel_requested.store(false);
	record_requested.store(true);
}

void CvCam::cancel_record() {
	cancel_requested.store(true);
}

bool CvCam::start_import(ZvStr p_file_path) {
	if (!engine::file_exists(p_file_path)) {
		return false;
	}
	{
		std::lock_guard<std::mutex> guard(request_lock);
		import_path = p_file_path.utf8();
	}
	import_requested.store(true);
	return true;
}

void CvCam::start_disconnect() {
	stop_requested.store(true);
}

bool CvCam::show_slot(ZvRef &p_texture, int32_t p_slot) {
	std::unique_lock<std::mutex> guard(ring_lock, std::try_to_lock);
	if (!guard.owns_lock() || size_t(p_slot) >= frames.size() || p_texture.is_null()) {
		return false;
	}
	reading_slot.store(p_slot);
	if (writing_slot.load() == p_slot) {
		// Stale: the worker has come round to this slot again.
		reading_slot.store(-1);
		return false;
	}
	const ZvRef image = engine::image_from_bytes(3 * int64_t(width.load()), height.load(), *frames[size_t(p_slot)]);
	reading_slot.store(-1);
	engine::texture_update(p_texture, image);
	return true;
}

bool CvCam::update_live_texture() {
	const int32_t slot = newest_index.load();
	if (slot < 0) {
		return false;
	}
	if (slot == shown_live_index) {
		return true;
	}
	if (!show_slot(live_texture, slot)) {
		return false;
	}
	shown_live_index = slot;
	return true;
}

bool CvCam::update_replay_texture(double p_progress) {
	const int32_t start = replay_start.load();
	if (start < 0) {
		return false;
	}
	const int32_t slot = replay_slot(start, nr_frames.load(), p_progress);
	if (slot < 0) {
		return false;
	}
	if (slot == shown_replay_index) {
		return true;
	}
	if (!show_slot(replay_texture, slot)) {
		return false;
	}
	shown_replay_index = slot;
	return true;
}

void CvCam::reset_replay() {
	replay_start.store(-1);
	if (replay_texture.is_null()) {
		return;
	}
	const ZvRef image = engine::image_empty(3 * int64_t(width.load()), height.load());
	engine::texture_update(replay_texture, image);
}

void CvCam::set_paused(bool p_paused) {
	paused.store(p_paused);
}

bool CvCam::get_paused() {
	return paused.load();
}

DictionaryArrayResult CvCam::get_hw_list() {
	return {list_capture_devices()};
}

double CvCam::get_mem_size_gb(int32_t p_width, int32_t p_height, double p_fps, double p_total_sec) {
	return double(p_height) * (double(p_width) * (2.0 * (p_fps * p_total_sec))) * 4.0 / 1073741824.0;
}

void CvCam::create_textures() {
	std::lock_guard<std::mutex> guard(ring_lock);
	if (frames.empty()) {
		return;
	}
	const int64_t texture_width = 3 * int64_t(width.load());
	live_texture = engine::texture_from_image(engine::image_from_bytes(texture_width, height.load(), *frames[0]));
	replay_texture = engine::texture_from_image(engine::image_from_bytes(texture_width, height.load(), *frames[0]));
}

void CvCam::bind_members() {
	const char *name = "CvCam";
	add_signal(name, "connection_done", {{"rst_info", ZV_TYPE_DICTIONARY}});
	add_signal(name, "disconnected", {{"rst", ZV_TYPE_INT}});
	add_signal(name, "record_done", {{"nr_drops", ZV_TYPE_INT}, {"rst_save", ZV_TYPE_INT}});
	add_signal(name, "import_done", {{"rst", ZV_TYPE_INT}});
	add_method(name, describe_method<&CvCam::start_connect>(
							 "start_connect", {"cam_id", "width", "height", "fps", "before_sec", "after_sec"}));
	add_method(name, describe_method<&CvCam::start_record>("start_record", {"file_path", "speed"}));
	add_method(name, describe_method<&CvCam::cancel_record>("cancel_record", {}));
	add_method(name, describe_method<&CvCam::start_import>("start_import", {"file_path"}));
	add_method(name, describe_method<&CvCam::start_disconnect>("start_disconnect", {}));
	add_method(name, describe_method<&CvCam::update_live_texture>("update_live_texture", {}));
	add_method(name, describe_method<&CvCam::update_replay_texture>("update_replay_texture", {"progress"}));
	add_method(name, describe_method<&CvCam::reset_replay>("reset_replay", {}));
	add_method(name, describe_method<&CvCam::set_paused>("set_paused", {"paused"}));
	add_method(name, describe_method<&CvCam::get_paused>("get_paused", {}));
	add_property(name, "paused", ZV_TYPE_BOOL, "set_paused", "get_paused");
	add_method(name, describe_method<&CvCam::get_hw_list>("get_hw_list", {}));
	add_method(name,
			   describe_method<&CvCam::get_mem_size_gb>("get_mem_size_gb", {"width", "height", "fps", "total_sec"}));
}

} // namespace kestro
