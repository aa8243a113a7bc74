#include "main/command_line.h"

#include "core/config/engine.h"
#include "core/os/os.h"
#include "main/help_text.h"
#include "main/startup_state.h"
#include "servers/display/display_server_headless.h"
#include "servers/display_server.h"
#include "servers/xr_server.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_command_line_local {

// A parse with its own OS, engine and display registry; the parser's
// messages land in the OS's capture logger, refused options in `errors`.
class CommandLineTest : public testing::Test {
protected:
	CaptureOS os;
	Engine engine;
	ErrorCapture errors;
	StartupState state;
	SetupChoices choices;

	void SetUp() override {
		DisplayServer::unregister_all_create_functions();
		DisplayServerHeadless::register_headless_driver();
		XRServer::set_xr_mode(XRServer::XRMODE_DEFAULT);
	}
	void TearDown() override { DisplayServer::unregister_all_create_functions(); }

	Error parse(const std::vector<const char *> &p_args) {
		std::vector<char *> argv;
		for (const char *arg : p_args) {
			argv.push_back(const_cast<char *>(arg));
		}
		return command_line_parse(command_line_prepare(int(argv.size()), argv.data()), state, choices);
	}
	size_t printed_count() const { return os.logger->get_texts(false).size(); }
	// Standard output since the p_from-th line.
	std::string printed_since(size_t p_from) const {
		const std::vector<std::string> lines = os.logger->get_texts(false);
		std::string text;
		for (size_t i = p_from; i < lines.size(); i++) {
			text += lines[i];
		}
		return text;
	}
};

struct OptionCase {
	std::vector<const char *> args;
	Error result;
	std::string output;
	std::function<void(const StartupState &, const SetupChoices &)> check;
};

std::vector<std::string> strings(const List<String> &p_list) {
	std::vector<std::string> out;
	for (const List<String>::Element *E = p_list.front(); E; E = E->next()) {
		out.push_back(E->get().utf8().get_data());
	}
	return out;
}

TEST_F(CommandLineTest, OptionsSetStateOrFailWithTheirMessages) {
	const OptionCase cases[] = {
			{{"--audio-driver"}, ERR_INVALID_PARAMETER, "Missing audio driver argument, aborting.\n", nullptr},
			{{"--audio-driver", "--verbose"},
			 ERR_INVALID_PARAMETER,
			 "Unknown audio driver '--verbose', aborting.\nValid options are 'Dummy'.\n",
			 nullptr},
			{{"--audio-driver", "Dummy"},
			 OK,
			 "",
			 [](const StartupState &, const SetupChoices &c) { EXPECT_EQ(c.audio_driver, "Dummy"); }},
			{{"--display-driver", "windows"},
			 ERR_INVALID_PARAMETER,
			 "Unknown display driver 'windows', aborting.\nValid options are 'headless'.\n",
			 nullptr},
			{{"--resolution", "1280X720"},
			 ERR_INVALID_PARAMETER,
			 "Invalid resolution '1280X720', it should be e.g. '1280x720'.\n",
			 nullptr},
			{{"--resolution", "0x720"},
			 ERR_INVALID_PARAMETER,
			 "Invalid resolution '0x720', width and height must be above 0.\n",
			 nullptr},
			{{"--resolution", "1280x720x9"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) {
				 EXPECT_EQ(s.window_size, Vector2i(1280, 720));
				 EXPECT_TRUE(s.resolution_forced);
			 }},
			{{"--position", "-50,10"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) {
				 EXPECT_EQ(s.window_position, Vector2(-50, 10));
				 EXPECT_TRUE(s.window_position_set);
			 }},
			{{"--position", "80"},
			 ERR_INVALID_PARAMETER,
			 "Invalid position '80', it should be e.g. '80,128'.\n",
			 nullptr},
			{{"--write-movie", "a.avi"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) { EXPECT_EQ(s.fixed_fps, 60); }},
			{{"--fixed-fps", "30", "--write-movie", "a.avi"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) { EXPECT_EQ(s.fixed_fps, 30); }},
			{{"--quit", "--quit-after", "0"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) { EXPECT_EQ(s.quit_after, 0u); }},
			{{"--quit-after"}, ERR_INVALID_PARAMETER, "Missing number of iterations, aborting.\n", nullptr},
			{{"--wid", "0"},
			 ERR_INVALID_PARAMETER,
			 "<window_id> argument for --wid <window_id> must be different then 0.\n",
			 nullptr},
			{{"--xr-mode", "maybe"},
			 ERR_INVALID_PARAMETER,
			 "Unknown --xr-mode argument \"maybe\", aborting.\n",
			 nullptr},
			{{"--delta-smoothing", "sometimes"},
			 ERR_INVALID_PARAMETER,
			 "Delta-smoothing argument not recognized, aborting.\n",
			 nullptr},
			{{"--accessibility", "always"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) {
				 EXPECT_EQ(s.accessibility_mode, 1);
				 EXPECT_TRUE(s.accessibility_mode_set);
			 }},
			{{"--render-thread", "unsafe"},
			 OK,
			 "The --render-thread unsafe option is unsupported in Zorva 4 and will be removed.\n",
			 [](const StartupState &, const SetupChoices &c) { EXPECT_EQ(c.render_thread_mode, 0); }},
			{{"--render-thread", "fast"},
			 ERR_INVALID_PARAMETER,
			 "Unknown render thread mode, aborting.\nValid options are 'unsafe', 'safe' and 'separate'.\n",
			 nullptr},
			{{"--embedded"}, ERR_INVALID_PARAMETER, "--embedded is only supported on macOS, aborting.\n", nullptr},
			{{"--headless"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &c) {
				 EXPECT_EQ(s.display_driver, "headless");
				 EXPECT_EQ(c.audio_driver, "Dummy");
			 }},
			{{"-b", "a.zv:1,,b.zv:2"},
			 OK,
			 "",
			 [](const StartupState &, const SetupChoices &c) { EXPECT_EQ(c.breakpoints.size(), 3); }},
			{{"--rendering-driver", "opengl3"},
			 OK,
			 "",
			 [](const StartupState &, const SetupChoices &c) {
				 EXPECT_EQ(c.rendering_driver_source, RENDERING_SOURCE_COMMAND_LINE);
			 }},
			{{"-f", "-m", "-w", "-t"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &) {
				 EXPECT_TRUE(s.fullscreen_requested && s.maximized_requested && s.windowed_requested &&
							 s.always_on_top_requested);
				 EXPECT_EQ(s.window_mode, 2);
			 }},
			{{" --quit ", "two%20words"},
			 OK,
			 "",
			 [](const StartupState &s, const SetupChoices &c) {
				 EXPECT_EQ(s.quit_after, 1u);
				 EXPECT_EQ(strings(c.main_args), std::vector<std::string>{"two words"});
			 }},
			{{"level1", "--", "--verbose", "x"},
			 OK,
			 "",
			 [](const StartupState &, const SetupChoices &c) {
				 EXPECT_EQ(strings(c.main_args), std::vector<std::string>{"level1"});
				 EXPECT_EQ(strings(c.user_args), (std::vector<std::string>{"--verbose", "x"}));
			 }},
			{{"--single-threaded-scene"},
			 OK,
			 "",
			 [](const StartupState &, const SetupChoices &c) { EXPECT_EQ(c.main_args.size(), 1); }},
	};
	for (const OptionCase &c : cases) {
		SCOPED_TRACE(c.args[0]);
		state = StartupState();
		choices = SetupChoices();
		const size_t before = printed_count();
		EXPECT_EQ(parse(c.args), c.result);
		EXPECT_EQ(printed_since(before), c.output);
		if (c.check) {
			c.check(state, choices);
		}
	}
}

TEST_F(CommandLineTest, OptionsThatActOnTheEngineAndOs) {
	EXPECT_EQ(parse({"--verbose", "--no-header", "--time-scale", "0.5", "--xr-mode", "ON", "--delta-smoothing",
					 "disable", "--wid", "7"}),
			  OK);
	EXPECT_TRUE(os.is_stdout_verbose());
	EXPECT_FALSE(engine.is_printing_header());
	EXPECT_EQ(engine.get_time_scale(), 0.5);
	EXPECT_EQ(XRServer::get_xr_mode(), XRServer::XRMODE_ON);
	EXPECT_FALSE(os.is_delta_smoothing_enabled());
	EXPECT_TRUE(choices.delta_smoothing_override);
	EXPECT_TRUE(os.is_embedded_in_editor());
	EXPECT_TRUE(engine.is_embedded_in_editor());
}

TEST_F(CommandLineTest, HelpAndVersionStopTheParse) {
	EXPECT_EQ(parse({"--help", "--no-header"}), ERR_HELP);
	EXPECT_TRUE(state.show_help);
	EXPECT_TRUE(engine.is_printing_header());
	EXPECT_EQ(parse({"--version"}), ERR_HELP);
	const std::vector<std::string> lines = errors.get_printed_texts();
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(lines.back(), full_version_string().utf8().get_data());
}

TEST_F(CommandLineTest, RefusedOptionsReportThroughTheErrorPrinter) {
	const char *const refused[][2] = {
			{"--path", "`--path` was specified on the command line, but this Zorva binary was compiled without support "
					   "for path overrides. Aborting.\nTo be able to use it, use the `disable_path_overrides=no` SCons "
					   "option when compiling Zorva.\n"},
			{"--main-pack", "`--main-pack` was specified"},
			{"game/project.zorva", "`project.zorva` path was specified"},
			{"--remote-fs", "`--remote-fs` was specified on the command line, but this Zorva binary was compiled "
							"without debug. Aborting.\nTo be able to use it, use the `target=template_debug` SCons "
							"option when compiling Zorva.\n"},
			{"--remote-debug", "`--remote-debug` was specified"},
	};
	for (const auto &row : refused) {
		SCOPED_TRACE(row[0]);
		errors.clear();
		choices = SetupChoices();
		EXPECT_EQ(parse({row[0], "--verbose"}), ERR_INVALID_PARAMETER);
		const std::vector<std::string> shown = errors.get_shown_errors();
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_EQ(shown[0].rfind(row[1], 0), 0u) << shown[0];
		EXPECT_FALSE(os.is_stdout_verbose());
	}
}

TEST(CommandLineOptionList, JoinsWithCommasAndAndBeforeTheLast) {
	Vector<String> names;
	EXPECT_EQ(command_line_option_list(names), ".\n");
	names.push_back("a");
	EXPECT_EQ(command_line_option_list(names), "'a'.\n");
	names.push_back("b");
	names.push_back("c");
	EXPECT_EQ(command_line_option_list(names), "'a', 'b' and 'c'.\n");
}

} // namespace test_command_line_local
