// libkestro_cpp against OpenCV used directly, on the same sources and frames.
//
// The engine loads the library as a native extension and runs it through its
// own classes (threads, semaphores, images, ImageTexture on the rendering
// server that keeps textures); the benchmark thread flushes the engine's
// message queue as the main loop would.
//
// What each pair measures (ratios printed after the run, see bench_ratio.h):
// - capture_1080p: 120 frames of 1920 x 1080 from a GStreamer test pattern
//   (not paced): ours from unpausing a connected CvCam (a ring of 2 x 24
//   slots) until its worker has read the last frame, with the main thread
//   polling every half millisecond and handing each new frame to the live
//   texture; opencv is a plain VideoCapture::read loop on the same pipeline.
//   Goal: within 1.1x.
// - save_300: writing a received 300-frame 640 x 480 clip (ExtraImgs' save
//   worker, from the last pushed byte to recv_done) against a VideoWriter
//   loop over the same frames with the same back end, codec, rate and size
//   (both files decode to the same pixels). The reference does less than the
//   library must: no thread start, no replay texture from the first frame, no
//   signal through the queue; together well under 1% of a save. Each side
//   saves once untimed first (see save_engine).

#include "benchmarks/bench_ratio.h"

#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"
#include "core/variant/dictionary.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "kestro_cpp/video/frame_source.h"
#include "scene/register_scene_types.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/test_os.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int CAPTURE_FRAMES = 120;
constexpr int SAVE_FRAMES = 300;
constexpr int SAVE_WIDTH = 640;
constexpr int SAVE_HEIGHT = 480;

std::string pattern_pipeline() {
	return "videotestsrc num-buffers=" + std::to_string(CAPTURE_FRAMES) +
		   " pattern=ball ! video/x-raw,format=BGR,width=1920,height=1080,framerate=60/1 ! appsink sync=false";
}

class BenchPatternCamera : public kestro::FrameSource {
	cv::VideoCapture capture{pattern_pipeline(), cv::CAP_GSTREAMER};

public:
	bool is_opened() const override { return capture.isOpened(); }
	bool read(cv::Mat &p_frame) override { return capture.read(p_frame); }
	double get(int p_property) const override { return capture.get(p_property); }
	bool set(int p_property, double p_value) override { return capture.set(p_property, p_value); }
};

std::unique_ptr<kestro::FrameSource> make_bench_camera(int, int, int, int) {
	return std::make_unique<BenchPatternCamera>();
}

// What the library's objects report, counted on the main thread.
class BenchKestroListener : public Object {
	ZVCLASS(BenchKestroListener, Object);

public:
	int connections = 0;
	int disconnections = 0;
	int clips_done = 0;
	void on_connection_done(const Dictionary &) { connections++; }
	void on_disconnected(int64_t) { disconnections++; }
	void on_recv_done(int64_t) { clips_done++; }
};

// Flushes the engine's queue until p_counter moves past p_before, about once a
// millisecond: often enough to add no measurable delay, rarely enough that the
// waiting thread takes little from the threads being measured.
void wait_for(const int &p_counter, int p_before) {
	while (p_counter == p_before) {
		MessageQueue::get_singleton()->flush();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

void capture_engine(benchmark::State &p_state) {
	for (auto _ : p_state) {
		p_state.PauseTiming();
		BenchKestroListener listener;
		Variant cam = ClassDB::instantiate("CvCam");
		Object *object = cam.get_validated_object();
		object->connect("connection_done", callable_mp(&listener, &BenchKestroListener::on_connection_done));
		object->connect("disconnected", callable_mp(&listener, &BenchKestroListener::on_disconnected));
		object->call("start_connect", 0, 1920, 1080, 60, 0.2, 0.2);
		wait_for(listener.connections, 0);
		p_state.ResumeTiming();
		object->call("set_paused", false);
		// The pattern ends after its frames: the failed read ends the worker.
		while (listener.disconnections == 0) {
			MessageQueue::get_singleton()->flush();
			object->call("update_live_texture");
			std::this_thread::sleep_for(std::chrono::microseconds(500));
		}
		p_state.PauseTiming();
		cam = Variant();
		MessageQueue::get_singleton()->flush();
		p_state.ResumeTiming();
	}
	p_state.SetItemsProcessed(p_state.iterations() * CAPTURE_FRAMES);
}

void capture_opencv(benchmark::State &p_state) {
	for (auto _ : p_state) {
		p_state.PauseTiming();
		cv::VideoCapture capture(pattern_pipeline(), cv::CAP_GSTREAMER);
		cv::Mat frame;
		capture.read(frame);
		p_state.ResumeTiming();
		int frames = 1;
		while (capture.read(frame)) {
			frames++;
		}
		benchmark::DoNotOptimize(frames);
	}
	p_state.SetItemsProcessed(p_state.iterations() * CAPTURE_FRAMES);
}

std::vector<PackedByteArray> &save_frames() {
	static std::vector<PackedByteArray> frames = [] {
		std::vector<PackedByteArray> made(SAVE_FRAMES);
		for (int i = 0; i < SAVE_FRAMES; i++) {
			made[size_t(i)].resize(SAVE_WIDTH * SAVE_HEIGHT * 3);
			cv::Mat view(SAVE_HEIGHT, SAVE_WIDTH, CV_8UC3, made[size_t(i)].ptrw());
			view.setTo(cv::Scalar(i % 256, (i * 3) % 256, 128));
			cv::circle(view, cv::Point(i * 2 % SAVE_WIDTH, SAVE_HEIGHT / 2), 40, cv::Scalar(255, 255, 255), -1);
		}
		return made;
	}();
	return frames;
}

std::string save_path(const char *p_name) {
	return (std::filesystem::temp_directory_path() / p_name).string();
}

// Announces a clip and pushes all of it but the last frame, whose push
// completes the clip and starts the save worker.
void push_all_but_last(Object *p_clip, const String &p_path) {
	const std::vector<PackedByteArray> &frames = save_frames();
	p_clip->call("start_record", SAVE_WIDTH, SAVE_HEIGHT, 3, SAVE_FRAMES, 0, p_path, 1.0);
	for (int i = 0; i + 1 < SAVE_FRAMES; i++) {
		p_clip->call("push_data", frames[size_t(i)]);
	}
	MessageQueue::get_singleton()->flush();
}

void complete_and_wait(Object *p_clip, const BenchKestroListener &p_listener) {
	const int before = p_listener.clips_done;
	p_clip->call("push_data", save_frames().back());
	wait_for(p_listener.clips_done, before);
}

// Each side saves once untimed before it is measured: the first video writer
// a process opens pays the codec libraries' one-time set-up (a few hundred ms of
// CPU here) and the first encoder's buffers fault in fresh pages, which would
// otherwise fall on whichever side runs first.
void save_engine(benchmark::State &p_state) {
	const String path = String(save_path("bench_kestro_engine.mp4").c_str());
	BenchKestroListener listener;
	Variant clip_ref = ClassDB::instantiate("ExtraImgs");
	Object *clip = clip_ref.get_validated_object();
	clip->connect("recv_done", callable_mp(&listener, &BenchKestroListener::on_recv_done));
	clip->call("set_fps", 60);
	push_all_but_last(clip, path);
	complete_and_wait(clip, listener);
	for (auto _ : p_state) {
		p_state.PauseTiming();
		push_all_but_last(clip, path);
		p_state.ResumeTiming();
		complete_and_wait(clip, listener);
	}
	clip_ref = Variant();
	MessageQueue::get_singleton()->flush();
	p_state.SetItemsProcessed(p_state.iterations() * SAVE_FRAMES);
	std::filesystem::remove(path.utf8().get_data());
}

void write_with_opencv(const std::string &p_path) {
	cv::VideoWriter writer(p_path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', '2', '6', '4'), 60.0,
						   cv::Size(SAVE_WIDTH, SAVE_HEIGHT), true);
	for (const PackedByteArray &frame : save_frames()) {
		writer.write(cv::Mat(SAVE_HEIGHT, SAVE_WIDTH, CV_8UC3, const_cast<uint8_t *>(frame.ptr())));
	}
	writer.release();
}

void save_opencv(benchmark::State &p_state) {
	const std::string path = save_path("bench_kestro_opencv.mp4");
	write_with_opencv(path);
	for (auto _ : p_state) {
		write_with_opencv(path);
	}
	p_state.SetItemsProcessed(p_state.iterations() * SAVE_FRAMES);
	std::filesystem::remove(path);
}

// The saves run first: right after the 1080p captures, whichever save ran
// next was measured slower (up to 1.5x on either side), an after-effect of the
// captures' memory and pipelines rather than of the save path.
void register_all() {
	benchmark::RegisterBenchmark("save_300/engine", save_engine)->Unit(benchmark::kMillisecond)->Iterations(3);
	benchmark::RegisterBenchmark("save_300/opencv", save_opencv)->Unit(benchmark::kMillisecond)->Iterations(3);
	benchmark::RegisterBenchmark("capture_1080p/engine", capture_engine)->Unit(benchmark::kMillisecond)->Iterations(5);
	benchmark::RegisterBenchmark("capture_1080p/opencv", capture_opencv)->Unit(benchmark::kMillisecond)->Iterations(5);
}

// The engine as start-up leaves it for the library: core, settings, message
// queue, a rendering server that keeps textures, the scene classes, and the
// library loaded as an extension up to the scene level.
struct BenchEngine {
	TestOS os;
	ProjectSettings *settings = nullptr;
	MessageQueue *queue = nullptr;
	RenderingServerDefault *rendering_server = nullptr;
	void *library = nullptr;

	bool start() {
		FileAccessUnix::setup();
		DirAccessUnix::setup();
		Thread::make_main_thread();
		settings = memnew(ProjectSettings);
		queue = memnew(MessageQueue);
		rendering_server = memnew(RenderingServerDefault);
		register_scene_types();
		ZVExtension::register_interface_functions();
		library = dlopen(KESTRO_CPP_TESTING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
		if (!library) {
			return false;
		}
		const auto entry = reinterpret_cast<ZVExtensionInitializationFunction>(dlsym(library, "kestro_cpp_init"));
		auto set_factory = reinterpret_cast<void (*)(kestro::CameraFactory)>(
				dlsym(library, "kestro_cpp_testing_set_camera_factory"));
		if (!entry || !set_factory) {
			return false;
		}
		set_factory(&make_bench_camera);
		ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
		if (manager->load_extension_from_function("libzorva://kestro_cpp", &entry) !=
			ZVExtensionManager::LOAD_STATUS_OK) {
			return false;
		}
		for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
			manager->initialize_extensions(ZVExtension::InitializationLevel(level));
		}
		return true;
	}

	void stop() {
		ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
		for (int32_t level = manager->get_level(); level >= 0; level--) {
			manager->deinitialize_extensions(ZVExtension::InitializationLevel(level));
		}
		manager->unload_extension("libzorva://kestro_cpp");
		ZVExtension::clear_interface_functions();
		memdelete(rendering_server);
		memdelete(queue);
		memdelete(settings);
		Thread::release_main_thread();
	}
};

} // namespace

int main(int argc, char **argv) {
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	// Handing a 1080p frame over builds a new 6 MB image each time. With glibc's
	// default threshold every such block is mapped and unmapped, and each unmap
	// interrupts all threads of the process, the capture worker included; the
	// run keeps large blocks on the heap, as a long-running engine's would be.
	mallopt(M_MMAP_THRESHOLD, 256 << 20);
	mallopt(M_TRIM_THRESHOLD, 512 << 20);
	StringName::setup();
	register_core_types();
	BenchEngine engine;
	if (!engine.start()) {
		return 1;
	}
	register_all();
	bench::RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	benchmark::ClearRegisteredBenchmarks();
	save_frames().clear();
	engine.stop();
	unregister_core_types();
	StringName::cleanup();
	return 0;
}
