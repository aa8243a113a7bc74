#include "tests/kestro_cpp/support/host_calls.h"
#include "tests/kestro_cpp/support/loaded_library.h"
#include "tests/support/temp_dir.h"

#include "kestro_cpp/video/frame_source.h"

#include <opencv2/videoio.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace test_cv_cam_local {

// What the stamping camera does; set by each test before it connects.
struct StampCameraConfig {
	bool opens = true;
	bool delivers = true;
	int channels = 3;
	// Frames delivered before reads fail; -1 for no end.
	int frames = -1;
	double fps = 30.0;
	double fourcc = 0.0;
	double backend = 0.0;
	double hw_acceleration = 0.0;
};

StampCameraConfig stamp_camera;

// A camera whose every byte of frame i is i mod 256, paced at about 500 fps.
class StampCamera : public kestro::FrameSource {
	const StampCameraConfig config = stamp_camera;
	int index = 0;

public:
	bool is_opened() const override { return config.opens; }
	bool read(cv::Mat &p_frame) override {
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
		if (!config.delivers || index == config.frames) {
			return false;
		}
		p_frame.create(16, 32, CV_8UC(config.channels));
		p_frame.setTo(cv::Scalar::all(index++ % 256));
		return true;
	}
	double get(int p_property) const override {
		switch (p_property) {
			case cv::CAP_PROP_FPS:
				return config.fps;
			case cv::CAP_PROP_FOURCC:
				return config.fourcc;
			case cv::CAP_PROP_BACKEND:
				return config.backend;
			case cv::CAP_PROP_HW_ACCELERATION:
				return config.hw_acceleration;
			default:
				return 0.0;
		}
	}
	bool set(int, double) override { return false; }
};

std::unique_ptr<kestro::FrameSource> make_stamp_camera(int, int, int, int) {
	return std::make_unique<StampCamera>();
}

// videotestsrc as a live camera at the requested size and rate.
class TestPatternCamera : public kestro::FrameSource {
	cv::VideoCapture capture;

public:
	TestPatternCamera(int p_width, int p_height, int p_fps)
		: capture("videotestsrc is-live=true ! video/x-raw,format=BGR,width=" + std::to_string(p_width) +
						  ",height=" + std::to_string(p_height) + ",framerate=" + std::to_string(p_fps) +
						  "/1 ! appsink max-buffers=2",
				  cv::CAP_GSTREAMER) {}
	bool is_opened() const override { return capture.isOpened(); }
	bool read(cv::Mat &p_frame) override { return capture.read(p_frame); }
	double get(int p_property) const override { return capture.get(p_property); }
	bool set(int p_property, double p_value) override { return capture.set(p_property, p_value); }
};

std::unique_ptr<kestro::FrameSource> make_test_pattern_camera(int, int p_width, int p_height, int p_fps) {
	return std::make_unique<TestPatternCamera>(p_width, p_height, p_fps);
}

void use_camera(kestro::CameraFactory p_factory) {
	auto set_factory = reinterpret_cast<void (*)(kestro::CameraFactory)>(
			dlsym(fake_host::kestro_library().handle, "kestro_cpp_testing_set_camera_factory"));
	ASSERT_NE(set_factory, nullptr);
	set_factory(p_factory);
}

class CvCamConcurrency : public TempDirTest {
protected:
	std::unique_ptr<fake_host::HostRef> cam;

	void SetUp() override {
		TempDirTest::SetUp();
		ASSERT_TRUE(fake_host::kestro_library().loaded);
		stamp_camera = {};
		use_camera(&make_stamp_camera);
		cam = fake_host::create("CvCam");
		fake_host::take_signals();
	}
	void TearDown() override {
		cam.reset();
		fake_host::flush_deferred();
		fake_host::take_signals();
		TempDirTest::TearDown();
	}
	Variant call(const std::string &p_method, const std::vector<Variant> &p_args = {}) {
		return fake_host::call("CvCam", cam->get(), p_method, p_args);
	}
	Dictionary connect(double p_before = 0.2, double p_after = 0.2) {
		EXPECT_TRUE(bool(call("start_connect", {0, 32, 16, 30, p_before, p_after})));
		const fake_host::EmittedSignal done = fake_host::wait_for_signal("connection_done");
		return done.args.is_empty() ? Dictionary() : Dictionary(done.args[0]);
	}
	// Connects, unpauses and lets the capture half fill.
	Dictionary capture() {
		const Dictionary result = connect();
		call("set_paused", {false});
		while (!bool(call("update_live_texture"))) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(60));
		return result;
	}
	String path(const char *p_name) const { return String(path_of(p_name).c_str()); }
	// The record_done arguments: nr_drops and rst_save.
	std::pair<int, int> record(const String &p_path) {
		call("start_record", {p_path, 1.0});
		const fake_host::EmittedSignal done = fake_host::wait_for_signal("record_done");
		return done.args.size() == 2 ? std::pair<int, int>(done.args[0], done.args[1]) : std::pair<int, int>(-9, -9);
	}
};

TEST_F(CvCamConcurrency, RecordsSavesAndReplaysTheFramesAroundTheTrigger) {
	EXPECT_TRUE(bool(call("get_paused")));
	const Dictionary result = connect();
	EXPECT_FALSE(bool(call("start_connect", {0, 32, 16, 30, 0.2, 0.2})));
	EXPECT_EQ(int(result["rst"]), 0);
	EXPECT_EQ(int(result["width"]), 32);
	EXPECT_EQ(int(result["height"]), 16);
	EXPECT_EQ(int(result["nr_frames"]), 12);
	EXPECT_EQ(result.size(), 31);
	const Variant replay = result["replay_texture"];
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(bool(call("update_live_texture")));
	call("set_paused", {false});
	while (!bool(call("update_live_texture"))) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(60));
	EXPECT_FALSE(bool(call("update_replay_texture", {0.0})));
	const String file = path("swing.avi");
	EXPECT_EQ(record(file).second, 0);

	cv::VideoCapture video(file.utf8().get_data(), cv::CAP_FFMPEG);
	ASSERT_TRUE(video.isOpened());
	EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 12.0);
	EXPECT_EQ(video.get(cv::CAP_PROP_FPS), 30.0);

	ASSERT_TRUE(bool(call("update_replay_texture", {0.0})));
	const int oldest = fake_host::texture_bytes(replay)[0];
	const int updates = static_cast<fake_host::HostTexture *>(replay.operator Object *())->updates;
	EXPECT_TRUE(bool(call("update_replay_texture", {0.01})));
	EXPECT_EQ(static_cast<fake_host::HostTexture *>(replay.operator Object *())->updates, updates);
	ASSERT_TRUE(bool(call("update_replay_texture", {1.0})));
	EXPECT_EQ((fake_host::texture_bytes(replay)[0] - oldest + 256) % 256, 11);
	EXPECT_FALSE(bool(call("update_replay_texture", {-0.5})));

	call("reset_replay");
	EXPECT_FALSE(bool(call("update_replay_texture", {0.5})));
	call("start_disconnect");
	EXPECT_EQ(int(fake_host::wait_for_signal("disconnected").args[0]), 0);
	EXPECT_FALSE(bool(call("update_live_texture")));
	EXPECT_TRUE(bool(call("start_connect", {0, 32, 16, 30, 0.2, 0.2})));
	fake_host::wait_for_signal("connection_done");
}

TEST_F(CvCamConcurrency, AFailedConnectionReportsOnlyItsCode) {
	struct Case {
		StampCameraConfig camera;
		double before_sec;
		int rst;
	};
	const Case cases[] = {
			{{.opens = false}, 0.2, -1},
			{{.delivers = false}, 0.2, -2},
			{{.channels = 1}, 0.2, -3},
			{{}, 0.001, -4},
	};
	for (const Case &c : cases) {
		stamp_camera = c.camera;
		const Dictionary result = connect(c.before_sec, 0.0);
		EXPECT_EQ(int(result["rst"]), c.rst);
		EXPECT_EQ(result.size(), 2);
		fake_host::flush_deferred();
		EXPECT_TRUE(fake_host::take_signals().empty());
	}
}

TEST_F(CvCamConcurrency, TheConnectionResultNamesTheCamerasProperties) {
	stamp_camera = {.fps = 29.97, .fourcc = -1, .backend = 1400, .hw_acceleration = 7};
	const Dictionary result = connect(1.0, 2.0);
	EXPECT_EQ(int(result["fps"]), 29);
	EXPECT_EQ(int(result["nr_frames"]), 87);
	EXPECT_DOUBLE_EQ(double(result["total_buffer_gb"]), 2.0 * 3.0 * 29 * 32 * 16 * 4 / 1073741824.0);
	EXPECT_EQ(String(result["fourcc_str"]), String("Unknown -1"));
	EXPECT_EQ(String(result["backend"]), String("MSMF"));
	EXPECT_EQ(String(result["hw_acc"]), String("Unknown7"));
	EXPECT_EQ(String(result["format_str"]), String("Unknown0"));
	EXPECT_FALSE(bool(result["set_auto_focus"]));
}

TEST_F(CvCamConcurrency, ACancelRemovesNoFileThatWasThereBefore) {
	capture();
	const std::filesystem::path previous = path_of("previous.mp4");
	std::ofstream(previous) << "the previous swing";
	call("start_record", {String(previous.c_str()), 1.0});
	call("cancel_record");
	const fake_host::EmittedSignal done = fake_host::wait_for_signal("record_done");
	EXPECT_EQ(int(done.args[1]), -2);
	std::this_thread::sleep_for(std::chrono::milliseconds(80));
	fake_host::flush_deferred();
	for (const fake_host::EmittedSignal &signal : fake_host::take_signals()) {
		EXPECT_NE(signal.name, "record_done");
	}
	EXPECT_TRUE(std::filesystem::exists(previous));
	EXPECT_FALSE(bool(call("update_replay_texture", {0.0})));
}

TEST_F(CvCamConcurrency, WithoutAFileOrAWriterTheRecordingStillBecomesTheReplay) {
	capture();
	EXPECT_EQ(record(String()).second, 0);
	EXPECT_TRUE(bool(call("update_replay_texture", {0.0})));
	EXPECT_EQ(record("rtmp://host/live.mp4").second, -1);
	EXPECT_EQ(fake_host::state().printed.back(), "file open faild in saving sw video");
	EXPECT_TRUE(bool(call("update_replay_texture", {1.0})));
	EXPECT_TRUE(std::filesystem::is_empty(root));
}

TEST_F(CvCamConcurrency, ImportsALosslessVideoIntoTheReplayHalf) {
	const Dictionary connected = capture();
	const int nr_frames = int(connected["nr_frames"]);
	const Variant replay = connected["replay_texture"];
	std::vector<cv::Mat> frames;
	const auto write_fixture = [&](const char *p_name, int p_count) {
		cv::VideoWriter writer(path_of(p_name).string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('F', 'F', 'V', '1'),
							   30.0, cv::Size(32, 16), true);
		cv::RNG random{uint64_t(p_count)};
		frames.clear();
		for (int i = 0; i < p_count; i++) {
			frames.emplace_back(16, 32, CV_8UC3);
			random.fill(frames.back(), cv::RNG::UNIFORM, 0, 256);
			writer.write(frames.back());
		}
	};
	write_fixture("longer.avi", nr_frames + 1);
	ASSERT_TRUE(bool(call("start_import", {path("longer.avi")})));
	EXPECT_EQ(int(fake_host::wait_for_signal("import_done").args[0]), -2);
	std::ofstream(path_of("notes.avi")) << "not a video";
	ASSERT_TRUE(bool(call("start_import", {path("notes.avi")})));
	EXPECT_EQ(int(fake_host::wait_for_signal("import_done").args[0]), -1);
	EXPECT_FALSE(bool(call("start_import", {path("missing.avi")})));

	write_fixture("swing.avi", nr_frames);
	ASSERT_TRUE(bool(call("start_import", {path("swing.avi")})));
	EXPECT_EQ(int(fake_host::wait_for_signal("import_done").args[0]), 0);
	for (int i = 0; i < nr_frames; i++) {
		ASSERT_TRUE(bool(call("update_replay_texture", {(i + 0.5) / (nr_frames - 1)})));
		const std::vector<uint8_t> shown = fake_host::texture_bytes(replay);
		ASSERT_TRUE(std::equal(shown.begin(), shown.end(), static_cast<const uint8_t *>(frames[size_t(i)].data),
							   frames[size_t(i)].dataend))
				<< "frame " << i;
	}
}

TEST_F(CvCamConcurrency, ACameraThatStopsDeliveringDisconnects) {
	stamp_camera.frames = 40;
	connect();
	call("set_paused", {false});
	EXPECT_EQ(int(fake_host::wait_for_signal("disconnected").args[0]), -1);
	EXPECT_FALSE(bool(call("update_live_texture")));
	EXPECT_FALSE(bool(call("update_replay_texture", {0.0})));
}

TEST_F(CvCamConcurrency, ReleasingACameraWhileItsWorkerRunsStopsTheWorker) {
	EXPECT_TRUE(bool(call("start_connect", {0, 32, 16, 30, 0.2, 0.2})));
	cam.reset();
	cam = fake_host::create("CvCam");
	connect();
	call("set_paused", {false});
	cam.reset();
}

TEST_F(CvCamConcurrency, RecordsFromALiveTestPattern) {
	use_camera(&make_test_pattern_camera);
	EXPECT_TRUE(bool(call("start_connect", {0, 64, 48, 60, 0.1, 0.1})));
	const fake_host::EmittedSignal done = fake_host::wait_for_signal("connection_done");
	ASSERT_EQ(done.args.size(), 1);
	const Dictionary result = done.args[0];
	ASSERT_EQ(int(result["rst"]), 0);
	EXPECT_EQ(String(result["backend"]), String("GSTREAMER"));
	EXPECT_EQ(int(result["nr_frames"]), 12);
	call("set_paused", {false});
	const String file = path("pattern.mp4");
	const std::pair<int, int> recorded = record(file);
	EXPECT_EQ(recorded.second, 0);
	// Drops are estimated from the time the recording took, so they depend on how
	// busy the host is; frames the pipeline had queued never make them negative.
	EXPECT_GE(recorded.first, 0);
	cv::VideoCapture video(file.utf8().get_data(), cv::CAP_FFMPEG);
	EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 12.0);
	call("start_disconnect");
	EXPECT_EQ(int(fake_host::wait_for_signal("disconnected").args[0]), 0);
}

} // namespace test_cv_cam_local
