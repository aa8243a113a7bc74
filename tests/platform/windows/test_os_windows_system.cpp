#include "platform/windows/os_windows.h"

#include "core/config/engine.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <cstdlib>
#include <ctime>

namespace test_os_windows_system_local {

using OSWindowsSystemTest = OSWindowsTest;

TEST_F(OSWindowsSystemTest, EnvironmentRoundTripAndRefusals) {
	os->set_environment("ZV_WIN_TEST", String::from_utf8("value \xC3\xA9"));
	EXPECT_TRUE(os->has_environment("ZV_WIN_TEST"));
	EXPECT_EQ(os->get_environment("ZV_WIN_TEST"), String::from_utf8("value \xC3\xA9"));
	os->unset_environment("ZV_WIN_TEST");
	EXPECT_FALSE(os->has_environment("ZV_WIN_TEST"));
	EXPECT_EQ(os->get_environment("ZV_WIN_TEST"), "");

	ErrorCapture capture;
	os->set_environment("", "x");
	os->set_environment("A=B", "x");
	os->unset_environment("A=B");
	os->set_environment("Z", String("v").repeat(32766));
	EXPECT_FALSE(os->has_environment("Z"));
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 4u);
	EXPECT_EQ(errors[0].error, "Condition \"p_var.is_empty() || p_var.contains_char('=')\" is true.");
	EXPECT_EQ(errors[1].message, "Invalid environment variable name 'A=B', cannot be empty or include '='.");
	EXPECT_EQ(errors[3].error, "Condition \"var.length() + value.length() + 2 > 32767\" is true.");
	EXPECT_EQ(errors[3].message, "Invalid definition for environment variable 'Z', cannot exceed 32767 characters.");
}

TEST_F(OSWindowsSystemTest, FoldersFromTheEnvironment) {
	setenv("APPDATA", "C:\\Users\\me\\AppData\\Roaming", 1);
	EXPECT_EQ(os->get_config_dir(), "C:/Users/me/AppData/Roaming");
	EXPECT_EQ(os->get_data_dir(), os->get_config_dir());
	EXPECT_EQ(os->get_user_data_dir_for("Zorva\\x"), "C:/Users/me/AppData/Roaming/Zorva/x");
	unsetenv("APPDATA");
	EXPECT_EQ(os->get_config_dir(), ".");
	EXPECT_FALSE(os->get_temp_dir().ends_with("/"));
	EXPECT_FALSE(os->get_temp_dir().is_empty());
	EXPECT_EQ(os->get_engine_dir_name(), "Zorva");

	setenv("USERPROFILE", "C:\\Users\\me", 1);
	EXPECT_EQ(os->expand_home_path("~/docs"), "C:\\Users\\me/docs");
	EXPECT_EQ(os->expand_home_path("~"), "C:\\Users\\me");
	EXPECT_EQ(os->expand_home_path("~user"), "~user");
	unsetenv("USERPROFILE");
	EXPECT_EQ(os->expand_home_path("~/docs"), "~/docs");
}

TEST_F(OSWindowsSystemTest, WorkingDirectoryAndExecutable) {
	String previous = os->get_working_directory();
	ASSERT_EQ(os->set_working_directory(temp_path("")), OK);
	EXPECT_EQ(os->get_working_directory(), "C:" + temp_path("").trim_suffix("/"));
	EXPECT_EQ(os->set_working_directory(temp_path("missing")), ERR_CANT_OPEN);
	ASSERT_EQ(os->set_working_directory(previous), OK);
	EXPECT_TRUE(os->get_executable_path().begins_with("C:/"));
	EXPECT_TRUE(os->get_executable_path().ends_with("/test_platform"));
}

TEST_F(OSWindowsSystemTest, NameVersionAndLocale) {
	EXPECT_EQ(os->get_name(), "Windows");
	EXPECT_EQ(os->get_distribution_name(), "Windows");
	EXPECT_EQ(os->get_version(), "10.0.19045");
	EXPECT_EQ(os->get_version_alias(), "10 (build 19045)");
	const struct {
		WORD langid;
		const char *locale;
	} cases[] = {{0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0C09, "en_AU"}, {0x2C09, "en"},
				 {0x0404, "zh_TW"}, {0x0804, "zh_CN"}, {0x0416, "pt_BR"}, {0x007F, "en"}};
	for (const auto &entry : cases) {
		winhost::set_ui_language(entry.langid);
		EXPECT_EQ(os->get_locale(), entry.locale) << entry.langid;
	}
	winhost::set_ui_language(0x0409);
}

TEST_F(OSWindowsSystemTest, ClocksAgreeWithTheHost) {
	uint64_t first = os->get_ticks_usec();
	os->delay_usec(2000);
	uint64_t second = os->get_ticks_usec();
	EXPECT_GE(second - first, 2000u);
	EXPECT_NEAR(os->get_unix_time(), double(time(nullptr)), 2.0);
	OS::DateTime utc = os->get_datetime(true);
	time_t now = time(nullptr);
	tm parts;
	gmtime_r(&now, &parts);
	EXPECT_EQ(utc.year, parts.tm_year + 1900);
	EXPECT_EQ(utc.month, parts.tm_mon + 1);
	EXPECT_FALSE(utc.dst);
	EXPECT_FALSE(os->get_time_zone_info().name.is_empty());
}

TEST_F(OSWindowsSystemTest, TimerPeriodBalancesAndEntropyFills) {
	EXPECT_EQ(winhost::timer_periods_open(), 1);
	uint8_t bytes[32] = {};
	EXPECT_EQ(os->get_entropy(bytes, 32), OK);
	EXPECT_EQ(os->get_entropy(bytes, 0), OK);
	int nonzero = 0;
	for (uint8_t b : bytes) {
		nonzero += b != 0;
	}
	EXPECT_GT(nonzero, 0);
	ErrorCapture capture;
	winhost::fail_next("BCryptGenRandom", 0);
	EXPECT_EQ(os->get_entropy(bytes, 4), FAILED);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"status\" is true. Returning: FAILED");
	os->finalize_core();
	EXPECT_EQ(winhost::timer_periods_open(), 0);
	os->initialize();
}

TEST_F(OSWindowsSystemTest, TheObjectHoldsOneComApartmentOnItsThread) {
	const int before = winhost::com_apartments_open();
	EXPECT_GE(before, 1);
	OS_Windows *second = new OS_Windows;
	EXPECT_EQ(winhost::com_apartments_open(), before + 1);
	delete second;
	EXPECT_EQ(winhost::com_apartments_open(), before);
}

TEST_F(OSWindowsSystemTest, FeaturesAndAlert) {
	EXPECT_TRUE(os->has_platform_feature("pc"));
	EXPECT_FALSE(os->has_platform_feature("mobile"));
	EXPECT_TRUE(os->get_video_adapter_driver_info().is_empty());
	os->disable_crash_handler();
	os->disable_crash_handler();
	EXPECT_TRUE(os->is_crash_handler_disabled());
	winhost::clear_calls();
	os->alert("Text", "Title");
	ASSERT_EQ(winhost::calls().size(), 1u);
	EXPECT_EQ(winhost::calls()[0], "MessageBoxW Title | Text | 0x2030");
}

TEST_F(OSWindowsSystemTest, FramesArePacedByTheFrameRateCap) {
	Engine engine;
	engine.set_max_fps(60);
	os->wait_frame_delay(true, false);
	uint64_t start = os->get_ticks_usec();
	for (int frame = 0; frame < 4; frame++) {
		os->wait_frame_delay(true, false);
	}
	// The pacer may shorten a frame to catch up with one that started late, so
	// four paced frames take at least three frame periods, however loaded the host.
	EXPECT_GE(os->get_ticks_usec() - start, 3u * 16666u);
}

TEST_F(OSWindowsSystemTest, MemoryInformationFromTheSystem) {
	Dictionary info = os->get_memory_info();
	int64_t physical = info["physical"];
	int64_t free_bytes = info["free"];
	int64_t available = info["available"];
	int64_t stack = info["stack"];
	EXPECT_GT(physical, 0);
	EXPECT_GT(free_bytes, 0);
	EXPECT_LE(free_bytes, physical);
	EXPECT_GE(available, physical);
	EXPECT_GT(stack, 0);
}

} // namespace test_os_windows_system_local
