#include "modules/jpg/movie_writer_mjpeg.h"

#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "modules/jpg/register_types.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_movie_writer_mjpeg_local {

using Bytes = std::vector<uint8_t>;

uint32_t u32_at(const Bytes &p_file, size_t p_offset) {
	uint32_t v = 0;
	memcpy(&v, p_file.data() + p_offset, 4);
	return v;
}

uint16_t u16_at(const Bytes &p_file, size_t p_offset) {
	uint16_t v = 0;
	memcpy(&v, p_file.data() + p_offset, 2);
	return v;
}

std::string fourcc_at(const Bytes &p_file, size_t p_offset) {
	return std::string(reinterpret_cast<const char *>(p_file.data() + p_offset), 4);
}

// One chunk of the "movi" list as read back from the file.
struct AVIChunk {
	std::string id;
	size_t data_offset = 0;
	uint32_t size = 0;
};

// Walks the "movi" list from its type at offset 328 to its end; chunks are padded to even sizes.
std::vector<AVIChunk> movi_chunks(const Bytes &p_file) {
	std::vector<AVIChunk> chunks;
	const size_t end = 328 + u32_at(p_file, 324);
	for (size_t at = 332; at + 8 <= end;) {
		const AVIChunk chunk = {fourcc_at(p_file, at), at + 8, u32_at(p_file, at + 4)};
		chunks.push_back(chunk);
		at = chunk.data_offset + chunk.size + (chunk.size & 1);
	}
	return chunks;
}

Ref<Image> frame_image(int p_frame) {
	Ref<Image> image = Image::create_empty(32, 16, false, Image::FORMAT_RGB8);
	image->fill(Color(p_frame * 0.3f, 0.5f, 1.0f - p_frame * 0.3f));
	return image;
}

// Writers read the movie settings when made; each test sets them and puts them back.
class MovieWriterMJPEGTest : public TempDirTest {
protected:
	void SetUp() override {
		TempDirTest::SetUp();
		settings = memnew(ProjectSettings);
		initialize_jpg_module(MODULE_INITIALIZATION_LEVEL_SCENE);
	}
	void TearDown() override {
		uninitialize_jpg_module(MODULE_INITIALIZATION_LEVEL_SCENE);
		memdelete(settings);
		TempDirTest::TearDown();
	}

	ProjectSettings *settings = nullptr;

	void set(const char *p_name, int p_value) {
		ProjectSettings::get_singleton()->set_setting(String("editor/movie_writer/") + p_name, p_value);
	}

	// Records p_frames frames whose samples count up from 1, and returns the file.
	Bytes record(MovieWriterMJPEG &p_writer, uint32_t p_fps, int p_frames) {
		p_writer.begin(Vector2i(32, 16), p_fps, String::from_utf8(path_of("movie.mp4").string().c_str()));
		std::vector<int32_t> samples(p_writer.get_audio_block_size());
		for (int frame = 0; frame < p_frames; frame++) {
			for (size_t i = 0; i < samples.size(); i++) {
				samples[i] = int32_t(uint32_t(frame * 1000 + int(i) + 1) << 16 | 0x1234);
			}
			EXPECT_EQ(p_writer.write_frame(frame_image(frame), samples.data()), OK);
		}
		p_writer.write_end();
		std::ifstream in(path_of("movie.avi"), std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
};

TEST_F(MovieWriterMJPEGTest, HeaderIndexAndChunksDescribeTheRecording) {
	MovieWriterMJPEG writer;
	const Bytes file = record(writer, 60, 3);
	ASSERT_GT(file.size(), 340u);
	const struct {
		size_t offset;
		uint32_t value;
	} words[] = {{4, uint32_t(file.size() - 8)},
				 {32, 16666},
				 {48, 3},
				 {56, 2},
				 {64, 32},
				 {68, 16},
				 {132, 60},
				 {140, 3},
				 {184, 96 * 16},
				 {224, 3},
				 {268, 4},
				 {272, 4 * 48000},
				 {280, 2400},
				 {292, 4},
				 {308, 48000},
				 {312, 4 * 48000}};
	for (const auto &w : words) {
		EXPECT_EQ(u32_at(file, w.offset), w.value) << "offset " << w.offset;
	}
	for (const auto &[offset, code] : std::vector<std::pair<size_t, const char *>>{{0, "RIFF"},
																				   {8, "AVI "},
																				   {20, "hdrl"},
																				   {108, "vids"},
																				   {112, "MJPG"},
																				   {212, "odml"},
																				   {248, "auds"},
																				   {328, "movi"}}) {
		EXPECT_EQ(fourcc_at(file, offset), code);
	}
	EXPECT_EQ(u16_at(file, 306), 2);  // channels
	EXPECT_EQ(u16_at(file, 318), 16); // bits per sample

	const std::vector<AVIChunk> chunks = movi_chunks(file);
	ASSERT_EQ(chunks.size(), 6u);
	const size_t index = 328 + u32_at(file, 324);
	EXPECT_EQ(fourcc_at(file, index), "idx1");
	EXPECT_EQ(u32_at(file, index + 4), 3u * 32);
	for (size_t i = 0; i < chunks.size(); i++) {
		const AVIChunk &chunk = chunks[i];
		const size_t entry = index + 8 + i * 16;
		EXPECT_EQ(chunk.id, i % 2 ? "01wb" : "00db");
		EXPECT_EQ(fourcc_at(file, entry), chunk.id);
		EXPECT_EQ(u32_at(file, entry + 4), 0x10u);
		// Index offsets count from the "movi" type and name the chunk header.
		EXPECT_EQ(328 + u32_at(file, entry + 8), chunk.data_offset - 8);
		EXPECT_EQ(u32_at(file, entry + 12), chunk.size + (chunk.size & 1));
		if (chunk.size & 1) {
			EXPECT_EQ(file[chunk.data_offset + chunk.size], 0) << "the pad byte of an odd chunk";
		}
	}
	for (int frame = 0; frame < 3; frame++) {
		const AVIChunk &video = chunks[frame * 2], &audio = chunks[frame * 2 + 1];
		Image decoded;
		Vector<uint8_t> jpg;
		jpg.resize(video.size);
		memcpy(jpg.ptrw(), file.data() + video.data_offset, video.size);
		ASSERT_EQ(decoded.load_jpg_from_buffer(jpg), OK);
		EXPECT_EQ(decoded.get_size(), Vector2i(32, 16));
		const Color expected = frame_image(frame)->get_pixel(8, 8), got = decoded.get_pixel(8, 8);
		EXPECT_NEAR(got.r, expected.r, 0.03f);
		EXPECT_NEAR(got.b, expected.b, 0.03f);
		// 800 sample frames of two 16-bit samples: the upper halves of the 32-bit input.
		ASSERT_EQ(audio.size, 3200u);
		EXPECT_EQ(u16_at(file, audio.data_offset), uint16_t(frame * 1000 + 1));
		EXPECT_EQ(u16_at(file, audio.data_offset + 3198), uint16_t(frame * 1000 + 1600));
	}
}

TEST_F(MovieWriterMJPEGTest, SurroundThirtyTwoBitAudioIsStoredUnchanged) {
	set("speaker_mode", 2);
	set("audio_bit_depth", 32);
	set("mix_rate", 44100);
	MovieWriterMJPEG writer;
	const Bytes file = record(writer, 60, 2);
	EXPECT_EQ(u16_at(file, 306), 6);
	EXPECT_EQ(u16_at(file, 316), 24); // block align
	EXPECT_EQ(u16_at(file, 318), 32);
	EXPECT_EQ(u32_at(file, 280), 2u * 44100 / 60);
	const AVIChunk audio = movi_chunks(file)[3];
	ASSERT_EQ(audio.size, 735u * 24);
	EXPECT_EQ(u32_at(file, audio.data_offset), uint32_t(1001) << 16 | 0x1234);
}

TEST_F(MovieWriterMJPEGTest, EmptyRecordingIsHeaderAndEmptyIndex) {
	MovieWriterMJPEG writer;
	const Bytes file = record(writer, 30, 0);
	ASSERT_EQ(file.size(), 340u);
	EXPECT_EQ(u32_at(file, 4), 332u);
	EXPECT_EQ(u32_at(file, 324), 4u);
	EXPECT_EQ(fourcc_at(file, 332), "idx1");
	EXPECT_EQ(u32_at(file, 336), 0u);
}

TEST_F(MovieWriterMJPEGTest, PathsAndMisuse) {
	MovieWriterMJPEG writer;
	const struct {
		const char *path;
		bool handled;
	} paths[] = {{"clip.AVI", true}, {"clip.avi", true}, {"clip.avi.bak", false}, {"clip.mp4", false}};
	for (const auto &p : paths) {
		EXPECT_EQ(writer.handles_file(p.path), p.handled) << p.path;
	}
	ErrorCapture capture;
	int32_t samples[2] = {};
	EXPECT_EQ(writer.write_frame(frame_image(0), samples), ERR_UNCONFIGURED);
	EXPECT_EQ(
			writer.write_begin(Vector2i(4, 4), 30, String::from_utf8(path_of("missing/folder/clip").string().c_str())),
			ERR_CANT_OPEN);
	writer.write_end();
	EXPECT_EQ(capture.get_errors().size(), 2u);
}

TEST_F(MovieWriterMJPEGTest, RegistryPicksTheNewestWriterForAPathAndForgetsDestroyedOnes) {
	MovieWriterMJPEG first, second;
	MovieWriter::add_writer(&first);
	MovieWriter::add_writer(&second);
	EXPECT_EQ(MovieWriter::writer_for_path("a.avi"), &second);
	EXPECT_EQ(MovieWriter::writer_for_path("a.png"), nullptr);
	{
		MovieWriterMJPEG third;
		MovieWriter::add_writer(&third);
		EXPECT_EQ(MovieWriter::writer_for_path("a.avi"), &third);
	}
	EXPECT_EQ(MovieWriter::writer_for_path("a.avi"), &second);
}

TEST_F(MovieWriterMJPEGTest, FullRegistryRefusesMoreWriters) {
	std::vector<MovieWriterMJPEG *> writers;
	ErrorCapture capture;
	for (int i = 0; i < 9; i++) {
		writers.push_back(memnew(MovieWriterMJPEG));
		MovieWriter::add_writer(writers.back());
	}
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"writer_count == MAX_WRITERS\" is true."});
	for (MovieWriterMJPEG *writer : writers) {
		memdelete(writer);
	}
}

TEST_F(MovieWriterMJPEGTest, BeginWarnsWhenTheMixRateIsNotAMultipleOfTheFrameRate) {
	MovieWriterMJPEG writer;
	ErrorCapture capture;
	writer.begin(Vector2i(8, 8), 7, String::from_utf8(path_of("warned").string().c_str()));
	writer.write_end();
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"MovieWriter's audio mix rate (48000) can not be divided by the recording FPS "
									   "(7). Audio may go out of sync over time."});
	EXPECT_EQ(writer.get_audio_block_size(), 2u * 48000 / 7);
}

} // namespace test_movie_writer_mjpeg_local
