#include "servers/debugger/servers_debugger.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/io/resource.h"
#include "core/object/script_language_extension.h"
#include "core/os/thread.h"
#include "servers/display/display_server_headless.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_debugger_peer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_servers_debugger_local {

// A renderer with the reports a test sets, recording its forced draws.
class ReportingRenderingServer : public RenderingServerDefault {
public:
	List<RenderingServerTypes::TextureInfo> textures;
	List<RenderingServerTypes::MeshInfo> meshes;
	Vector<RenderingServerTypes::FrameProfileArea> areas;
	uint64_t profile_frame = 0;
	bool changed = false;
	int syncs = 0;
	std::vector<double> draw_steps;

	void texture_list_usage(List<RenderingServerTypes::TextureInfo> *r_info) override {
		for (const RenderingServerTypes::TextureInfo &info : textures) {
			r_info->push_back(info);
		}
	}
	void mesh_list_usage(List<RenderingServerTypes::MeshInfo> *r_info) override {
		for (const RenderingServerTypes::MeshInfo &info : meshes) {
			r_info->push_back(info);
		}
	}
	Vector<RenderingServerTypes::FrameProfileArea> get_frame_profile() override { return areas; }
	uint64_t get_frame_profile_frame() override { return profile_frame; }
	String get_video_adapter_name() const override { return "Test Adapter"; }
	void sync() override { syncs++; }
	bool has_changed() const override { return changed; }
	void draw(bool p_present, double p_frame_step) override {
		EXPECT_TRUE(p_present);
		draw_steps.push_back(p_frame_step);
	}
};

class ForegroundRecordingDisplayServer : public DisplayServerHeadless {
public:
	std::vector<WindowID> raised;
	void window_move_to_foreground(WindowID p_window) override { raised.push_back(p_window); }
};

// A language whose profiling records a test sets; it writes no more than the room it is given.
class ProfiledLanguage : public ScriptLanguageExtension {
public:
	std::vector<ProfilingInfo> frame;
	std::vector<ProfilingInfo> accumulated;
	std::vector<std::string> calls;

	static int write(const std::vector<ProfilingInfo> &p_records, ProfilingInfo *p_info, int p_max) {
		const int count = std::min(int(p_records.size()), p_max);
		for (int i = 0; i < count; i++) {
			p_info[i] = p_records[size_t(i)];
		}
		return count;
	}
	void profiling_start() override { calls.push_back("start"); }
	void profiling_stop() override { calls.push_back("stop"); }
	void profiling_set_save_native_calls(bool p_enable) override {
		calls.push_back(p_enable ? "native:on" : "native:off");
	}
	int profiling_get_accumulated_data(ProfilingInfo *p_info, int p_max) override {
		return write(accumulated, p_info, p_max);
	}
	int profiling_get_frame_data(ProfilingInfo *p_info, int p_max) override { return write(frame, p_info, p_max); }
};

ScriptLanguage::ProfilingInfo record(const char *p_signature, uint64_t p_calls, uint64_t p_total, uint64_t p_self,
									 uint64_t p_internal = 0) {
	return ScriptLanguage::ProfilingInfo{StringName(p_signature), p_calls, p_total, p_self, p_internal};
}

MemoryDebuggerPeer *servers_peer = nullptr;

Ref<RemoteDebuggerPeer> create_servers_peer(const String &) {
	return Ref<RemoteDebuggerPeer>(servers_peer);
}

class SteppedClockOS : public TestOS {
public:
	uint64_t now_usec = 5000000;
	uint64_t get_ticks_usec() const override { return now_usec; }
};

// A remote debugger over a memory peer, the engine, a renderer and a display
// server, with the servers debugger created as the server registration does.
class ServersDebuggerTest : public TempDirTest {
protected:
	SteppedClockOS os;
	ProjectSettings settings;
	Engine engine;
	ErrorCapture capture;
	Ref<MemoryDebuggerPeer> peer;
	ReportingRenderingServer *rendering = nullptr;
	ForegroundRecordingDisplayServer *display = nullptr;

	void SetUp() override {
		TempDirTest::SetUp();
		os.set_stdout_enabled(false);
		Thread::make_main_thread();
		rendering = memnew(ReportingRenderingServer);
		display = memnew(ForegroundRecordingDisplayServer);
		peer.instantiate();
		servers_peer = peer.ptr();
		EngineDebugger::register_uri_handler("memory://", create_servers_peer);
		EngineDebugger::initialize("memory://editor", false, false, Vector<String>(), nullptr);
		ASSERT_TRUE(EngineDebugger::is_active());
		ServersDebugger::initialize();
		ASSERT_NE(ServersDebugger::get_singleton(), nullptr);
		peer->sent.clear();
	}

	void TearDown() override {
		ServersDebugger::deinitialize();
		EngineDebugger::deinitialize();
		servers_peer = nullptr;
		memdelete(display);
		memdelete(rendering);
		Thread::release_main_thread();
		TempDirTest::TearDown();
	}

	EngineDebugger *debugger() { return EngineDebugger::get_singleton(); }

	// Sends the front end's "servers:<p_command>"; gives whether it was captured.
	bool command(const char *p_command) {
		bool captured = false;
		EXPECT_EQ(debugger()->capture_parse("servers", p_command, Array(), captured), OK);
		return captured;
	}

	void frame() { debugger()->iteration(20000, 5000, 1000, 1.0 / 60.0); }

	String file(const char *p_name) {
		std::ofstream(path_of(p_name)) << "{}";
		return String::from_utf8(path_of(p_name).string().c_str());
	}
};

TEST_F(ServersDebuggerTest, LivesOnlyWithADebuggerAndLeavesNothingBehind) {
	EXPECT_TRUE(EngineDebugger::has_profiler("servers"));
	EXPECT_TRUE(EngineDebugger::has_profiler("visual"));
	EXPECT_TRUE(EngineDebugger::has_capture("servers"));
	// A second registration keeps the one instance.
	ServersDebugger *first = ServersDebugger::get_singleton();
	ServersDebugger::initialize();
	EXPECT_EQ(ServersDebugger::get_singleton(), first);

	// Going while both profilers run sends no closing messages.
	debugger()->profiler_enable("servers", true);
	debugger()->profiler_enable("visual", true);
	peer->sent.clear();
	ServersDebugger::deinitialize();
	EXPECT_EQ(ServersDebugger::get_singleton(), nullptr);
	EXPECT_FALSE(EngineDebugger::has_profiler("servers"));
	EXPECT_FALSE(EngineDebugger::has_profiler("visual"));
	EXPECT_FALSE(EngineDebugger::has_capture("servers"));
	EXPECT_TRUE(peer->sent.empty());
	EXPECT_TRUE(capture.get_shown_errors().empty());

	// Without an active debugger the registration creates nothing.
	EngineDebugger::deinitialize();
	ServersDebugger::initialize();
	EXPECT_EQ(ServersDebugger::get_singleton(), nullptr);
}

TEST_F(ServersDebuggerTest, CommandsAreCapturedOnlyWhenSpelledWhole) {
	const struct {
		const char *command;
		bool captured;
		const char *answer;
	} cases[] = {
			{"memory", true, "servers:memory_usage"}, {"draw", true, "servers:drawn"}, {"foreground", true, nullptr},
			{"memory_usage", false, nullptr},		  {"Memory", false, nullptr},	   {"", false, nullptr},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.command);
		peer->sent.clear();
		EXPECT_EQ(command(c.command), c.captured);
		EXPECT_EQ(peer->names(), c.answer ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
	}
	// Raising the window asks the display server for the main window.
	EXPECT_EQ(display->raised, std::vector<DisplayServer::WindowID>{DisplayServer::MAIN_WINDOW_ID});
}

RenderingServerTypes::TextureInfo texture(uint64_t p_rid, uint32_t p_depth, int64_t p_bytes, const String &p_path,
										  RenderingServerEnums::TextureType p_type) {
	RenderingServerTypes::TextureInfo info;
	info.texture = RID::from_uint64(p_rid);
	info.width = 64;
	info.height = 32;
	info.depth = p_depth;
	info.format = Image::FORMAT_RGBA8;
	info.bytes = p_bytes;
	info.path = p_path;
	info.type = p_type;
	return info;
}

RenderingServerTypes::MeshInfo mesh(uint64_t p_rid, uint32_t p_vertex_bytes, uint32_t p_index_bytes,
									const String &p_path) {
	RenderingServerTypes::MeshInfo info;
	info.mesh = RID::from_uint64(p_rid);
	info.path = p_path;
	info.vertex_buffer_size = p_vertex_bytes;
	info.index_buffer_size = p_index_bytes;
	info.vertex_count = 36;
	return info;
}

TEST_F(ServersDebuggerTest, MemoryReportListsTexturesAndMeshesLargestFirst) {
	const String json_path = file("data.json");
	const String cached_path = file("cached.json");
	Ref<Resource> cached;
	cached.instantiate();
	cached->set_path(cached_path);

	rendering->textures.push_back(texture(9, 0, 4096, "", RenderingServerEnums::TEXTURE_TYPE_2D));
	rendering->textures.push_back(texture(3, 4, 1000, json_path, RenderingServerEnums::TEXTURE_TYPE_3D));
	rendering->textures.push_back(texture(7, 2, 1000, "res://missing.png", RenderingServerEnums::TEXTURE_TYPE_LAYERED));
	// Sizes past 2 GiB wrap as the front end reads them.
	rendering->textures.push_back(texture(1, 0, int64_t(1) << 32 | 5, "", RenderingServerEnums::TEXTURE_TYPE_2D));
	rendering->meshes.push_back(mesh(20, 0, 0, ""));
	rendering->meshes.push_back(mesh(21, 0, 0, "res://empty.mesh"));
	rendering->meshes.push_back(mesh(5, 600, 400, cached_path));
	ASSERT_TRUE(command("memory"));

	const std::vector<Array> reports = peer->data_of("servers:memory_usage");
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0], (Array{
								  6 * 4,
								  "",
								  "64x32 RGBA8",
								  "Texture2D",
								  4096,
								  json_path,
								  "64x32x4 RGBA8",
								  "JSON",
								  1000,
								  cached_path,
								  "36 Vertices",
								  "Resource",
								  1000,
								  "res://missing.png",
								  "64x32x2 RGBA8",
								  "TextureLayered",
								  1000,
								  "",
								  "64x32 RGBA8",
								  "Texture2D",
								  5,
								  "res://empty.mesh",
								  "36 Vertices",
								  "Mesh",
								  0,
						  }));
}

TEST_F(ServersDebuggerTest, ForcedDrawsStepByTheTimeSinceTheLastOne) {
	rendering->changed = true;
	ASSERT_TRUE(command("draw"));
	os.now_usec += 250000;
	ASSERT_TRUE(command("draw"));
	ASSERT_TRUE(command("foreground"));
	os.now_usec += 1000000;
	ASSERT_TRUE(command("draw"));
	EXPECT_EQ(rendering->draw_steps, (std::vector<double>{0.0, 0.25, 0.0}));
	EXPECT_EQ(peer->data_of("servers:drawn"), (std::vector<Array>(3, Array())));

	// With nothing changed the renderer syncs without drawing; the answer still goes.
	rendering->changed = false;
	ASSERT_TRUE(command("draw"));
	EXPECT_EQ(rendering->syncs, 4);
	EXPECT_EQ(rendering->draw_steps.size(), 3u);
	EXPECT_EQ(peer->data_of("servers:drawn").size(), 4u);
}

// The frame layout with no script functions: number, five times, then the servers.
Array servers_frame(int p_frame, double p_script_time, const Array &p_servers, const Array &p_scripts = Array()) {
	Array frame{p_frame, 0.02, 0.005, 0.001, 1.0 / 60.0, p_script_time};
	frame.append_array(p_servers);
	frame.append_array(p_scripts.is_empty() ? Array{0} : p_scripts);
	return frame;
}

TEST_F(ServersDebuggerTest, ServersFramesCarryWhatEachServerReported) {
	// An empty frame is eight elements.
	debugger()->profiler_enable("servers", true);
	frame();
	EXPECT_EQ(peer->data_of("servers:profile_frame"), (std::vector<Array>{servers_frame(0, 0.0, Array{0})}));

	// Names convert to names, times to floats; a trailing element alone is ignored.
	peer->sent.clear();
	EngineDebugger::profiler_add_frame_data(
			"servers", Array{"physics_2d", StringName("step"), 0.5, "island", 2, Vector2(), "0.25", StringName("x")});
	EngineDebugger::profiler_add_frame_data("servers", Array{StringName("physics_3d"), "flush_queries", true});
	engine.increment_process_frames();
	frame();
	// A server that reports nothing in a frame is still listed, without functions.
	frame();
	const std::vector<Array> frames = peer->data_of("servers:profile_frame");
	ASSERT_EQ(frames.size(), 2u);
	EXPECT_EQ(frames[0],
			  servers_frame(1, 0.0,
							Array{2, StringName("physics_2d"), 6, StringName("step"), 0.5, StringName("island"), 2.0,
								  StringName(), 0.25, StringName("physics_3d"), 2, StringName("flush_queries"), 1.0}));
	EXPECT_EQ(frames[1], servers_frame(1, 0.0, Array{2, StringName("physics_2d"), 0, StringName("physics_3d"), 0}));

	// Switching off sends the total without servers; enabling again forgets them.
	peer->sent.clear();
	debugger()->profiler_enable("servers", false);
	EXPECT_EQ(peer->names(), std::vector<std::string>{"servers:profile_total"});
	EXPECT_EQ(peer->data_of("servers:profile_total")[0], servers_frame(1, 0.0, Array{0}));
	debugger()->profiler_enable("servers", true);
	peer->sent.clear();
	frame();
	EXPECT_EQ(peer->data_of("servers:profile_frame"), (std::vector<Array>{servers_frame(1, 0.0, Array{0})}));
}

TEST_F(ServersDebuggerTest, ForegroundSkipsExactlyOneFrameUntilToggled) {
	debugger()->profiler_enable("servers", true);
	ASSERT_TRUE(command("foreground"));
	frame();
	frame();
	EXPECT_EQ(peer->data_of("servers:profile_frame").size(), 1u);

	// Toggling clears a pending skip: the total is not skipped either.
	ASSERT_TRUE(command("foreground"));
	debugger()->profiler_enable("servers", false);
	debugger()->profiler_enable("servers", true);
	frame();
	EXPECT_EQ(peer->data_of("servers:profile_total").size(), 1u);
	EXPECT_EQ(peer->data_of("servers:profile_frame").size(), 2u);
}

class ServersDebuggerScriptsTest : public ServersDebuggerTest {
protected:
	ProfiledLanguage *language = nullptr;

	void SetUp() override {
		language = memnew(ProfiledLanguage);
		ASSERT_EQ(ScriptServer::register_language(language), OK);
		ServersDebuggerTest::SetUp();
	}
	void TearDown() override {
		ServersDebuggerTest::TearDown();
		ScriptServer::unregister_language(language);
		memdelete(language);
	}
};

TEST_F(ServersDebuggerScriptsTest, FramesCarryTheCostliestFunctionsAndAnnounceEachSignatureOnce) {
	language->frame = {record("a", 1, 100, 50), record("b", 2, 300, 200, 7), record("c", 3, 200, 150)};
	debugger()->profiler_enable("servers", true, Array{2, false});
	EXPECT_EQ(language->calls, (std::vector<std::string>{"start", "native:off"}));
	frame();
	frame();
	language->frame = {record("a", 4, 900, 1000000)};
	frame();

	EXPECT_EQ(peer->data_of("servers:function_signature"),
			  (std::vector<Array>{Array{StringName("b"), 0}, Array{StringName("c"), 1}, Array{StringName("a"), 2}}));
	const std::vector<Array> frames = peer->data_of("servers:profile_frame");
	ASSERT_EQ(frames.size(), 3u);
	const Array costliest{10, 0, 2, 0.0002, 0.0003, 0.000007, 1, 3, 0.00015, 0.0002, 0.0};
	EXPECT_EQ(frames[0], servers_frame(0, 0.00035, Array{0}, costliest));
	EXPECT_EQ(frames[1], frames[0]);
	EXPECT_EQ(frames[2], servers_frame(0, 1.0, Array{0}, Array{5, 2, 4, 1.0, 0.0009, 0.0}));
	// Every frame's signatures went out before the frame that first holds them.
	EXPECT_EQ(peer->names()[0], "servers:function_signature");

	// The total carries the accumulated records; enabling again numbers signatures anew.
	peer->sent.clear();
	language->accumulated = {record("c", 9, 10, 10)};
	debugger()->profiler_enable("servers", false);
	EXPECT_EQ(language->calls.back(), "stop");
	EXPECT_EQ(peer->data_of("servers:profile_total")[0],
			  servers_frame(0, 0.00001, Array{0}, Array{5, 1, 9, 0.00001, 0.00001, 0.0}));
	debugger()->profiler_enable("servers", true, Array{1});
	peer->sent.clear();
	frame();
	EXPECT_EQ(peer->data_of("servers:function_signature"), (std::vector<Array>{Array{StringName("a"), 0}}));
}

TEST_F(ServersDebuggerScriptsTest, OptionsSetTheLimitAndNativeCallRecording) {
	language->frame = {record("a", 1, 100, 50)};
	const struct {
		Array options;
		std::vector<std::string> calls;
		int functions;
	} cases[] = {
			{Array{-5}, {"start"}, 0},
			{Array{3, true}, {"start", "native:on"}, 1},
			{Array{0, 1}, {"start"}, 0},
			{Array{"x", true}, {"start", "native:on"}, 0},
			{Array{5, true, true}, {"start"}, 1},
			{Array(), {"start"}, 1},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.options.size());
		language->calls.clear();
		peer->sent.clear();
		debugger()->profiler_enable("servers", true, c.options);
		frame();
		debugger()->profiler_enable("servers", false);
		EXPECT_EQ(language->calls, [&]() {
			std::vector<std::string> calls = c.calls;
			calls.push_back("stop");
			return calls;
		}());
		EXPECT_EQ(peer->data_of("servers:function_signature").size(), size_t(c.functions));
		const Array frame_data = peer->data_of("servers:profile_frame")[0];
		EXPECT_EQ(int(frame_data[7]), 5 * c.functions);
		EXPECT_EQ(double(frame_data[5]), c.functions ? 0.00005 : 0.0);
	}
}

TEST_F(ServersDebuggerScriptsTest, TheRecordBufferFollowsTheSettingWithinItsRange) {
	for (int i = 0; i < 300; i++) {
		language->frame.push_back(record("f", 1, uint64_t(i), 1));
	}
	const struct {
		int64_t setting;
		int functions;
	} cases[] = {{200, 200}, {-1, 128}, {int64_t(1) << 40, 300}};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.setting);
		ServersDebugger::deinitialize();
		settings.set_setting("debug/settings/profiler/max_functions", c.setting);
		ServersDebugger::initialize();
		debugger()->profiler_enable("servers", true, Array{100000});
		peer->sent.clear();
		frame();
		EXPECT_EQ(int(peer->data_of("servers:profile_frame")[0][7]), 5 * c.functions);
		debugger()->profiler_enable("servers", false);
	}
}

TEST_F(ServersDebuggerTest, VisualProfilerForwardsTheRenderersAreas) {
	debugger()->profiler_enable("visual", true);
	EXPECT_TRUE(rendering->is_frame_profiling_enabled());
	EXPECT_EQ(peer->data_of("visual:hardware_info"),
			  (std::vector<Array>{Array{os.get_processor_name(), "Test Adapter"}}));

	// A frame without measured areas sends nothing.
	frame();
	EXPECT_TRUE(peer->data_of("visual:profile_frame").empty());
	rendering->profile_frame = 77;
	rendering->areas.push_back(RenderingServerTypes::FrameProfileArea{"Render", 2.5, 1.5});
	rendering->areas.push_back(RenderingServerTypes::FrameProfileArea{"Sky", 0.5, 0.25});
	frame();
	EXPECT_EQ(peer->data_of("visual:profile_frame"),
			  (std::vector<Array>{Array{77, 6, "Render", 1.5, 2.5, "Sky", 0.25, 0.5}}));

	peer->sent.clear();
	debugger()->profiler_enable("visual", false);
	EXPECT_FALSE(rendering->is_frame_profiling_enabled());
	EXPECT_EQ(peer->names(), std::vector<std::string>{"visual:hardware_info"});
}

} // namespace test_servers_debugger_local
