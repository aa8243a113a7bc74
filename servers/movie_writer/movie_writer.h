#pragma once

// MovieWriter: the base of the writers that record the engine's frames and
// mixed audio into a movie. A fixed registry of up to MAX_WRITERS writers
// (not owned) picks the writer for an output path; `begin` prepares one
// recording and hands the writer its format. Subclasses encode through the
// seven hooks; the base answers each with its default. Used on the main thread.

#include "core/math/vector2i.h"
#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "servers/audio_server.h"

class Image;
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
	// One frame's interleaved audio: channel_count * mix_rate / fps samples.
	LocalVector<int32_t> audio_block;

protected:
	static void _bind_methods();

public:
	virtual uint32_t get_audio_mix_rate() const { return 48000; }
	virtual AudioServer::SpeakerMode get_audio_speaker_mode() const { return AudioServer::SPEAKER_MODE_STEREO; }
	virtual Error write_begin(const Vector2i &, uint32_t, const String &) { return ERR_UNCONFIGURED; }
	// p_audio_frame_block holds the frame's samples, channels interleaved.
	virtual Error write_frame(const Ref<Image> &, const int32_t *) { return ERR_UNCONFIGURED; }
	virtual void write_end() {}
	virtual bool handles_file(const String &) const { return false; }
	virtual void get_supported_extensions(List<String> *) const {}

	// Appends to the registry; a full registry refuses the writer with a report.
	static void add_writer(MovieWriter *p_writer);
	// The most recently added writer that handles the path, or null.
	static MovieWriter *writer_for_path(const String &p_path);

	// Takes the audio format from the writer, sizes the audio block and starts the writer.
	void begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path);
	uint32_t get_channel_count() const { return channel_count; }
	uint32_t get_audio_block_size() const { return audio_block.size(); }

	// Defines the movie settings with their defaults where absent (once the settings exist).
	static void define_project_settings();
	// Channels of a speaker mode: 2, 4, 6 or 8.
	static uint32_t channels_of(AudioServer::SpeakerMode p_mode);

	// A writer leaves the registry when it is destroyed, so the registry never holds a freed writer.
	~MovieWriter() override;
};
