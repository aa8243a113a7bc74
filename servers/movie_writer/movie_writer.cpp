#include "servers/movie_writer/movie_writer.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/string/ustring.h"

MovieWriter *MovieWriter::writers[MovieWriter::MAX_WRITERS] = {};
uint32_t MovieWriter::writer_count = 0;

void MovieWriter::add_writer(MovieWriter *p_writer) {
	ERR_FAIL_COND(writer_count == MAX_WRITERS);
	writers[writer_count++] = p_writer;
}

MovieWriter *MovieWriter::writer_for_path(const String &p_path) {
	for (int i = int(writer_count) - 1; i >= 0; i--) {
		if (writers[i]->handles_file(p_path)) {
			return writers[i];
		}
	}
	return nullptr;
}

uint32_t MovieWriter::channels_of(AudioServer::SpeakerMode p_mode) {
	switch (p_mode) {
		case AudioServer::SPEAKER_SURROUND_31:
			return 4;
		case AudioServer::SPEAKER_SURROUND_51:
			return 6;
		case AudioServer::SPEAKER_SURROUND_71:
			return 8;
		default:
			return 2;
	}
}

void MovieWriter::begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path) {
	frame_size = p_movie_size;
	mix_rate = get_audio_mix_rate();
	fps = p_fps;
	if (fps && mix_rate % fps != 0) {
		WARN_PRINT(String("MovieWriter's audio mix rate (") + itos(mix_rate) +
				   ") can not be divided by the recording FPS (" + itos(fps) +
				   "). Audio may go out of sync over time.");
	}
	channel_count = channels_of(get_audio_speaker_mode());
	audio_block.resize(fps ? uint32_t(uint64_t(channel_count) * mix_rate / fps) : 0);
	write_begin(frame_size, fps, p_base_path);
}

MovieWriter::~MovieWriter() {
	for (uint32_t i = 0; i < writer_count; i++) {
		if (writers[i] == this) {
			for (uint32_t j = i + 1; j < writer_count; j++) {
				writers[j - 1] = writers[j];
			}
			writer_count--;
			break;
		}
	}
}

void MovieWriter::_bind_methods() {
	define_project_settings();
}

void MovieWriter::define_project_settings() {
	if (!ProjectSettings::get_singleton()) {
		return;
	}
	_GLOBAL_DEF(
			PropertyInfo(Variant::INT, "editor/movie_writer/mix_rate", PROPERTY_HINT_RANGE, "8000,192000,1,suffix:Hz"),
			48000);
	_GLOBAL_DEF(
			PropertyInfo(Variant::INT, "editor/movie_writer/speaker_mode", PROPERTY_HINT_ENUM, "Stereo,3.1,5.1,7.1"),
			0);
	_GLOBAL_DEF(PropertyInfo(Variant::FLOAT, "editor/movie_writer/video_quality", PROPERTY_HINT_RANGE, "0.0,1.0,0.01"),
				0.75);
	_GLOBAL_DEF(PropertyInfo(Variant::INT, "editor/movie_writer/audio_bit_depth", PROPERTY_HINT_ENUM, "16:16,32:32"),
				16);
}
