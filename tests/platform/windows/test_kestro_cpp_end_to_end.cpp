// libkestro_cpp driven through the engine: the engine loads it from its
// configuration file through the Windows layer, and a swing clip goes through
// the engine's own classes: recorded frame by frame, saved as a video by the
// library's worker, imported back and replayed into an engine ImageTexture
// whose pixels come back from the rendering server.
#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/io/file_access.h"
#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/method_bind.h"
#include "core/os/thread.h"
#include "kestro_cpp/binding/engine_hashes.h"
#include "scene/register_scene_types.h"
#include "scene/resources/image_texture.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace test_kestro_cpp_end_to_end_local {

// Records the codes of "recv_done", which the library emits on the main thread.
class KestroClipListener : public Object {
	ZVCLASS(KestroClipListener, Object);

public:
	std::vector<int64_t> codes;
	void on_done(int64_t p_code) { codes.push_back(p_code); }
};

class KestroCppEndToEndConcurrency : public OSWindowsTest {
protected:
	ProjectSettings *settings = nullptr;
	RenderingServerDefault *rendering_server = nullptr;
	MessageQueue *message_queue = nullptr;
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
	String config;

	void SetUp() override {
		OSWindowsTest::SetUp();
		settings = new ProjectSettings;
		Thread::make_main_thread();
		message_queue = memnew(MessageQueue);
		register_scene_types();
		rendering_server = memnew(RenderingServerDefault);
		ZVExtension::register_interface_functions();
		std::ofstream(root / "kestro_cpp.zvextension")
				<< "[configuration]\nentry_symbol = \"kestro_cpp_init\"\ncompatibility_minimum = \"4.5\"\n"
				   "[libraries]\nwindows.x86_64 = \""
				<< KESTRO_CPP_LIBRARY << "\"\n";
		config = temp_path("kestro_cpp.zvextension");
		ASSERT_EQ(manager->load_extension(config), ZVExtensionManager::LOAD_STATUS_OK);
		for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
			manager->initialize_extensions(ZVExtension::InitializationLevel(level));
		}
	}
	void TearDown() override {
		MessageQueue::get_singleton()->flush();
		for (int32_t level = manager->get_level(); level >= 0; level--) {
			manager->deinitialize_extensions(ZVExtension::InitializationLevel(level));
		}
		manager->unload_extension(config);
		ZVExtension::clear_interface_functions();
		EXPECT_EQ(rendering_server->get_texture_storage().get_texture_count(), 0u);
		memdelete(rendering_server);
		memdelete(message_queue);
		Thread::release_main_thread();
		delete settings;
		OSWindowsTest::TearDown();
	}

	// Runs the main thread's queue until the clip reports, as the main loop would.
	int64_t wait_for_done(KestroClipListener &p_listener) {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		const size_t before = p_listener.codes.size();
		while (p_listener.codes.size() == before && std::chrono::steady_clock::now() < deadline) {
			MessageQueue::get_singleton()->flush();
			std::this_thread::yield();
		}
		return p_listener.codes.size() > before ? p_listener.codes.back() : INT64_MIN;
	}
};

// Frame i is filled with the value 30 * i, so a replayed frame tells its index.
constexpr int WIDTH = 64, HEIGHT = 48, FRAMES = 8;

PackedByteArray stamped_frame(int p_index) {
	PackedByteArray bytes;
	bytes.resize(WIDTH * HEIGHT * 3);
	memset(bytes.ptrw(), 30 * p_index, size_t(bytes.size()));
	return bytes;
}

int replayed_stamp(const Ref<ImageTexture> &p_texture) {
	const Ref<Image> image = p_texture->get_image();
	if (image.is_null() || image->is_empty()) {
		return -1;
	}
	const Color centre = image->get_pixel(3 * WIDTH / 2, HEIGHT / 2);
	return int(centre.r * 255.0f / 30.0f + 0.5f);
}

TEST_F(KestroCppEndToEndConcurrency, RecordSaveImportAndReplayThroughTheEngine) {
	ErrorCapture capture;
	Object *clip = ClassDB::instantiate("ExtraImgs");
	ASSERT_NE(clip, nullptr);
	KestroClipListener listener;
	ASSERT_EQ(clip->connect("recv_done", callable_mp(&listener, &KestroClipListener::on_done)), OK);
	const String path = temp_path("swing.mp4");

	clip->call("set_fps", 30);
	clip->call("start_record", WIDTH, HEIGHT, 3, FRAMES, 4, path, 1.0);
	for (int i = 0; i < FRAMES; i++) {
		clip->call("push_data", stamped_frame(i));
	}
	ASSERT_EQ(wait_for_done(listener), 0) << "the recording was not saved";
	EXPECT_TRUE(FileAccess::exists(path));

	ASSERT_TRUE(bool(clip->call("start_import", path)));
	ASSERT_EQ(wait_for_done(listener), 0) << "the saved clip was not imported";
	const Ref<ImageTexture> texture(
			Object::cast_to<ImageTexture>(clip->call("get_replay_texture").get_validated_object()));
	ASSERT_TRUE(texture.is_valid());
	// One byte per texel: each pixel is a run of three texels, blue, green, red.
	EXPECT_EQ(texture->get_size(), Vector2(3 * WIDTH, HEIGHT));
	EXPECT_EQ(texture->get_format(), Image::FORMAT_R8);

	// Every frame comes back, in order, none dropped or repeated.
	for (int i = 0; i < FRAMES; i++) {
		ASSERT_TRUE(bool(clip->call("update_replay_progress", double(i) / (FRAMES - 1)))) << i;
		EXPECT_EQ(replayed_stamp(texture), i) << "replayed frame " << i;
	}
	memdelete(clip);
	MessageQueue::get_singleton()->flush();
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

// The library asks for engine methods by signature hash; a hash the engine
// does not compute the same way makes the look-up fail at run time.
TEST_F(KestroCppEndToEndConcurrency, TheLibrarysHashesAreTheEnginesOwn) {
	namespace h = kestro::hashes;
	const struct {
		const char *class_name;
		const char *method;
		int64_t hash;
	} binds[] = {{"Thread", "start", h::THREAD_START},
				 {"Thread", "is_started", h::THREAD_IS_STARTED},
				 {"Thread", "is_alive", h::THREAD_IS_ALIVE},
				 {"Thread", "wait_to_finish", h::THREAD_WAIT_TO_FINISH},
				 {"Semaphore", "wait", h::SEMAPHORE_WAIT},
				 {"Semaphore", "post", h::SEMAPHORE_POST},
				 {"Mutex", "lock", h::MUTEX_LOCK},
				 {"Mutex", "unlock", h::MUTEX_UNLOCK},
				 {"Image", "create_from_data", h::IMAGE_CREATE_FROM_DATA},
				 {"Image", "create_empty", h::IMAGE_CREATE_EMPTY},
				 {"ImageTexture", "create_from_image", h::IMAGE_TEXTURE_CREATE_FROM_IMAGE},
				 {"ImageTexture", "update", h::IMAGE_TEXTURE_UPDATE},
				 {"Texture2D", "get_width", h::TEXTURE2D_GET_SIZE},
				 {"Texture2D", "get_height", h::TEXTURE2D_GET_SIZE},
				 {"FileAccess", "file_exists", h::FILE_ACCESS_FILE_EXISTS},
				 {"DirAccess", "remove_absolute", h::DIR_ACCESS_REMOVE_ABSOLUTE},
				 {"Object", "emit_signal", h::OBJECT_EMIT_SIGNAL},
				 {"Object", "call_deferred", h::OBJECT_CALL_DEFERRED}};
	for (const auto &b : binds) {
		const MethodBind *bind = ClassDB::get_method(b.class_name, b.method);
		ASSERT_NE(bind, nullptr) << b.class_name << "." << b.method;
		EXPECT_EQ(int64_t(bind->get_signature_hash()), b.hash) << b.class_name << "." << b.method;
	}
	const struct {
		Variant::Type type;
		const char *method;
		int64_t hash;
	} builtins[] = {{Variant::CALLABLE, "call_deferred", h::CALLABLE_CALL_DEFERRED},
					{Variant::PACKED_BYTE_ARRAY, "resize", h::PACKED_BYTE_ARRAY_RESIZE},
					{Variant::PACKED_BYTE_ARRAY, "size", h::PACKED_BYTE_ARRAY_SIZE},
					{Variant::ARRAY, "push_back", h::ARRAY_PUSH_BACK},
					{Variant::ARRAY, "sort_custom", h::ARRAY_SORT_CUSTOM}};
	for (const auto &b : builtins) {
		EXPECT_EQ(int64_t(Variant::get_builtin_method_hash(b.type, b.method)), b.hash) << b.method;
	}
	EXPECT_EQ(int64_t(Variant::get_utility_function_hash("print")), h::UTILITY_PRINT);
	EXPECT_EQ(int64_t(Variant::get_utility_function_hash("printerr")), h::UTILITY_PRINTERR);
}

} // namespace test_kestro_cpp_end_to_end_local
