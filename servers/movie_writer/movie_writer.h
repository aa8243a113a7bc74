#pragma once

// MovieWriter: the base of the writers that record the engine's frames and
// mixed audio into a movie. A fixed registry of up to MAX_WRITERS writers
// (not owned) picks the writer for an output path. One recording runs per
// process: `begin` hands the writer's audio format to the dummy audio driver
// and starts the writer, `capture_frame` records the main viewport's image and
// exactly mix_rate / fps audio frames once per main-loop iteration, and
// `finish` ends the writer and prints the statistics. Writers encode through
// the seven hooks: a native subclass overrides them, a script or a native
// extension through their names with a leading underscore. Main thread only.

#include "core/math/rect2i.h"
#include "core/math/vector2i.h"
#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "servers/audio_server.h"

class Image;
struct ScriptVirtualNoResult;
template <typename T>
class List;
template <typename T>
class Ref;

class MovieWriter : public Object {
	ZVCLASS(MovieWriter, Object);

	static constexpr int MAX_WRITERS = 8;
	static MovieWriter *writers[MAX_WRITERS];
	static uint32_t writer_count;

	uint32_t fps = 0;
	uint32_t mix_rate = 0;
	uint32_t channel_count = 0;
	Vector2i frame_size;
	// Accumulated over the recording: render times in milliseconds, time spent
	// in write_frame and write_end in microseconds.
	float cpu_render_ms = 0.0f;
	float gpu_render_ms = 0.0f;
	uint64_t encode_usec = 0;
	String project_name;
	// One frame's interleaved audio: channel_count * mix_rate / fps samples.
	LocalVector<int32_t> audio_block;

	void warn_when_disk_is_low(const String &p_base_path) const;
	// The main viewport's image, cropped and resized to frame_size, or null.
	Ref<Image> grab_viewport_image();
	// Crops and resizes to frame_size; an HDR image also becomes 8-bit sRGB.
	void fit_to_frame(const Ref<Image> &p_image, bool p_hdr) const;
	void print_statistics() const;

	enum VirtualSlot {
		SLOT_get_audio_mix_rate,
		SLOT_get_audio_speaker_mode,
		SLOT_write_begin,
		SLOT_write_frame,
		SLOT_write_end,
		SLOT_handles_file,
		SLOT_get_supported_extensions,
		SLOT_COUNT,
	};
	mutable void *virtual_slots[SLOT_COUNT] = {};

protected:
	static void _bind_methods();

public:
	// The hook dispatches (a script attached to the writer, else its native
	// extension): true when one answered. Without either, each hook reports
	// once per process that it must be overridden and answers its default.
	bool _zvvirtual__get_audio_mix_rate_call(int *r_ret) const;
	bool _zvvirtual__get_audio_speaker_mode_call(int *r_ret) const;
	bool _zvvirtual__write_begin_call(Error *r_ret, const Vector2i &p_movie_size, int p_fps,
									  const String &p_base_path) const;
	bool _zvvirtual__write_frame_call(Error *r_ret, const Ref<Image> &p_image, const void *p_audio_frame_block) const;
	bool _zvvirtual__write_end_call(ScriptVirtualNoResult *r_ret) const;
	bool _zvvirtual__handles_file_call(bool *r_ret, const String &p_path) const;
	bool _zvvirtual__get_supported_extensions_call(PackedStringArray *r_ret) const;

	virtual uint32_t get_audio_mix_rate() const;
	virtual AudioServer::SpeakerMode get_audio_speaker_mode() const;
	virtual Error write_begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path);
	// p_audio_frame_block holds the frame's samples, channels interleaved.
	virtual Error write_frame(const Ref<Image> &p_image, const int32_t *p_audio_frame_block);
	virtual void write_end();
	virtual bool handles_file(const String &p_path) const;
	virtual void get_supported_extensions(List<String> *r_extensions) const;

	// Appends to the registry; a full registry refuses the writer with a report.
	static void add_writer(MovieWriter *p_writer);
	// The most recently added writer that handles the path, or null.
	static MovieWriter *writer_for_path(const String &p_path);

	// Takes the audio format from the writer, gives it to the dummy audio
	// driver, sizes the audio block and starts the writer.
	void begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path);
	// Records one frame: the main viewport's image (a black frame when the
	// renderer has none) and mix_rate / fps audio frames.
	void capture_frame();
	// Ends the writer and prints the recording statistics.
	void finish();

	uint32_t get_channel_count() const { return channel_count; }
	uint32_t get_audio_block_size() const { return audio_block.size(); }

	// Defines the movie settings with their defaults where absent (once the settings exist).
	static void define_project_settings();
	// Channels of a speaker mode: 2, 4, 6 or 8.
	static uint32_t channels_of(AudioServer::SpeakerMode p_mode);
	// "HH:MM:SS:FF" of a frame count at p_fps; hours grow past two digits.
	static String movie_time_code(uint64_t p_frames, uint32_t p_fps);
	// The part of an image of p_image_size that keeps the aspect of
	// p_frame_size, centred; the whole image when the aspects match.
	static Rect2i crop_rect_for(const Vector2i &p_image_size, const Vector2i &p_frame_size);

	// A writer leaves the registry when it is destroyed, so the registry never holds a freed writer.
	~MovieWriter() override;
};
