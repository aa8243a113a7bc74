#include "kestro_cpp/extra_imgs.h"

#include "kestro_cpp/binding/engine_calls.h"
#include "kestro_cpp/extra_imgs_workers.h"
#include "kestro_cpp/number_conversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kestro {

namespace extra_imgs_local {

// Limits of a clip's layout: the bytes may come from a peer, so the size it
// asks for is bounded before anything is allocated.
constexpr int64_t MAX_SIDE = 16384;
constexpr int64_t MAX_FRAMES = 100000;
constexpr int64_t MAX_CLIP_BYTES = int64_t(4) << 30;

std::string format_message(const char *p_format, std::initializer_list<int32_t> p_values) {
	std::string text;
	const int32_t *value = p_values.begin();
	for (const char *c = p_format; *c != '\0'; c++) {
		if (c[0] == '%' && c[1] == 'd' && value != p_values.end()) {
			text += std::to_string(*value++);
			c++;
		} else {
			text += *c;
		}
	}
	return text;
}

} // namespace extra_imgs_local

ExtraImgs::~ExtraImgs() {
	// An import waiting for its set-up goes on without it (and finds no layout
	// to decode into); no signal is emitted on an object being destroyed.
	if (setup_pending.exchange(false)) {
		engine::semaphore_post(semaphore);
	}
	if (engine::thread_is_started(thread)) {
		engine::thread_wait_to_finish(thread);
	}
}

void ExtraImgs::emit_message(const std::string &p_text) {
	const ZvStr text = ZvStr::from_utf8(p_text);
	engine::emit_signal(get_owner(), "msg_notified", {ZvVariant::from(ZV_TYPE_STRING, text.ptr())});
}

bool ExtraImgs::layout_is_acceptable(int64_t p_width, int64_t p_height, int64_t p_channels, int64_t p_frames) const {
	using namespace extra_imgs_local;
	if (p_width < 1 || p_height < 1 || p_width > MAX_SIDE || p_height > MAX_SIDE || p_frames < 1 ||
		p_frames > MAX_FRAMES || (p_channels != 1 && p_channels != 3)) {
		return false;
	}
	return p_width * p_height * p_channels * p_frames <= MAX_CLIP_BYTES;
}

void ExtraImgs::run_pending_setup() {
	if (setup_pending.exchange(false)) {
		setup_buffers(pending_layout[0], pending_layout[1], 3, pending_layout[2]);
		engine::semaphore_post(semaphore);
	}
}

void ExtraImgs::join_worker() {
	// An import waiting for its set-up on this thread would never end otherwise.
	run_pending_setup();
	if (engine::thread_is_started(thread)) {
		engine::thread_wait_to_finish(thread);
	}
}

void ExtraImgs::setup_buffers(int32_t p_width, int32_t p_height, int32_t p_channels, int32_t p_frames) {
	if (p_width == width && p_height == height && p_channels == nr_channels && p_frames == nr_frames) {
		return;
	}
	if (!layout_is_acceptable(p_width, p_height, p_channels, p_frames)) {
		emit_message(extra_imgs_local::format_message("setup refused %d c %d x %d %dframes",
													  {p_channels, p_width, p_height, p_frames}));
		width = height = nr_channels = nr_frames = frame_bytes = 0;
		frames_received = frame_offset = 0;
		return;
	}
	emit_message(extra_imgs_local::format_message(
			"setup %d c %d x %d %dframes to %d c %d x %d %dframes",
			{nr_channels, width, height, nr_frames, p_channels, p_width, p_height, p_frames}));
	const int32_t bytes = p_width * p_height * p_channels;
	width = p_width;
	height = p_height;
	nr_channels = p_channels;
	nr_frames = p_frames;
	frame_bytes = bytes;
	total_sec = double(p_frames) / double(fps);
	inter_frame_pct = 1.0 / double(p_frames);
	while (frame_slots.size() < size_t(p_frames)) {
		frame_slots.push_back(std::make_unique<ZvBytes>());
	}
	for (std::unique_ptr<ZvBytes> &slot : frame_slots) {
		slot->resize(bytes);
	}
	emit_message(extra_imgs_local::format_message("setup done %d c %d x %d %dframes",
												  {p_channels, p_width, p_height, p_frames}));
}

void ExtraImgs::start_record(int32_t p_width, int32_t p_height, int32_t p_nr_channels, int32_t p_nr_frames,
							 int32_t p_idx_impact, ZvStr p_file_path, float p_speed) {
	join_worker();
	speed = p_speed;
	engine::emit_signal(get_owner(), "recv_started", {});
	clip++;
	replay_ready = false;
	file_path = p_file_path;
	frames_received = 0;
	frame_offset = 0;
	impact_pct = double(p_idx_impact) / double(p_nr_frames);
	setup_buffers(p_width, p_height, p_nr_channels, p_nr_frames);
}

int32_t ExtraImgs::push_data(ZvBytes p_data) {
	const int64_t size = p_data.size();
	const uint8_t *bytes = p_data.read();
	int64_t consumed = 0;
	while (consumed < size) {
		if (frames_received >= nr_frames) {
			return int32_t(size - consumed);
		}
		const int64_t count = std::min<int64_t>(size - consumed, frame_bytes - frame_offset);
		std::memcpy(frame_slots[size_t(frames_received)]->data() + frame_offset, bytes + consumed, size_t(count));
		consumed += count;
		frame_offset += int32_t(count);
		if (frame_offset == frame_bytes) {
			frames_received++;
			frame_offset = 0;
			if (frames_received == nr_frames) {
				if (file_path.utf8().empty() || !(speed > 0.0f)) {
					queue_finish_reception();
				} else {
					start_worker(&ExtraImgsWorkers::save, PRIORITY_NORMAL);
				}
				return int32_t(size - consumed);
			}
		}
	}
	return int32_t(int64_t(frame_offset) - int64_t(nr_frames - frames_received) * frame_bytes);
}

void ExtraImgs::start_worker(void (*p_routine)(ExtraImgs &), int64_t p_priority) {
	ExtraImgs *self = this;
	worker_busy.store(true);
	engine::thread_start(
			thread, engine::make_callable(engine::instance_id(get_owner()), [self, p_routine] { p_routine(*self); }),
			p_priority);
}

void ExtraImgs::queue_finish_reception() {
	ExtraImgs *self = this;
	const uint32_t finished_clip = clip;
	engine::call_deferred(engine::make_callable(engine::instance_id(get_owner()), [self, finished_clip] {
		if (self->clip == finished_clip) {
			self->finish_reception();
		}
	}));
}

ZvRef ExtraImgs::slot_image(int32_t p_slot) const {
	return engine::image_from_bytes(int64_t(nr_channels) * width, height, *frame_slots[size_t(p_slot)]);
}

void ExtraImgs::finish_reception() {
	if (nr_frames < 1) {
		return;
	}
	const ZvRef image = slot_image(0);
	if (engine::texture_width(replay_texture) != int64_t(nr_channels) * width ||
		engine::texture_height(replay_texture) != height) {
		replay_texture = engine::texture_from_image(image);
	} else {
		// The texture kept from the previous clip shows this clip's first frame.
		engine::texture_update(replay_texture, image);
	}
	replay_index = 0;
	cur_file_path = file_path;
	replay_ready = true;
	engine::emit_signal(get_owner(), "recv_done", {ZvVariant::from_int(0)});
}

bool ExtraImgs::update_replay_progress(double p_progress) {
	if (worker_busy.load() || !replay_ready) {
		return false;
	}
	const int64_t index = truncate_to_int64(double(nr_frames - 1) * p_progress);
	if (index == replay_index) {
		return true;
	}
	if (index < 0 || index >= nr_frames) {
		emit_message("out of range in update_replay_progress");
		return false;
	}
	replay_index = int32_t(index);
	engine::texture_update(replay_texture, slot_image(replay_index));
	return true;
}

void ExtraImgs::bind_members() {
	const char *name = "ExtraImgs";
	add_signal(name, "recv_started", {});
	add_signal(name, "recv_done", {{"rst", ZV_TYPE_INT}});
	add_signal(name, "msg_notified", {{"msg", ZV_TYPE_STRING}});
	add_method(name, describe_method<&ExtraImgs::get_name>("get_name", {}));
	add_method(name, describe_method<&ExtraImgs::set_name>("set_name", {"p_name"}));
	add_property(name, "name", ZV_TYPE_STRING, "set_name", "get_name");
	add_method(name, describe_method<&ExtraImgs::set_fps>("set_fps", {"fps"}));
	add_method(name, describe_method<&ExtraImgs::get_w_h_c>("get_w_h_c", {}));
	add_method(name, describe_method<&ExtraImgs::get_impact_pct>("get_impact_pct", {}));
	add_method(name, describe_method<&ExtraImgs::get_total_sec>("get_total_sec", {}));
	add_method(name, describe_method<&ExtraImgs::get_inter_frame_pct>("get_inter_frame_pct", {}));
	add_method(name, describe_method<&ExtraImgs::get_replay_texture>("get_replay_texture", {}));
	add_method(name, describe_method<&ExtraImgs::get_cur_file_path>("get_cur_file_path", {}));
	add_method(name,
			   describe_method<&ExtraImgs::start_record>("start_record", {"width", "height", "nr_channels", "nr_frames",
																		  "idx_impact", "file_path", "speed"}));
	add_method(name, describe_method<&ExtraImgs::start_import>("start_import", {"file_path"}));
	add_method(name, describe_method<&ExtraImgs::push_data>("push_data", {"data"}));
	add_method(name, describe_method<&ExtraImgs::update_replay_progress>("update_replay_progress", {"progress"}));
}

} // namespace kestro
