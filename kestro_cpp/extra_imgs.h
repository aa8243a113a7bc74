#pragma once

// ExtraImgs: a swing clip pushed from scripts frame by frame (or imported from
// a video file), saved as a video on a worker thread and replayed one frame at
// a time in a texture.
//
// Thread-safety: script methods and the completion step run on the main
// thread. The save and import workers (extra_imgs_workers.cpp) use the slots
// and layout while the main thread keeps off them: pushes are ignored once a
// clip is complete, replay is refused while the thread runs, and a new clip
// first joins the thread. The object outlives its worker: the destructor joins it.

#include "kestro_cpp/binding/class_registry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestro {

class ExtraImgs : public ExtensionObject {
	friend class ExtraImgsWorkers;

	ZvStr name;
	ZvRef thread = ZvRef::construct("Thread");
	ZvRef semaphore = ZvRef::construct("Semaphore");
	std::vector<std::unique_ptr<ZvBytes>> frame_slots;
	int32_t fps = 0;
	int32_t width = 0;
	int32_t height = 0;
	int32_t nr_channels = 0;
	int32_t nr_frames = 0;
	float speed = 0.0f;
	ZvStr file_path;
	ZvStr cur_file_path;
	int32_t frame_bytes = 0;
	int32_t replay_index = 0;
	int32_t frames_received = 0;
	int32_t frame_offset = 0;
	double impact_pct = 0.0;
	double total_sec = 0.0;
	double inter_frame_pct = 0.0;
	ZvRef replay_texture = ZvRef::construct("ImageTexture");
	bool replay_ready = false;
	// Counts clips; a completion queued for an earlier clip is dropped.
	uint32_t clip = 0;
	// Set-up an import worker waits for; run by the queued call or, first, by a
	// main-thread call that must join the worker.
	std::atomic<bool> setup_pending{false};
	// Set while a worker uses the slots; cleared by the worker before it
	// reports, so replay works as soon as the report arrives.
	std::atomic<bool> worker_busy{false};
	int32_t pending_layout[3] = {};

	void emit_message(const std::string &p_text);
	bool layout_is_acceptable(int64_t p_width, int64_t p_height, int64_t p_channels, int64_t p_frames) const;
	void join_worker();
	void run_pending_setup();
	ZvRef slot_image(int32_t p_slot) const;
	void start_worker(void (*p_routine)(ExtraImgs &), int64_t p_priority);

public:
	~ExtraImgs() override;

	ZvStr get_name() const { return name; }
	void set_name(ZvStr p_name) { name = p_name; }
	void set_fps(int32_t p_fps) { fps = p_fps; }
	Vector3f get_w_h_c() const { return {float(width), float(height), float(nr_channels)}; }
	double get_impact_pct() const { return impact_pct; }
	double get_total_sec() const { return total_sec; }
	double get_inter_frame_pct() const { return inter_frame_pct; }
	TextureResult get_replay_texture() const { return {replay_texture}; }
	ZvStr get_cur_file_path() const { return cur_file_path; }
	void start_record(int32_t p_width, int32_t p_height, int32_t p_nr_channels, int32_t p_nr_frames,
					  int32_t p_idx_impact, ZvStr p_file_path, float p_speed);
	bool start_import(ZvStr p_file_path);
	int32_t push_data(ZvBytes p_data);
	bool update_replay_progress(double p_progress);

	void setup_buffers(int32_t p_width, int32_t p_height, int32_t p_channels, int32_t p_frames);
	void finish_reception();
	// Queues the completion of the current clip for the main thread.
	void queue_finish_reception();

	static void bind_members();
};

} // namespace kestro
