#pragma once

// Records a movie as one AVI file: each frame a JPEG video chunk ("00db") and
// a PCM audio chunk ("01wb"), then an "idx1" index. The 332-byte header is
// written first with zeroed counts and patched by write_end. Every size field
// is 32-bit; write errors of the file are not detected.

#include "core/io/file_access.h"
#include "servers/movie_writer/movie_writer.h"

class MovieWriterMJPEG : public MovieWriter {
	ZVCLASS(MovieWriterMJPEG, MovieWriter);

	uint32_t mix_rate = 48000;
	AudioServer::SpeakerMode speaker_mode = AudioServer::SPEAKER_MODE_STEREO;
	uint32_t audio_bit_depth = 16;
	String base_path;
	uint32_t frame_count = 0;
	uint32_t fps = 0;
	float quality = 0.75f;
	uint32_t audio_block_size = 0;
	// Each frame's JPEG size rounded up to even.
	Vector<uint32_t> jpg_frame_sizes;
	uint64_t avih_frames_pos = 0;
	uint64_t video_length_pos = 0;
	uint64_t dmlh_frames_pos = 0;
	uint64_t audio_length_pos = 0;
	uint64_t movi_size_pos = 0;
	Ref<FileAccess> f;

	void store_fourcc(const char *p_code);
	void store_header(const Vector2i &p_movie_size, uint32_t p_channels, uint32_t p_block_align);
	void store_audio(const int32_t *p_audio_frame_block);

public:
	uint32_t get_audio_mix_rate() const override { return mix_rate; }
	AudioServer::SpeakerMode get_audio_speaker_mode() const override { return speaker_mode; }
	// The output is the base path with ".avi"; a relative path is taken under "res://".
	Error write_begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path) override;
	Error write_frame(const Ref<Image> &p_image, const int32_t *p_audio_frame_block) override;
	void write_end() override;
	// True when the path's extension, lower-cased, is "avi".
	bool handles_file(const String &p_path) const override;
	void get_supported_extensions(List<String> *r_extensions) const override;

	// Reads the movie settings once.
	MovieWriterMJPEG();
};
