#include "modules/jpg/movie_writer_mjpeg.h"

#include "core/config/project_settings.h"
#include "core/error/error_macros.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"

namespace movie_writer_mjpeg_local {

constexpr uint32_t AVIF_HASINDEX = 0x10;
constexpr uint32_t AVIIF_KEYFRAME = 0x10;
constexpr uint32_t HEADER_LIST_SIZE = 300;
constexpr uint32_t VIDEO_STREAM_LIST_SIZE = 132;
constexpr uint32_t AUDIO_STREAM_LIST_SIZE = 84;

} // namespace movie_writer_mjpeg_local

void MovieWriterMJPEG::store_fourcc(const char *p_code) {
	f->store_buffer(reinterpret_cast<const uint8_t *>(p_code), 4);
}

void MovieWriterMJPEG::store_header(const Vector2i &p_movie_size, uint32_t p_channels, uint32_t p_block_align) {
	using namespace movie_writer_mjpeg_local;
	const uint32_t width = uint32_t(p_movie_size.x), height = uint32_t(p_movie_size.y);
	store_fourcc("RIFF");
	f->store_32(0); // patched: file length - 8
	store_fourcc("AVI ");
	store_fourcc("LIST");
	f->store_32(HEADER_LIST_SIZE);
	store_fourcc("hdrl");
	store_fourcc("avih");
	f->store_32(56);
	f->store_32(1000000 / fps);
	f->store_32(7000); // maximum bytes per second
	f->store_32(0);	   // padding granularity
	f->store_32(AVIF_HASINDEX);
	avih_frames_pos = f->get_position();
	f->store_32(0); // patched: frame count
	f->store_32(0); // initial frames
	f->store_32(2); // streams
	f->store_32(0); // suggested buffer size
	f->store_32(width);
	f->store_32(height);
	for (int i = 0; i < 4; i++) {
		f->store_32(0);
	}

	store_fourcc("LIST");
	f->store_32(VIDEO_STREAM_LIST_SIZE);
	store_fourcc("strl");
	store_fourcc("strh");
	f->store_32(48);
	store_fourcc("vids");
	store_fourcc("MJPG");
	f->store_32(0);	  // flags
	f->store_16(0);	  // priority
	f->store_16(0);	  // language
	f->store_32(0);	  // initial frames
	f->store_32(1);	  // scale
	f->store_32(fps); // rate
	f->store_32(0);	  // start
	video_length_pos = f->get_position();
	f->store_32(0); // patched: frame count
	f->store_32(0); // suggested buffer size
	f->store_32(0); // quality
	f->store_32(0); // sample size
	store_fourcc("strf");
	f->store_32(40);
	f->store_32(40);
	f->store_32(width);
	f->store_32(height);
	f->store_16(1);	 // planes
	f->store_16(24); // bits per pixel
	store_fourcc("MJPG");
	f->store_32(((width * 3 + 3) & ~3u) * height);
	for (int i = 0; i < 4; i++) {
		f->store_32(0);
	}
	store_fourcc("LIST");
	f->store_32(16);
	store_fourcc("odml");
	store_fourcc("dmlh");
	f->store_32(4);
	dmlh_frames_pos = f->get_position();
	f->store_32(0); // patched: frame count

	store_fourcc("LIST");
	f->store_32(AUDIO_STREAM_LIST_SIZE);
	store_fourcc("strl");
	store_fourcc("strh");
	f->store_32(48);
	store_fourcc("auds");
	f->store_32(0);						   // handler
	f->store_32(0);						   // flags
	f->store_16(0);						   // priority
	f->store_16(0);						   // language
	f->store_32(0);						   // initial frames
	f->store_32(p_block_align);			   // scale
	f->store_32(p_block_align * mix_rate); // rate
	f->store_32(0);						   // start
	audio_length_pos = f->get_position();
	f->store_32(0);				// patched: audio frames
	f->store_32(0x3000);		// suggested buffer size
	f->store_32(0xFFFFFFFF);	// quality
	f->store_32(p_block_align); // sample size
	store_fourcc("strf");
	f->store_32(16);
	f->store_16(1); // PCM
	f->store_16(uint16_t(p_channels));
	f->store_32(mix_rate);
	f->store_32(p_block_align * mix_rate);
	f->store_16(uint16_t(p_block_align));
	f->store_16(uint16_t(audio_bit_depth));

	store_fourcc("LIST");
	movi_size_pos = f->get_position();
	f->store_32(0); // patched: movi list size
	store_fourcc("movi");
}

Error MovieWriterMJPEG::write_begin(const Vector2i &p_movie_size, uint32_t p_fps, const String &p_base_path) {
	ERR_FAIL_COND_V(p_fps == 0, ERR_INVALID_PARAMETER);
	base_path = p_base_path.get_basename();
	if (!base_path.is_absolute_path()) {
		base_path = "res://" + base_path;
	}
	base_path += ".avi";
	f = FileAccess::open(base_path, FileAccess::WRITE_READ);
	fps = p_fps;
	ERR_FAIL_COND_V(f.is_null(), ERR_CANT_OPEN);
	const uint32_t channels = MovieWriter::channels_of(speaker_mode);
	const uint32_t block_align = channels * (audio_bit_depth / 8);
	audio_block_size = (mix_rate / fps) * block_align;
	frame_count = 0;
	jpg_frame_sizes.clear();
	store_header(p_movie_size, channels, block_align);
	return OK;
}

void MovieWriterMJPEG::store_audio(const int32_t *p_audio_frame_block) {
	if (audio_bit_depth == 16) {
		// The upper half of each 32-bit sample.
		Vector<uint8_t> samples;
		samples.resize(audio_block_size);
		uint8_t *w = samples.ptrw();
		for (uint32_t i = 0; i < audio_block_size / 2; i++) {
			const uint16_t sample = uint16_t(uint32_t(p_audio_frame_block[i]) >> 16);
			w[i * 2] = uint8_t(sample);
			w[i * 2 + 1] = uint8_t(sample >> 8);
		}
		f->store_buffer(samples.ptr(), audio_block_size);
	} else {
		f->store_buffer(reinterpret_cast<const uint8_t *>(p_audio_frame_block), audio_block_size);
	}
}

Error MovieWriterMJPEG::write_frame(const Ref<Image> &p_image, const int32_t *p_audio_frame_block) {
	ERR_FAIL_COND_V(f.is_null(), ERR_UNCONFIGURED);
	// A frame that cannot be encoded becomes an empty video chunk; recording goes on.
	const Vector<uint8_t> jpg = p_image.is_valid() ? p_image->save_jpg_to_buffer(quality) : Vector<uint8_t>();
	uint32_t size = uint32_t(jpg.size());
	store_fourcc("00db");
	f->store_32(size);
	f->store_buffer(jpg.ptr(), size);
	if (size & 1) {
		f->store_8(0);
		size++;
	}
	jpg_frame_sizes.push_back(size);
	store_fourcc("01wb");
	f->store_32(audio_block_size);
	store_audio(p_audio_frame_block);
	frame_count++;
	return OK;
}

void MovieWriterMJPEG::write_end() {
	using namespace movie_writer_mjpeg_local;
	if (f.is_null()) {
		return;
	}
	store_fourcc("idx1");
	f->store_32(frame_count * 32);
	uint32_t offset = 4;
	uint64_t movi_size = 4;
	for (uint32_t i = 0; i < frame_count; i++) {
		const uint32_t jpg_size = jpg_frame_sizes[i];
		store_fourcc("00db");
		f->store_32(AVIIF_KEYFRAME);
		f->store_32(offset);
		f->store_32(jpg_size);
		store_fourcc("01wb");
		f->store_32(AVIIF_KEYFRAME);
		f->store_32(offset + jpg_size + 8);
		f->store_32(audio_block_size);
		offset += jpg_size + audio_block_size + 16;
		movi_size += uint64_t(jpg_size) + audio_block_size + 16;
	}
	const uint64_t length = f->get_position();
	f->seek(4);
	f->store_32(uint32_t(length - 8));
	for (const uint64_t position : {avih_frames_pos, video_length_pos, dmlh_frames_pos}) {
		f->seek(position);
		f->store_32(frame_count);
	}
	f->seek(audio_length_pos);
	f->store_32(uint32_t(uint64_t(frame_count) * mix_rate / fps));
	f->seek(movi_size_pos);
	f->store_32(uint32_t(movi_size));
	f.unref();
}

bool MovieWriterMJPEG::handles_file(const String &p_path) const {
	return p_path.get_extension().to_lower() == "avi";
}

void MovieWriterMJPEG::get_supported_extensions(List<String> *r_extensions) const {
	r_extensions->push_back("avi");
}

MovieWriterMJPEG::MovieWriterMJPEG() {
	MovieWriter::define_project_settings();
	if (!ProjectSettings::get_singleton()) {
		return;
	}
	mix_rate = uint32_t(int64_t(GLOBAL_GET("editor/movie_writer/mix_rate")));
	// Values outside the settings' lists fall back to stereo and 16 bits.
	const int64_t mode = int64_t(GLOBAL_GET("editor/movie_writer/speaker_mode"));
	speaker_mode = mode >= AudioServer::SPEAKER_MODE_STEREO && mode <= AudioServer::SPEAKER_SURROUND_71
						   ? AudioServer::SpeakerMode(mode)
						   : AudioServer::SPEAKER_MODE_STEREO;
	quality = float(double(GLOBAL_GET("editor/movie_writer/video_quality")));
	audio_bit_depth = int64_t(GLOBAL_GET("editor/movie_writer/audio_bit_depth")) == 32 ? 32 : 16;
}
