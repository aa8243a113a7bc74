#include "servers/movie_writer/movie_writer.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/dir_access.h"
#include "core/io/image.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_virtual_dispatch.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "servers/display_server.h"
#include "servers/rendering_server.h"

namespace movie_writer_local {

// Below this much free space the recording is likely to fail part-way.
constexpr uint64_t LOW_DISK_SPACE = uint64_t(10) * 1024 * 1024 * 1024;

uint64_t ticks_usec() {
	return OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
}

String two_digits(uint64_t p_value) {
	return itos(int64_t(p_value)).pad_zeros(2);
}

struct AudioBlockType {
	static constexpr const char *NAME = "const int32_t";
};

} // namespace movie_writer_local

using MovieWriterAudioBlock = ScriptVirtualPointer<movie_writer_local::AudioBlockType>;

template <>
struct ScriptVirtualValue<Vector2i> : ScriptVirtualCopiedValue<Vector2i, Variant::VECTOR2I> {};

// A frame image: an object to a script, the object's address to a library.
template <>
struct ScriptVirtualValue<Ref<Image>> {
	using Param = const Ref<Image> &;
	using Slot = Object *;
	static PropertyInfo info() { return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Image"); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
	static Slot to_slot(Param p_value) { return p_value.ptr(); }
};

SVX_DEFINE_CALL(MovieWriter, get_audio_mix_rate, C, REQ, int, 48000)
SVX_DEFINE_CALL(MovieWriter, get_audio_speaker_mode, C, REQ, int, 0)
SVX_DEFINE_CALL(MovieWriter, write_begin, NC, REQ, Error, ERR_UNCONFIGURED, Vector2i, int, String)
SVX_DEFINE_CALL(MovieWriter, write_frame, NC, REQ, Error, ERR_UNCONFIGURED, Ref<Image>, MovieWriterAudioBlock)
SVX_DEFINE_CALL(MovieWriter, write_end, NC, REQ, void, )
SVX_DEFINE_CALL(MovieWriter, handles_file, C, REQ, bool, false, String)
SVX_DEFINE_CALL(MovieWriter, get_supported_extensions, C, REQ, PackedStringArray, {})

uint32_t MovieWriter::get_audio_mix_rate() const {
	int rate = 48000;
	_zvvirtual__get_audio_mix_rate_call(&rate);
	// A rate below 1 would size the audio block from a wrapped number: record at the default instead.
	return rate > 0 ? uint32_t(rate) : 48000u;
}

AudioServer::SpeakerMode MovieWriter::get_audio_speaker_mode() const {
	int mode = AudioServer::SPEAKER_MODE_STEREO;
	_zvvirtual__get_audio_speaker_mode_call(&mode);
	// A mode outside the enumeration records stereo.
	return mode >= AudioServer::SPEAKER_MODE_STEREO && mode <= AudioServer::SPEAKER_SURROUND_71
				   ? AudioServer::SpeakerMode(mode)
				   : AudioServer::SPEAKER_MODE_STEREO;
}

Error MovieWriter::write_begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path) {
	Error result = ERR_UNCONFIGURED;
	_zvvirtual__write_begin_call(&result, p_movie_size, int(p_fps), p_base_path);
	return result;
}

Error MovieWriter::write_frame(const Ref<Image> &p_image, const int32_t *p_audio_frame_block) {
	Error result = ERR_UNCONFIGURED;
	_zvvirtual__write_frame_call(&result, p_image, p_audio_frame_block);
	return result;
}

void MovieWriter::write_end() {
	_zvvirtual__write_end_call(nullptr);
}

bool MovieWriter::handles_file(const String &p_path) const {
	bool result = false;
	_zvvirtual__handles_file_call(&result, p_path);
	return result;
}

void MovieWriter::get_supported_extensions(List<String> *r_extensions) const {
	PackedStringArray extensions;
	if (_zvvirtual__get_supported_extensions_call(&extensions)) {
		for (const String &extension : extensions) {
			r_extensions->push_back(extension);
		}
	}
}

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

String MovieWriter::movie_time_code(uint64_t p_frames, uint32_t p_fps) {
	using namespace movie_writer_local;
	const uint64_t fps = MAX(p_fps, 1u);
	const uint64_t seconds = p_frames / fps;
	return vformat("%s:%s:%s:%s", two_digits(seconds / 3600), two_digits((seconds % 3600) / 60),
				   two_digits(seconds % 60), two_digits(p_frames % fps));
}

Rect2i MovieWriter::crop_rect_for(const Vector2i &p_image_size, const Vector2i &p_frame_size) {
	Rect2i rect(Vector2i(), p_image_size);
	const float image_aspect = float(p_image_size.x) / float(p_image_size.y);
	const float movie_aspect = float(p_frame_size.x) / float(p_frame_size.y);
	if (image_aspect > movie_aspect) {
		rect.size.x = double_to_int32(float(p_image_size.y) * movie_aspect);
		rect.position.x = (p_image_size.x - rect.size.x) / 2;
	} else if (movie_aspect > image_aspect) {
		rect.size.y = double_to_int32(float(p_image_size.x) / movie_aspect);
		rect.position.y = (p_image_size.y - rect.size.y) / 2;
	}
	return rect;
}

void MovieWriter::warn_when_disk_is_low(const String &p_base_path) const {
	String directory = p_base_path.get_base_dir();
	if (directory.is_relative_path()) {
		directory = "res://" + directory;
	}
	Ref<DirAccess> access = DirAccess::open(directory);
	if (access.is_null()) {
		return;
	}
	const uint64_t space_left = access->get_space_left();
	if (space_left < movie_writer_local::LOW_DISK_SPACE) {
		WARN_PRINT(vformat("Current available space on disk is low (%s). MovieWriter will fail during movie "
						   "recording if the disk runs out of available space.",
						   String::humanize_size(space_left)));
	}
}

void MovieWriter::begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	const String name_setting = "application/config/name";
	project_name = settings && settings->has_setting(name_setting) ? String(GLOBAL_GET(name_setting)) : String();
	frame_size = p_movie_size;
	print_line(vformat(String::from_utf8("Movie Maker mode enabled, recording movie in %s\u00d7%s @ %d FPS..."),
					   p_movie_size.x, p_movie_size.y, p_fps));
	warn_when_disk_is_low(p_base_path);
	cpu_render_ms = 0.0f;
	gpu_render_ms = 0.0f;
	encode_usec = 0;

	mix_rate = get_audio_mix_rate();
	AudioDriverDummy *audio = AudioDriverDummy::get_dummy_singleton();
	audio->set_mix_rate(int(mix_rate));
	audio->set_speaker_mode(get_audio_speaker_mode());
	fps = p_fps;
	if (fps && mix_rate % fps != 0) {
		WARN_PRINT(String("MovieWriter's audio mix rate (") + itos(mix_rate) +
				   ") can not be divided by the recording FPS (" + itos(fps) +
				   "). Audio may go out of sync over time.");
	}
	channel_count = channels_of(audio->get_speaker_mode());
	audio_block.resize(fps ? uint32_t(uint64_t(channel_count) * mix_rate / fps) : 0);
	// Silence until the first mix, so a refused mix never hands stale memory to the writer.
	for (int32_t &sample : audio_block) {
		sample = 0;
	}
	write_begin(frame_size, fps, p_base_path);
}

Ref<Image> MovieWriter::grab_viewport_image() {
	RenderingServer *rendering = RenderingServer::get_singleton();
	const RID viewport = rendering ? rendering->viewport_for_screen(DisplayServer::MAIN_WINDOW_ID) : RID();
	if (!viewport.is_valid()) {
		return Ref<Image>();
	}
	const RID texture = rendering->viewport_get_texture(viewport);
	Ref<Image> image = texture.is_valid() ? rendering->texture_2d_get(texture) : Ref<Image>();
	if (image.is_valid() && !image->is_empty()) {
		fit_to_frame(image, rendering->viewport_is_using_hdr_2d(viewport));
	} else {
		image = Ref<Image>();
	}
	rendering->viewport_set_measure_render_time(viewport, true);
	cpu_render_ms = float(double(cpu_render_ms) + rendering->viewport_get_measured_render_time_cpu(viewport) +
						  rendering->get_frame_setup_time_cpu());
	gpu_render_ms = float(double(gpu_render_ms) + rendering->viewport_get_measured_render_time_gpu(viewport));
	return image;
}

void MovieWriter::fit_to_frame(const Ref<Image> &p_image, bool p_hdr) const {
	if (p_image->get_size() != frame_size && frame_size.x > 0 && frame_size.y > 0) {
		const Rect2i crop = crop_rect_for(p_image->get_size(), frame_size);
		if (crop.size != p_image->get_size()) {
			p_image->crop_from_point(crop.position.x, crop.position.y, crop.size.x, crop.size.y);
		}
		p_image->resize(frame_size.x, frame_size.y, Image::INTERPOLATE_BILINEAR);
	}
	if (p_hdr) {
		p_image->convert(Image::FORMAT_RGBA8);
		p_image->linear_to_srgb();
	}
}

void MovieWriter::capture_frame() {
	using namespace movie_writer_local;
	const uint64_t frames = Engine::get_singleton()->get_frames_drawn();
	DisplayServer *display = DisplayServer::get_singleton();
	if (display) {
		display->window_set_title(
				vformat("MovieWriter: Frame %d (time: %s) - %s", frames, movie_time_code(frames, fps), project_name),
				DisplayServer::MAIN_WINDOW_ID);
	}
	Ref<Image> image = grab_viewport_image();
	if (image.is_null()) {
		// Without a viewport image the frame is black, so the video keeps its timing.
		image = Image::create_empty(frame_size.x, frame_size.y, false, Image::FORMAT_RGBA8);
	}
	if (fps) {
		AudioDriverDummy::get_dummy_singleton()->mix_audio(int(mix_rate / fps), audio_block.ptr());
	}
	const uint64_t begin_usec = ticks_usec();
	write_frame(image, audio_block.ptr());
	encode_usec += ticks_usec() - begin_usec;
}

void MovieWriter::finish() {
	using namespace movie_writer_local;
	const uint64_t begin_usec = ticks_usec();
	write_end();
	encode_usec += ticks_usec() - begin_usec;
	print_statistics();
}

void MovieWriter::print_statistics() const {
	using namespace movie_writer_local;
	const String rule = String("-").repeat(80);
	print_line(rule);
	String movie_path = Engine::get_singleton()->get_write_movie_path();
	if (movie_path.is_relative_path() && ProjectSettings::get_singleton()) {
		movie_path = ProjectSettings::get_singleton()->globalize_path("res://").path_join(movie_path);
	}
	print_line(vformat("Done recording movie at path: %s", movie_path));

	const uint64_t frames = Engine::get_singleton()->get_frames_drawn();
	const uint64_t movie_seconds = frames / MAX(fps, 1u);
	const uint64_t recorded = ticks_usec() / 1000000;
	const String recording_time = vformat("%s:%s:%s", two_digits(recorded / 3600), two_digits((recorded % 3600) / 60),
										  two_digits(recorded % 60));
	const float speed = float(MAX(movie_seconds, uint64_t(1))) / float(MAX(recorded, uint64_t(1))) * 100.0f;
	print_line(vformat("%d frames at %d FPS (movie length: %s), recorded in %s (%d%% of real-time speed).", frames, fps,
					   movie_time_code(frames, fps), recording_time, double_to_int64(speed)));
	// An empty recording averages over one frame rather than printing "nan".
	const float frame_count = float(MAX(frames, uint64_t(1)));
	print_line(vformat("CPU render time: %.2f seconds (average: %.2f ms/frame)", cpu_render_ms / 1000.0f,
					   cpu_render_ms / frame_count));
	print_line(vformat("GPU render time: %.2f seconds (average: %.2f ms/frame)", gpu_render_ms / 1000.0f,
					   gpu_render_ms / frame_count));
	print_line(vformat("Encoding time: %.2f seconds (average: %.2f ms/frame)", float(encode_usec) / 1000000.0f,
					   float(encode_usec) / 1000.0f / frame_count));
	print_line(rule);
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
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "add_writer", &MovieWriter::add_writer);
	constexpr uint32_t QUERY = METHOD_FLAG_VIRTUAL | METHOD_FLAG_VIRTUAL_REQUIRED | METHOD_FLAG_CONST;
	constexpr uint32_t WRITE = METHOD_FLAG_VIRTUAL | METHOD_FLAG_VIRTUAL_REQUIRED;
	ClassDB::add_virtual_method(cls, script_virtual_method_info<int>("_get_audio_mix_rate", QUERY));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<int>("_get_audio_speaker_mode", QUERY));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<bool, String>("_handles_file", QUERY));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<Error, Vector2i, int, String>("_write_begin", WRITE));
	ClassDB::add_virtual_method(
			cls, script_virtual_method_info<Error, Ref<Image>, MovieWriterAudioBlock>("_write_frame", WRITE));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<void>("_write_end", WRITE));
	ClassDB::add_virtual_method(cls, script_virtual_method_info<PackedStringArray>("_get_supported_extensions", QUERY));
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
