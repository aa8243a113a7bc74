#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "main/main_state.h"
#include "servers/display/display_server_headless.h"
#include "servers/display_server.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_main_display_local {

// Display drivers for the fallback: each refuses to start unless named in
// `working`, and records the attempt.
std::vector<std::string> attempts;
std::vector<std::string> working;

template <const char *NAME>
DisplayServer *create_fake(const String &p_driver, DisplayServer::WindowMode p_mode, DisplayServer::VSyncMode p_vsync,
						   uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_size, int p_screen,
						   int64_t p_parent, Error &r_error) {
	attempts.push_back(NAME);
	for (const std::string &name : working) {
		if (name == NAME) {
			return DisplayServerHeadless::create_func(p_driver, p_mode, p_vsync, p_flags, p_position, p_size, p_screen,
													  p_parent, r_error);
		}
	}
	r_error = ERR_UNAVAILABLE;
	return nullptr;
}

Vector<String> fake_drivers() {
	Vector<String> drivers;
	drivers.push_back("vulkan");
	return drivers;
}

constexpr char WINDOWS[] = "windows";
constexpr char X11[] = "x11";
constexpr char HEADLESS[] = "headless";

class MainDisplayTest : public testing::Test {
protected:
	CaptureOS os;
	Engine engine;
	ProjectSettings settings;
	ErrorCapture errors;
	StartupState state;
	DisplayServer *server = nullptr;

	void SetUp() override {
		attempts.clear();
		working.clear();
		DisplayServer::unregister_all_create_functions();
		DisplayServer::register_create_function(WINDOWS, create_fake<WINDOWS>, fake_drivers);
		DisplayServer::register_create_function(X11, create_fake<X11>, fake_drivers);
		DisplayServer::register_create_function(HEADLESS, create_fake<HEADLESS>,
												DisplayServerHeadless::get_rendering_drivers_func);
		GLOBAL_DEF("display/display_server/driver", "default");
		GLOBAL_DEF("debug/settings/stdout/print_fps", false);
	}
	void TearDown() override {
		if (server) {
			memdelete(server);
		}
		DisplayServer::unregister_all_create_functions();
	}
};

TEST_F(MainDisplayTest, FirstDriverStartsWithoutFallback) {
	working = {WINDOWS};
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	ASSERT_NE(server, nullptr);
	EXPECT_EQ(attempts, std::vector<std::string>{WINDOWS});
	EXPECT_TRUE(errors.get_shown_errors().empty());
}

TEST_F(MainDisplayTest, AFailingDriverFallsBackToTheOthersButNeverToHeadless) {
	working = {X11};
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	EXPECT_EQ(attempts, (std::vector<std::string>{WINDOWS, X11}));
	const std::vector<std::string> shown = errors.get_shown_errors();
	ASSERT_EQ(shown.size(), 1u);
	EXPECT_EQ(shown[0], "Display driver windows failed, falling back to x11.");

	memdelete(server);
	server = nullptr;
	attempts.clear();
	errors.clear();
	working = {HEADLESS};
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), ERR_UNAVAILABLE);
	EXPECT_EQ(server, nullptr);
	EXPECT_EQ(attempts, (std::vector<std::string>{WINDOWS, X11}));
	const std::vector<std::string> failed = errors.get_shown_errors();
	ASSERT_EQ(failed.size(), 2u);
	EXPECT_EQ(failed[1], "Unable to create DisplayServer, all display drivers failed.\nUse \"--headless\" command "
						 "line argument to run the engine in headless mode if this is desired (e.g. for continuous "
						 "integration).");
}

TEST_F(MainDisplayTest, HeadlessFailingFallsBackToTheFirstDriver) {
	working = {WINDOWS};
	state.display_driver = "headless";
	EXPECT_EQ(main_create_display_server(state, "dummy", server), OK);
	EXPECT_EQ(attempts, (std::vector<std::string>{HEADLESS, WINDOWS}));
	EXPECT_EQ(errors.get_shown_errors().at(0), "Display driver headless failed, falling back to windows.");
}

TEST_F(MainDisplayTest, AnUnknownOrMiscasedNameUsesTheFirstDriver) {
	working = {WINDOWS};
	state.display_driver = "Headless";
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	EXPECT_EQ(attempts, std::vector<std::string>{WINDOWS});
}

TEST_F(MainDisplayTest, EmbeddingMakesTheWindowBorderless) {
	working = {WINDOWS};
	state.embed_parent_window_id = 42;
	state.window_mode = DisplayServer::WINDOW_MODE_FULLSCREEN;
	state.window_flags = 1 << DisplayServer::WINDOW_FLAG_ALWAYS_ON_TOP;
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	EXPECT_EQ(state.window_mode, DisplayServer::WINDOW_MODE_WINDOWED);
	EXPECT_EQ(state.window_flags, 1 << DisplayServer::WINDOW_FLAG_BORDERLESS);
}

TEST_F(MainDisplayTest, PrintFpsAnnouncesTheVsyncMode) {
	working = {WINDOWS};
	state.print_fps = true;
	state.window_vsync_mode = 4;
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	memdelete(server);
	state.window_vsync_mode = 1;
	EXPECT_EQ(main_create_display_server(state, "vulkan", server), OK);
	const std::vector<std::string> printed = errors.get_printed_texts();
	ASSERT_EQ(printed.size(), 1u);
	EXPECT_EQ(printed[0], "Requested V-Sync mode: Enabled - FPS will likely be capped to the monitor refresh rate.");
}

} // namespace test_main_display_local
