#include "servers/movie_writer/movie_writer.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "servers/display/display_server_headless.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_audio_server.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_movie_writer_local {

// Records every call the base makes, with the image and a copy of the audio block.
class RecordingMovieWriter : public MovieWriter {
public:
	uint32_t rate = 48000;
	AudioServer::SpeakerMode mode = AudioServer::SPEAKER_MODE_STEREO;
	std::vector<std::string> calls;
	std::vector<Ref<Image>> images;
	std::vector<std::vector<int32_t>> audio;

	uint32_t get_audio_mix_rate() const override { return rate; }
	AudioServer::SpeakerMode get_audio_speaker_mode() const override { return mode; }
	Error write_begin(const Vector2i &p_size, uint32_t p_fps, const String &p_path) override {
		calls.push_back("begin " + std::to_string(p_size.x) + "x" + std::to_string(p_size.y) + " @" +
						std::to_string(p_fps) + " " + p_path.utf8().get_data());
		return OK;
	}
	Error write_frame(const Ref<Image> &p_image, const int32_t *p_audio) override {
		calls.push_back("frame");
		images.push_back(p_image);
		audio.emplace_back(p_audio, p_audio + get_audio_block_size());
		return OK;
	}
	void write_end() override { calls.push_back("end"); }
};

// A renderer whose main-window viewport shows a stored texture, with fixed render times.
class ViewportRenderingServer : public RenderingServerDefault {
public:
	RID viewport = RID::from_uint64(77);
	RID texture;
	bool hdr = false;
	bool measuring = false;

	RID viewport_for_screen(int p_screen) const override { return p_screen == 0 ? viewport : RID(); }
	RID viewport_get_texture(RID p_viewport) const override { return p_viewport == viewport ? texture : RID(); }
	bool viewport_is_using_hdr_2d(RID) const override { return hdr; }
	void viewport_set_measure_render_time(RID, bool p_enable) override { measuring = p_enable; }
	double viewport_get_measured_render_time_cpu(RID) const override { return 2.0; }
	double viewport_get_measured_render_time_gpu(RID) const override { return 1.0; }
	double get_frame_setup_time_cpu() const override { return 0.5; }
};

// The test's clock: recordings are timed against it.
class MovieClockOS : public TestOS {
public:
	uint64_t now_usec = 0;
	uint64_t get_ticks_usec() const override { return now_usec; }
};

int32_t engine_sample(float p_level) {
	return int32_t(p_level * 1048575.0f) * 2048;
}

// The engine, the settings, a level mix and the started dummy driver, as a movie recording finds them.
class MovieWriterTest : public TempDirTest {
protected:
	MovieClockOS os;
	ProjectSettings *settings = nullptr;
	Engine *engine = nullptr;
	LevelAudioServer *audio_server = nullptr;
	AudioDriverDummy *driver = AudioDriverDummy::get_dummy_singleton();

	void SetUp() override {
		TempDirTest::SetUp();
		os.set_stdout_enabled(false);
		settings = memnew(ProjectSettings);
		settings->set_setting("application/config/name", "Clip");
		engine = memnew(Engine);
		audio_server = memnew(LevelAudioServer);
		driver->start();
	}
	void TearDown() override {
		driver->finish();
		driver->set_mix_rate(44100);
		driver->set_speaker_mode(AudioServer::SPEAKER_MODE_STEREO);
		memdelete(audio_server);
		memdelete(engine);
		memdelete(settings);
		TempDirTest::TearDown();
	}

	String movie_path() const { return String::from_utf8(path_of("clip.avi").string().c_str()); }

	// Records p_frames frames, each drawn by the engine first, as the main loop does.
	void record(MovieWriter &p_writer, uint32_t p_fps, int p_frames, const Vector2i &p_size = Vector2i(8, 4)) {
		p_writer.begin(p_size, p_fps, movie_path());
		for (int i = 0; i < p_frames; i++) {
			Engine::get_singleton()->count_drawn_frame();
			p_writer.capture_frame();
		}
	}
};

TEST_F(MovieWriterTest, EveryFrameCarriesTheMixOfExactlyOneFrameOfAudio) {
	const struct {
		uint32_t rate;
		uint32_t fps;
		AudioServer::SpeakerMode mode;
		uint32_t frames_per_video_frame;
		uint32_t channels;
		bool warned;
	} cases[] = {
			{48000, 60, AudioServer::SPEAKER_MODE_STEREO, 800, 2, false},
			{44100, 60, AudioServer::SPEAKER_MODE_STEREO, 735, 2, false},
			{44100, 60, AudioServer::SPEAKER_SURROUND_51, 735, 6, false},
			// More frames than one mixing step of the driver, and a rate the frame rate does not divide:
			// every frame gets the whole frames, the fraction is dropped as the warning says.
			{48000, 7, AudioServer::SPEAKER_SURROUND_31, 6857, 4, true},
			{44100, 25, AudioServer::SPEAKER_SURROUND_71, 1764, 8, false},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(std::to_string(c.rate) + " Hz at " + std::to_string(c.fps) + " FPS");
		RecordingMovieWriter writer;
		writer.rate = c.rate;
		writer.mode = c.mode;
		audio_server->frames_mixed = 0;
		ErrorCapture capture;
		record(writer, c.fps, 3);

		EXPECT_EQ(driver->get_mix_rate(), int(c.rate));
		EXPECT_EQ(driver->get_speaker_mode(), c.mode);
		EXPECT_EQ(audio_server->frames_mixed, int64_t(3) * c.frames_per_video_frame);
		ASSERT_EQ(writer.audio.size(), 3u);
		for (const std::vector<int32_t> &block : writer.audio) {
			ASSERT_EQ(block.size(), size_t(c.frames_per_video_frame) * c.channels);
			for (size_t i = 0; i < block.size(); i++) {
				ASSERT_EQ(block[i], engine_sample(i % 2 ? -0.25f : 0.5f)) << "sample " << i;
			}
		}
		const std::vector<std::string> errors = capture.get_shown_errors();
		const std::string warning = "MovieWriter's audio mix rate (" + std::to_string(c.rate) +
									") can not be divided by the recording FPS (" + std::to_string(c.fps) +
									"). Audio may go out of sync over time.";
		EXPECT_EQ(std::count(errors.begin(), errors.end(), warning), c.warned ? 1 : 0);
	}
}

TEST_F(MovieWriterTest, CallsTheWriterOnceToBeginOncePerFrameAndOnceToEnd) {
	RecordingMovieWriter writer;
	ErrorCapture capture;
	record(writer, 30, 4, Vector2i(16, 9));
	writer.finish();
	const std::string begin = "begin 16x9 @30 " + std::string(movie_path().utf8().get_data());
	EXPECT_EQ(writer.calls, (std::vector<std::string>{begin, "frame", "frame", "frame", "frame", "end"}));
	EXPECT_EQ(capture.get_printed_texts().front(),
			  "Movie Maker mode enabled, recording movie in 16\u00d79 @ 30 FPS...");
}

TEST_F(MovieWriterTest, AStoppedDriverLeavesTheFrameWithThePreviousAudio) {
	RecordingMovieWriter writer;
	ErrorCapture capture;
	record(writer, 60, 1);
	driver->finish();
	audio_server->levels = {0.75f};
	engine->count_drawn_frame();
	writer.capture_frame();
	ASSERT_EQ(writer.audio.size(), 2u);
	EXPECT_EQ(writer.audio[1], writer.audio[0]);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"!active.is_set()\" is true."});
}

TEST_F(MovieWriterTest, WithoutAViewportImageTheFrameIsBlackAtTheMovieSize) {
	RenderingServerDefault rendering;
	RecordingMovieWriter writer;
	record(writer, 60, 1, Vector2i(6, 5));
	ASSERT_EQ(writer.images.size(), 1u);
	const Ref<Image> &image = writer.images[0];
	EXPECT_EQ(image->get_size(), Vector2i(6, 5));
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(image->get_pixel(3, 2), Color(0, 0, 0, 0));
}

TEST_F(MovieWriterTest, CropKeepsTheMovieAspectAroundTheCentre) {
	const struct {
		Vector2i image;
		Vector2i frame;
		Rect2i crop;
	} cases[] = {
			{{1920, 1080}, {1080, 1080}, Rect2i(420, 0, 1080, 1080)},
			{{1280, 1024}, {1280, 720}, Rect2i(0, 152, 1280, 720)},
			{{640, 360}, {1280, 720}, Rect2i(0, 0, 640, 360)},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(MovieWriter::crop_rect_for(c.image, c.frame), c.crop) << c.image.x << "x" << c.image.y;
	}
}

TEST_F(MovieWriterTest, TheViewportImageIsCroppedResizedAndTurnedToSRGB) {
	ViewportRenderingServer rendering;
	// Eight columns, each its own shade of red: the crop shows which survive.
	Ref<Image> screen = Image::create_empty(8, 4, false, Image::FORMAT_RGBAF);
	for (int x = 0; x < 8; x++) {
		for (int y = 0; y < 4; y++) {
			screen->set_pixel(x, y, Color(x / 8.0f, 0.5f, 0.0f, 1.0f));
		}
	}
	rendering.texture = rendering.texture_2d_create(screen);
	rendering.hdr = true;
	DisplayServerHeadless display;
	RecordingMovieWriter writer;
	record(writer, 60, 2, Vector2i(4, 4));

	ASSERT_EQ(writer.images.size(), 2u);
	const Ref<Image> &image = writer.images[1];
	EXPECT_EQ(image->get_size(), Vector2i(4, 4));
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
	// Columns 2 to 5 remain; 0.5 linear is about 0.735 in sRGB.
	EXPECT_NEAR(image->get_pixel(0, 1).r, 0.5342f, 0.01f);
	EXPECT_NEAR(image->get_pixel(3, 1).r, 0.8115f, 0.01f);
	EXPECT_NEAR(image->get_pixel(1, 1).g, 0.7341f, 0.01f);
	EXPECT_TRUE(rendering.measuring);
	EXPECT_EQ(display.window_get_title(), "MovieWriter: Frame 2 (time: 00:00:00:02) - Clip");
	rendering.free_rid(rendering.texture);
}

TEST_F(MovieWriterTest, TimeCodesPadEveryFieldToTwoDigits) {
	const struct {
		uint64_t frames;
		uint32_t fps;
		const char *code;
	} cases[] = {
			{0, 60, "00:00:00:00"},
			{59, 60, "00:00:00:59"},
			{3725, 60, "00:01:02:05"},
			{uint64_t(100) * 3600 * 30 + 7, 30, "100:00:00:07"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(MovieWriter::movie_time_code(c.frames, c.fps), c.code);
	}
}

TEST_F(MovieWriterTest, FinishPrintsTheRecordingStatistics) {
	const struct {
		int frames;
		uint64_t clock_usec;
		bool renderer;
		std::vector<std::string> lines;
	} cases[] = {
			{3725,
			 125500000,
			 false,
			 {"3725 frames at 60 FPS (movie length: 00:01:02:05), recorded in 00:02:05 (49% of real-time speed).",
			  "CPU render time: 0.00 seconds (average: 0.00 ms/frame)",
			  "GPU render time: 0.00 seconds (average: 0.00 ms/frame)",
			  "Encoding time: 0.00 seconds (average: 0.00 ms/frame)"}},
			{4,
			 500000,
			 true,
			 {"4 frames at 60 FPS (movie length: 00:00:00:04), recorded in 00:00:00 (100% of real-time speed).",
			  "CPU render time: 0.01 seconds (average: 2.50 ms/frame)",
			  "GPU render time: 0.00 seconds (average: 1.00 ms/frame)",
			  "Encoding time: 0.00 seconds (average: 0.00 ms/frame)"}},
			{0,
			 0,
			 false,
			 {"0 frames at 60 FPS (movie length: 00:00:00:00), recorded in 00:00:00 (100% of real-time speed).",
			  "CPU render time: 0.00 seconds (average: 0.00 ms/frame)",
			  "GPU render time: 0.00 seconds (average: 0.00 ms/frame)",
			  "Encoding time: 0.00 seconds (average: 0.00 ms/frame)"}},
	};
	const std::string rule(80, '-');
	for (const auto &c : cases) {
		SCOPED_TRACE(c.frames);
		memdelete(engine);
		engine = memnew(Engine);
		engine->set_write_movie_path(movie_path());
		ViewportRenderingServer *rendering = c.renderer ? memnew(ViewportRenderingServer) : nullptr;
		RecordingMovieWriter writer;
		// Only the renderer's frames are captured: the others need just the drawn-frame count.
		writer.begin(Vector2i(8, 4), 60, movie_path());
		for (int i = 0; i < c.frames; i++) {
			engine->count_drawn_frame();
			if (rendering) {
				writer.capture_frame();
			}
		}
		os.now_usec = c.clock_usec;
		ErrorCapture capture;
		writer.finish();
		std::vector<std::string> expected = {rule, "Done recording movie at path: " +
														   std::string(movie_path().utf8().get_data())};
		expected.insert(expected.end(), c.lines.begin(), c.lines.end());
		expected.push_back(rule);
		EXPECT_EQ(capture.get_printed_texts(), expected);
		if (rendering) {
			memdelete(rendering);
		}
	}
}

// A script's writer: it records what its hooks receive and answers 44100 Hz in 3.1.
TEST_F(MovieWriterTest, AScriptCanBeTheWriter) {
	Ref<TableScript> script;
	script.instantiate();
	script->answer("_get_audio_mix_rate", 44100);
	script->answer("_get_audio_speaker_mode", 1);
	script->answer("_get_supported_extensions", PackedStringArray{"mkv", "webm"});
	std::vector<std::string> calls;
	const auto record_call = [&calls](const char *p_hook, Variant p_result) {
		return [&calls, p_hook, p_result](TableScriptInstance &, const Variant **p_args, int p_count,
										  Callable::CallError &r_error) {
			std::string call = p_hook;
			for (int i = 0; i < p_count; i++) {
				const Variant &argument = *p_args[i];
				call += " " + std::string(argument.get_type() == Variant::OBJECT
												  ? "object"
												  : argument.stringify().utf8().get_data());
			}
			calls.push_back(call);
			r_error.error = Callable::CallError::CALL_OK;
			return p_result;
		};
	};
	script->methods["_handles_file"] = {record_call("handles", true), 1, true};
	script->methods["_write_begin"] = {record_call("begin", int64_t(OK)), 3, false};
	script->methods["_write_end"] = {record_call("end", Variant()), 0, false};
	int64_t audio_address = 0;
	script->methods["_write_frame"] = {
			[&](TableScriptInstance &, const Variant **p_args, int p_count, Callable::CallError &r_error) {
				EXPECT_EQ(p_count, 2);
				EXPECT_NE(Object::cast_to<Image>(p_args[0]->get_validated_object()), nullptr);
				audio_address = int64_t(*p_args[1]);
				calls.push_back("frame");
				r_error.error = Callable::CallError::CALL_OK;
				return Variant(int64_t(OK));
			},
			2, false};
	MovieWriter *writer = memnew(MovieWriter);
	writer->set_script(Variant(script.ptr()));
	ErrorCapture capture;
	EXPECT_TRUE(writer->handles_file("clip.mkv"));
	List<String> extensions;
	writer->get_supported_extensions(&extensions);
	EXPECT_EQ(extensions.size(), 2);
	record(*writer, 30, 2, Vector2i(4, 2));
	writer->finish();
	EXPECT_EQ(calls, (std::vector<std::string>{"handles clip.mkv",
											   "begin (4, 2) 30 " + std::string(movie_path().utf8().get_data()),
											   "frame", "frame", "end"}));
	EXPECT_NE(audio_address, 0);
	EXPECT_EQ(writer->get_audio_block_size(), 4u * 1470);
	EXPECT_EQ(driver->get_speaker_mode(), AudioServer::SPEAKER_SURROUND_31);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{});

	// Answers outside the ranges record at 48000 Hz in stereo.
	script->answer("_get_audio_mix_rate", -1);
	script->answer("_get_audio_speaker_mode", 9);
	record(*writer, 30, 1, Vector2i(4, 2));
	EXPECT_EQ(writer->get_audio_block_size(), 2u * 1600);
	EXPECT_EQ(driver->get_speaker_mode(), AudioServer::SPEAKER_MODE_STEREO);
	memdelete(writer);
}

// Each hook nothing overrides reports once for the whole process and answers its default.
TEST_F(MovieWriterTest, HooksNothingOverridesReportOnceAndAnswerTheirDefaults) {
	MovieWriter *writer = memnew(MovieWriter);
	ErrorCapture capture;
	for (int round = 0; round < 2; round++) {
		EXPECT_FALSE(writer->handles_file("clip.avi"));
		List<String> extensions;
		writer->get_supported_extensions(&extensions);
		EXPECT_TRUE(extensions.is_empty());
		record(*writer, 60, 1);
		writer->write_end();
		EXPECT_EQ(writer->get_audio_block_size(), 2u * 800);
	}
	std::vector<std::string> expected;
	for (const char *hook : {"_handles_file", "_get_supported_extensions", "_get_audio_mix_rate",
							 "_get_audio_speaker_mode", "_write_begin", "_write_frame", "_write_end"}) {
		expected.push_back(std::string("Required virtual method MovieWriter::") + hook +
						   " must be overridden before calling.");
	}
	EXPECT_EQ(capture.get_shown_errors(), expected);
	memdelete(writer);
}

} // namespace test_movie_writer_local
