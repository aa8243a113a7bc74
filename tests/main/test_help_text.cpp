#include "main/help_text.h"

#include "core/config/engine.h"
#include "servers/display/display_server_headless.h"
#include "servers/display_server.h"
#include "tests/support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>

namespace test_help_text_local {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

TEST(HelpText, OptionCellsArePaddedThenColoured) {
	const struct {
		const char *option;
		const char *cell;
	} cases[] = {
			{"--quit", "--quit                          "},
			{"--accessibility-driver <driver>", "--accessibility-driver \033[95m<driver>\033[0m "},
			{"--audio-output-latency <ms> [x]", "--audio-output-latency \033[95m<ms>\033[0m \033[96m[x]\033[0m "},
			{"--thirty-two-characters-exactly--", "--thirty-two-characters-exactly--"},
			{"", "                                "},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(text(format_option_cell(c.option)), c.cell);
	}
}

TEST(HelpText, VersionAndBuildDate) {
	EXPECT_EQ(text(full_version_string()).rfind("4.7.2.stable.custom_build", 0), 0u);
	EXPECT_EQ(text(build_date_string(0)), "1970-01-01 00:00:00");
	EXPECT_EQ(text(build_date_string(951782400)), "2000-02-29 00:00:00");
	EXPECT_EQ(text(build_date_string(1797503045)), "2026-12-17 10:24:05");
	EXPECT_EQ(text(version_banner(false)).find("Zorva Engine v" + text(full_version_string()) + " (1970"), 0u);
	EXPECT_EQ(text(version_banner(true)).find("\033[38;5;39mZorva Engine\033[0m v"), 0u);
}

TEST(HelpText, ListsTheRowsAndTheRegisteredDrivers) {
	DisplayServer::unregister_all_create_functions();
	DisplayServerHeadless::register_headless_driver();
	const std::string help = text(help_text("zorva_runtime"));
	DisplayServer::unregister_all_create_functions();

	EXPECT_NE(help.find("  zorva_runtime \033[96m[options] [path to \"project.zorva\" file]\033[0m\n"),
			  std::string::npos);
	EXPECT_NE(help.find("\n\033[1;93mDebug options:\033[0m\n"), std::string::npos);
	EXPECT_NE(help.find("  \033[92m--quit                            \033[1;92mR\033[0m  Quit after the first "
						"iteration.\n"),
			  std::string::npos);
	EXPECT_NE(help.find("Audio driver [\"Dummy\"].\n"), std::string::npos);
	EXPECT_NE(help.find("Display driver (and rendering driver) [\"headless\" (\"dummy\")].\n"), std::string::npos);
	EXPECT_NE(help.find("\033[90m<file> path should be absolute"), std::string::npos);
	EXPECT_NE(help.find("(use %%20 instead)"), std::string::npos);
	EXPECT_EQ(help.back(), '\n');
}

TEST(HelpText, BannerFollowsThePrintHeaderSwitch) {
	CaptureOS os;
	Engine engine;
	engine.set_print_header(false);
	print_version_banner(false);
	EXPECT_TRUE(os.logger->get_texts(false).empty());
}

} // namespace test_help_text_local
