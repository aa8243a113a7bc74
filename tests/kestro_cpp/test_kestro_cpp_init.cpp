#include "tests/kestro_cpp/support/fake_engine_host.h"
#include "tests/kestro_cpp/support/loaded_library.h"

#include <gtest/gtest.h>

namespace test_kestro_cpp_init_local {

using fake_host::ClassEntry;

std::vector<std::string> method_names(const ClassEntry &p_class) {
	std::vector<std::string> names;
	for (const fake_host::MethodEntry &method : p_class.methods) {
		names.push_back(method.name);
	}
	return names;
}

TEST(KestroCppInit, RegistersTheThreeClassesWithTheirMembersInOrder) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	EXPECT_EQ(fake_host::kestro_library().record.minimum_level, ZV_INITIALIZATION_SCENE);
	const ClassEntry *info = fake_host::find_class("KestroCppInfo");
	const ClassEntry *cam = fake_host::find_class("CvCam");
	ASSERT_NE(info, nullptr);
	ASSERT_NE(cam, nullptr);
	EXPECT_EQ(info->base, "Object");
	EXPECT_EQ(cam->base, "RefCounted");
	EXPECT_EQ(method_names(*info), (std::vector<std::string>{"get_version", "get_opencv_status"}));
	EXPECT_EQ(method_names(*cam),
			  (std::vector<std::string>{"start_connect", "start_record", "cancel_record", "start_import",
										"start_disconnect", "update_live_texture", "update_replay_texture",
										"reset_replay", "set_paused", "get_paused", "get_hw_list", "get_mem_size_gb"}));
	ASSERT_EQ(cam->signals.size(), 4u);
	EXPECT_EQ(cam->signals[2].name, "record_done");
	EXPECT_EQ(cam->signals[2].args,
			  (std::vector<std::pair<std::string, uint32_t>>{{"nr_drops", ZV_TYPE_INT}, {"rst_save", ZV_TYPE_INT}}));
	ASSERT_EQ(cam->properties.size(), 1u);
	EXPECT_EQ(cam->properties[0].setter, "set_paused");
	const fake_host::MethodEntry &connect = cam->methods[0];
	EXPECT_EQ(connect.arg_names,
			  (std::vector<std::string>{"cam_id", "width", "height", "fps", "before_sec", "after_sec"}));
	EXPECT_EQ(connect.arg_metadata, (std::vector<uint32_t>{3, 3, 3, 3, 10, 10}));
	EXPECT_EQ(cam->methods[1].arg_metadata, (std::vector<uint32_t>{0, 9}));
	EXPECT_EQ(cam->methods[10].flags, uint32_t(ZV_METHOD_FLAG_STATIC));
	EXPECT_EQ(cam->methods[10].result_type, uint32_t(ZV_TYPE_ARRAY));
}

TEST(KestroCppInit, OtherLevelsRegisterNothing) {
	fake_host::LoadedLibrary &library = fake_host::kestro_library();
	ASSERT_TRUE(library.loaded);
	const size_t classes = fake_host::state().classes.size();
	const size_t unregistered = fake_host::state().unregistered.size();
	for (const int32_t level : {ZV_INITIALIZATION_CORE, ZV_INITIALIZATION_SERVERS, ZV_INITIALIZATION_EDITOR}) {
		library.record.initialize(library.record.user_data, level);
		library.record.deinitialize(library.record.user_data, level);
	}
	EXPECT_EQ(fake_host::state().classes.size(), classes);
	EXPECT_EQ(fake_host::state().unregistered.size(), unregistered);
}

TEST(KestroCppInit, LeavingTheSceneLevelUnregistersTheClassesLastFirst) {
	fake_host::kestro_library();
	// The shipped build, loaded beside the test build, registers its own copies.
	fake_host::LoadedLibrary library = fake_host::load_library(KESTRO_CPP_LIBRARY);
	ASSERT_TRUE(library.loaded);
	const size_t classes = fake_host::state().classes.size();
	library.record.initialize(library.record.user_data, ZV_INITIALIZATION_SCENE);
	ASSERT_EQ(fake_host::state().classes.size(), classes + 3);
	fake_host::state().unregistered.clear();
	library.record.deinitialize(library.record.user_data, ZV_INITIALIZATION_SCENE);
	EXPECT_EQ(fake_host::state().unregistered, (std::vector<std::string>{"ExtraImgs", "CvCam", "KestroCppInfo"}));
	fake_host::state().classes.resize(classes);
}

TEST(KestroCppInit, RefusesAnOldEngineOrAMissingFunction) {
	fake_host::kestro_library();
	struct Case {
		uint32_t version[3];
		const char *hidden;
	};
	const Case cases[] = {{{4, 4, 9}, nullptr}, {{3, 9, 9}, nullptr}, {{4, 5, 0}, "ref_set_object"}};
	for (const Case &test_case : cases) {
		const uint32_t saved[3] = {fake_host::state().version[0], fake_host::state().version[1],
								   fake_host::state().version[2]};
		std::copy(std::begin(test_case.version), std::end(test_case.version), fake_host::state().version);
		if (test_case.hidden != nullptr) {
			fake_host::state().hidden_functions.push_back(test_case.hidden);
		}
		EXPECT_FALSE(fake_host::load_library(KESTRO_CPP_LIBRARY).loaded);
		fake_host::state().hidden_functions.clear();
		std::copy(std::begin(saved), std::end(saved), fake_host::state().version);
	}
	EXPECT_TRUE(fake_host::load_library(KESTRO_CPP_LIBRARY).loaded);
}

TEST(KestroCppInfo, AnswersItsVersionAndTheVideoBackEnds) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	EXPECT_EQ(String(fake_host::call("KestroCppInfo", nullptr, "get_version", {})), String("2.4.17"));
	const String status = fake_host::call("KestroCppInfo", nullptr, "get_opencv_status", {});
	EXPECT_TRUE(status.begins_with("=== OpenCV Build Information ===\n"));
	EXPECT_NE(status.find("\n\n=== Video I/O Backends ===\n"), -1);
	EXPECT_NE(status.find("Backend: FFMPEG | ID: 1900 | Built-in: YES | Has: YES\n"), -1);
	EXPECT_TRUE(status.ends_with("\n"));
}

TEST(KestroCppInit, AVariantCallWithTooFewArgumentsIsRefused) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	int error = 0;
	fake_host::call("CvCam", nullptr, "get_mem_size_gb", {Variant(1920), Variant(1080)}, &error);
	EXPECT_EQ(error, int(ZV_CALL_ERROR_TOO_FEW_ARGUMENTS));
	const Variant gb = fake_host::call("CvCam", nullptr, "get_mem_size_gb",
									   {Variant(1920), Variant(1080), Variant(60.0), Variant(3.0)}, &error);
	EXPECT_EQ(error, int(ZV_CALL_OK));
	EXPECT_DOUBLE_EQ(double(gb), 2.0 * 60 * 3 * 1920 * 1080 * 4 / 1073741824.0);
}

TEST(KestroCppHwList, ListsCaptureDevicesOrSaysThereAreNone) {
	ASSERT_TRUE(fake_host::kestro_library().loaded);
	fake_host::state().printed.clear();
	const Array devices = fake_host::call("CvCam", nullptr, "get_hw_list", {});
	if (devices.is_empty()) {
		ASSERT_FALSE(fake_host::state().printed.empty());
		EXPECT_EQ(fake_host::state().printed.back(), "No cameras found or failed to get info.");
	}
	for (int i = 0; i < devices.size(); i++) {
		EXPECT_TRUE(Dictionary(devices[i]).has("capabilities"));
	}
}

} // namespace test_kestro_cpp_init_local
