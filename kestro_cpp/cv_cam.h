#pragma once

// CvCam: one camera for scripts. Script methods run on the main thread and
// never block on the camera: they store values and raise atomic requests for
// the worker thread, or read the atomic slot indices it publishes. The worker
// (cv_cam_worker.cpp) owns the camera and the ring of frame slots.
//
// Thread-safety: the ring is created and released by the worker under
// ring_lock; the texture methods read a published slot under the same lock
// (try-lock: they answer false rather than wait), so no slot is read after it
// is released. A slot the main thread is copying is not refilled until the
// copy ends (reading_slot and writing_slot). The object outlives its worker: the destructor stops and joins it.

#include "kestro_cpp/binding/class_registry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestro {

class CvCam : public ExtensionObject {
	friend class CvCamWorker;

	ZvRef thread = ZvRef::construct("Thread");
	ZvRef semaphore = ZvRef::construct("Semaphore");
	ZvRef live_texture;
	ZvRef replay_texture;
	std::vector<std::unique_ptr<ZvBytes>> frames;
	std::atomic<bool> paused{true};
	std::atomic<bool> stop_requested{false};
	std::atomic<bool> record_requested{false};
	std::atomic<bool> cancel_requested{false};
	std::atomic<bool> import_requested{false};
	// Set by the worker just before its last signal: the thread is only
	// cleaning up, so a new connection waits for it instead of being refused.
	std::atomic<bool> worker_finishing{false};
	// Guards record_path, speed and import_path against a store while the
	// worker copies them.
	std::mutex request_lock;
	std::string record_path;
	std::string import_path;
	float speed = 0.0f;
	std::atomic<int32_t> newest_index{-1};
	std::atomic<int32_t> replay_start{-1};
	std::atomic<int32_t> width{0};
	std::atomic<int32_t> height{0};
	std::atomic<int32_t> nr_frames{0};
	// The slot the main thread is copying and the one the worker is filling: a
	// slot is never filled while it is copied, nor copied while it is filled.
	std::atomic<int32_t> reading_slot{-1};
	std::atomic<int32_t> writing_slot{-1};
	int32_t shown_live_index = -1;
	int32_t shown_replay_index = -1;
	std::mutex ring_lock;

	bool show_slot(ZvRef &p_texture, int32_t p_slot);
	void create_textures();

public:
	CvCam();
	~CvCam() override;

	bool start_connect(int32_t p_cam_id, int32_t p_width, int32_t p_height, int32_t p_fps, double p_before_sec,
					   double p_after_sec);
	void start_record(ZvStr p_file_path, float p_speed);
	void cancel_record();
	bool start_import(ZvStr p_file_path);
	void start_disconnect();
	bool update_live_texture();
	bool update_replay_texture(double p_progress);
	void reset_replay();
	void set_paused(bool p_paused);
	bool get_paused();
	static DictionaryArrayResult get_hw_list();
	static double get_mem_size_gb(int32_t p_width, int32_t p_height, double p_fps, double p_total_sec);

	static void bind_members();
	// Drops the camera-opening lock shared by all cameras; called when the
	// library leaves the scene level, after the last camera is gone.
	static void release_open_mutex();
};

} // namespace kestro
