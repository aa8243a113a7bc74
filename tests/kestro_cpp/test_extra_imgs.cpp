#include "tests/kestro_cpp/support/host_calls.h"
#include "tests/kestro_cpp/support/loaded_library.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace test_extra_imgs_local {

using fake_host::signal_names;

class ExtraImgsTest : public testing::Test {
protected:
	std::unique_ptr<fake_host::HostRef> clip;

	void SetUp() override {
		ASSERT_TRUE(fake_host::kestro_library().loaded);
		clip = fake_host::create("ExtraImgs");
		fake_host::take_signals();
	}
	void TearDown() override {
		clip.reset();
		fake_host::flush_deferred();
		fake_host::take_signals();
	}
	Variant call(const std::string &p_method, const std::vector<Variant> &p_args = {}) {
		return fake_host::call("ExtraImgs", clip->get(), p_method, p_args);
	}
	int push(int p_count, uint8_t p_value = 0) {
		PackedByteArray bytes;
		bytes.resize(p_count);
		for (int i = 0; i < p_count; i++) {
			bytes.write[i] = uint8_t(p_value + i);
		}
		return int(call("push_data", {bytes}));
	}
};

TEST_F(ExtraImgsTest, PushDataAnswersTheBytesStillMissingOrLeftOver) {
	call("start_record", {2, 1, 3, 3, 2, String(), 1.0});
	EXPECT_EQ(signal_names(fake_host::take_signals()),
			  (std::vector<std::string>{"recv_started", "msg_notified: setup 0 c 0 x 0 0frames to 3 c 2 x 1 3frames",
										"msg_notified: setup done 3 c 2 x 1 3frames"}));
	EXPECT_EQ(push(4), -14);
	EXPECT_EQ(push(10), -4);
	EXPECT_EQ(push(8), 4);
	EXPECT_EQ(push(5), 5);
	EXPECT_TRUE(fake_host::take_signals().empty());
	const fake_host::EmittedSignal done = fake_host::wait_for_signal("recv_done");
	EXPECT_EQ(int(done.args[0]), 0);
	EXPECT_DOUBLE_EQ(double(call("get_impact_pct")), 2.0 / 3.0);
	EXPECT_DOUBLE_EQ(double(call("get_inter_frame_pct")), 1.0 / 3.0);
}

TEST_F(ExtraImgsTest, ANewObjectUsesNoPushedBytes) {
	EXPECT_EQ(push(0), 0);
	EXPECT_EQ(push(7), 7);
}

TEST_F(ExtraImgsTest, ReplayShowsTheSelectedFrameAndRefusesOutsideTheClip) {
	call("set_fps", {240});
	call("start_record", {2, 1, 1, 120, 90, String(), 0.0});
	for (int frame = 0; frame < 120; frame++) {
		push(2, uint8_t(frame * 2));
	}
	fake_host::wait_for_signal("recv_done");
	EXPECT_DOUBLE_EQ(double(call("get_total_sec")), 0.5);
	EXPECT_DOUBLE_EQ(double(call("get_impact_pct")), 0.75);
	const Variant texture = call("get_replay_texture");
	EXPECT_EQ(fake_host::texture_bytes(texture), (std::vector<uint8_t>{0, 1}));
	EXPECT_TRUE(bool(call("update_replay_progress", {0.5})));
	EXPECT_EQ(fake_host::texture_bytes(texture), (std::vector<uint8_t>{118, 119}));
	EXPECT_TRUE(bool(call("update_replay_progress", {1.0})));
	EXPECT_EQ(fake_host::texture_bytes(texture)[0], 238);
	fake_host::take_signals();
	EXPECT_FALSE(bool(call("update_replay_progress", {1.5})));
	EXPECT_FALSE(bool(call("update_replay_progress", {-0.5})));
	EXPECT_EQ(signal_names(fake_host::take_signals()),
			  (std::vector<std::string>(2, "msg_notified: out of range in update_replay_progress")));
}

TEST_F(ExtraImgsTest, ASecondClipOfTheSameLayoutKeepsTheTextureAndShowsItsFirstFrame) {
	for (const uint8_t value : {10, 50}) {
		call("start_record", {2, 1, 1, 2, 0, String(), 0.0});
		push(4, value);
		fake_host::wait_for_signal("recv_done");
	}
	const Variant texture = call("get_replay_texture");
	EXPECT_EQ(fake_host::texture_bytes(texture), (std::vector<uint8_t>{50, 51}));
	call("start_record", {1, 2, 1, 2, 0, String(), 0.0});
	push(4, 90);
	fake_host::wait_for_signal("recv_done");
	EXPECT_NE(call("get_replay_texture").operator Object *(), texture.operator Object *());
	EXPECT_EQ(Vector3(call("get_w_h_c")), Vector3(1, 2, 1));
}

TEST_F(ExtraImgsTest, ALayoutOutsideTheLimitsIsRefusedBeforeAllocating) {
	struct Case {
		int width, height, channels, frames;
	};
	const Case cases[] = {{64, 64, 2, 10}, {64, 64, 3, 0}, {0, 64, 3, 10}, {16384, 16384, 3, 100}};
	for (const Case &c : cases) {
		call("start_record", {c.width, c.height, c.channels, c.frames, 0, String(), 0.0});
		const std::vector<std::string> names = signal_names(fake_host::take_signals());
		ASSERT_EQ(names.size(), 2u);
		EXPECT_EQ(names[1].rfind("msg_notified: setup refused", 0), 0u) << names[1];
		EXPECT_EQ(push(12), 12);
	}
}

class ExtraImgsFilesConcurrency : public TempDirTest {};

TEST_F(ExtraImgsFilesConcurrency, SavesAClipAndImportsItBack) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	auto clip = fake_host::create("ExtraImgs");
	Object *object = clip->get();
	const String path = String(path_of("clip.mp4").c_str());
	fake_host::call("ExtraImgs", object, "set_fps", {30});
	fake_host::call("ExtraImgs", object, "start_record", {32, 16, 3, 6, 3, path, 1.0});
	PackedByteArray frame;
	frame.resize(32 * 16 * 3);
	for (int i = 0; i < 6; i++) {
		memset(frame.ptrw(), i * 40, size_t(frame.size()));
		fake_host::call("ExtraImgs", object, "push_data", {frame});
	}
	EXPECT_FALSE(bool(fake_host::call("ExtraImgs", object, "update_replay_progress", {0.5})));
	EXPECT_EQ(int(fake_host::wait_for_signal("recv_done").args[0]), 0);
	EXPECT_EQ(String(fake_host::call("ExtraImgs", object, "get_cur_file_path", {})), path);

	EXPECT_TRUE(bool(fake_host::call("ExtraImgs", object, "start_import", {path})));
	EXPECT_EQ(int(fake_host::wait_for_signal("recv_done").args[0]), 0);
	EXPECT_DOUBLE_EQ(double(fake_host::call("ExtraImgs", object, "get_impact_pct", {})), -1.0);
	ASSERT_TRUE(bool(fake_host::call("ExtraImgs", object, "update_replay_progress", {1.0})));
	const std::vector<uint8_t> last =
			fake_host::texture_bytes(fake_host::call("ExtraImgs", object, "get_replay_texture", {}));
	ASSERT_EQ(last.size(), size_t(32 * 16 * 3));
	EXPECT_NEAR(last[100], 200, 4);
}

TEST_F(ExtraImgsFilesConcurrency, FailuresAreReportedWithTheirCodesAndMessages) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	auto clip = fake_host::create("ExtraImgs");
	Object *object = clip->get();
	const auto import = [object](const String &p_path) {
		return bool(fake_host::call("ExtraImgs", object, "start_import", {p_path}));
	};
	EXPECT_FALSE(import(String(path_of("missing.mp4").c_str())));
	EXPECT_EQ(signal_names(fake_host::take_signals()),
			  (std::vector<std::string>{"msg_notified: file not exist in import"}));

	const std::filesystem::path text = path_of("notes.avi");
	FILE *file = fopen(text.c_str(), "w");
	fputs("not a video", file);
	fclose(file);
	EXPECT_TRUE(import(String(text.c_str())));
	EXPECT_EQ(int(fake_host::wait_for_signal("recv_done").args[0]), -2);

	fake_host::call("ExtraImgs", object, "set_fps", {30});
	fake_host::call("ExtraImgs", object, "start_record", {2, 2, 1, 2, 0, String("rtmp://host/live.mp4"), 1.0});
	PackedByteArray half;
	half.resize(4);
	fake_host::call("ExtraImgs", object, "push_data", {half});
	EXPECT_FALSE(import(String(text.c_str())));
	fake_host::call("ExtraImgs", object, "push_data", {half});
	EXPECT_EQ(int(fake_host::wait_for_signal("recv_done").args[0]), -1);
	EXPECT_FALSE(bool(fake_host::call("ExtraImgs", object, "update_replay_progress", {1.0})));
}

} // namespace test_extra_imgs_local
