#include "tests/kestro_cpp/support/fake_engine_host.h"
#include "tests/kestro_cpp/support/loaded_library.h"
#include "tests/support/temp_dir.h"

#include "kestro_cpp/video/frame_source.h"

#include <opencv2/videoio.hpp>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A camera whose every byte of frame i is i mod 256, paced at about 500 fps.
class StampSource : public kestro::FrameSource {
	int index = 0;

public:
	bool is_opened() const override { return true; }
	bool read(cv::Mat &p_frame) override {
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
		p_frame.create(16, 32, CV_8UC3);
		p_frame.setTo(cv::Scalar::all(index++ % 256));
		return true;
	}
	double get(int p_property) const override { return p_property == cv::CAP_PROP_FPS ? 30.0 : 0.0; }
	bool set(int, double) override { return false; }
};

std::unique_ptr<kestro::FrameSource> make_stamp_source(int, int, int, int) { return std::make_unique<StampSource>(); }

class CvCamConcurrency : public TempDirTest {
protected:
	void SetUp() override {
		TempDirTest::SetUp();
		ASSERT_TRUE(fake_host::kestro_library().loaded);
		auto set_factory = reinterpret_cast<void (*)(kestro::CameraFactory)>(
				dlsym(fake_host::kestro_library().handle, "kestro_cpp_testing_set_camera_factory"));
		ASSERT_NE(set_factory, nullptr);
		set_factory(&make_stamp_source);
		fake_host::take_signals();
	}

	// Flushes deferred calls as the main loop would until the signal arrives.
	fake_host::EmittedSignal wait_for(const std::string &p_signal) {
		for (int i = 0; i < 2000; i++) {
			fake_host::flush_deferred();
			for (const fake_host::EmittedSignal &signal : fake_host::take_signals()) {
				if (signal.name == p_signal) {
					return signal;
				}
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		ADD_FAILURE() << "no signal " << p_signal;
		return {};
	}
};

int first_byte(const Variant &p_texture) {
	const fake_host::HostTexture *texture = static_cast<fake_host::HostTexture *>(p_texture.operator Object *());
	return texture->bytes.empty() ? -1 : texture->bytes[0];
}

TEST_F(CvCamConcurrency, RecordsSavesAndReplaysTheFramesAroundTheTrigger) {
	auto cam = fake_host::create("CvCam");
	Object *object = cam->get();
	EXPECT_TRUE(bool(fake_host::call("CvCam", object, "get_paused", {})));
	ASSERT_TRUE(bool(fake_host::call("CvCam", object, "start_connect",
									 { 0, 32, 16, 30, Variant(0.2), Variant(0.2) })));
	EXPECT_FALSE(bool(fake_host::call("CvCam", object, "start_connect",
									  { 0, 32, 16, 30, Variant(0.2), Variant(0.2) })));
	const fake_host::EmittedSignal connected = wait_for("connection_done");
	ASSERT_EQ(connected.args.size(), 1);
	const Dictionary result = connected.args[0];
	EXPECT_EQ(int(result["rst"]), 0);
	EXPECT_EQ(int(result["width"]), 32);
	EXPECT_EQ(int(result["fps"]), 30);
	EXPECT_EQ(int(result["nr_frames"]), 12);
	EXPECT_EQ(String(result["backend"]), String("ANY"));
	EXPECT_EQ(String(result["fourcc_str"]), String("0"));
	const Variant live = result["live_texture"];
	const Variant replay = result["replay_texture"];
	ASSERT_NE(live.operator Object *(), nullptr);

	EXPECT_FALSE(bool(fake_host::call("CvCam", object, "update_live_texture", {})));
	fake_host::call("CvCam", object, "set_paused", { false });
	while (!bool(fake_host::call("CvCam", object, "update_live_texture", {}))) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	// Let the capture half fill before the trigger.
	std::this_thread::sleep_for(std::chrono::milliseconds(60));
	const String path = String(root.string().c_str()) + "/swing.avi";
	fake_host::call("CvCam", object, "start_record", { path, Variant(1.0) });
	const fake_host::EmittedSignal recorded = wait_for("record_done");
	ASSERT_EQ(recorded.args.size(), 2);
	EXPECT_EQ(int(recorded.args[1]), 0);

	cv::VideoCapture video(path.utf8().get_data(), cv::CAP_FFMPEG);
	ASSERT_TRUE(video.isOpened());
	EXPECT_EQ(video.get(cv::CAP_PROP_FRAME_COUNT), 12.0);

	ASSERT_TRUE(bool(fake_host::call("CvCam", object, "update_replay_texture", { 0.0 })));
	const int oldest = first_byte(replay);
	ASSERT_TRUE(bool(fake_host::call("CvCam", object, "update_replay_texture", { 1.0 })));
	EXPECT_EQ((first_byte(replay) - oldest + 256) % 256, 11);
	EXPECT_FALSE(bool(fake_host::call("CvCam", object, "update_replay_texture", { -0.5 })));

	fake_host::call("CvCam", object, "start_disconnect", {});
	const fake_host::EmittedSignal disconnected = wait_for("disconnected");
	EXPECT_EQ(int(disconnected.args[0]), 0);
	EXPECT_FALSE(bool(fake_host::call("CvCam", object, "update_live_texture", {})));
}

TEST_F(CvCamConcurrency, ReleasingACameraWhileItsWorkerRunsStopsTheWorker) {
	auto cam = fake_host::create("CvCam");
	ASSERT_TRUE(bool(fake_host::call("CvCam", cam->get(), "start_connect",
									 { 0, 32, 16, 30, Variant(0.2), Variant(0.2) })));
	wait_for("connection_done");
	fake_host::call("CvCam", cam->get(), "set_paused", { false });
	cam.reset();
	fake_host::flush_deferred();
}

} // namespace
