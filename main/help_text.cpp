#include "main/help_text.h"

#include "core/config/engine.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/version.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"

namespace help_text_local {

constexpr const char *ENGINE_NAME = "Zorva Engine";
constexpr const char *ENGINE_WEBSITE = "https://zorvaengine.org";
constexpr const char *HEADING = "\n\033[1;93m%s:\033[0m\n";

#ifdef ZV_VERSION_HASH
constexpr const char *BUILD_REVISION = ZV_VERSION_HASH;
#else
constexpr const char *BUILD_REVISION = "";
#endif

// One row of the help text; a row with a null option continues the row above.
struct HelpRow {
	const char *option;
	const char *description;
};

struct HelpSection {
	const char *name;
	const HelpRow *rows;
	int count;
};

// The description of "--audio-driver" and "--display-driver" name the
// registered drivers; these two markers stand for those lists.
constexpr const char *AUDIO_DRIVERS = "\x01";
constexpr const char *DISPLAY_DRIVERS = "\x02";

const HelpRow GENERAL_ROWS[] = {
		{"-h, --help", "Display this help message.\n"},
		{"--version", "Display the version string.\n"},
		{"-v, --verbose", "Use verbose stdout mode.\n"},
		{"--quiet", "Quiet mode, silences stdout messages. Errors are still displayed.\n"},
		{"--no-header", "Do not print engine version and rendering driver/method header on startup.\n"},
};

const HelpRow RUN_ROWS[] = {
		{"--, ++", "Separator for user-provided arguments. Following arguments are not used by the engine, but can be "
				   "read from `OS.get_cmdline_user_args()`.\n"},
		{"--quit", "Quit after the first iteration.\n"},
		{"--quit-after <int>", "Quit after the given number of iterations. Set to 0 to disable.\n"},
		{"-l, --language <locale>", "Use a specific locale (<locale> being a two-letter code).\n"},
		{"--render-thread <mode>", "Render thread mode (\"unsafe\" [deprecated], \"safe\", \"separate\").\n"},
		{"--audio-driver <driver>", AUDIO_DRIVERS},
		{"--display-driver <driver>", DISPLAY_DRIVERS},
		{"--audio-output-latency <ms>", "Override audio output latency in milliseconds (default is 15 ms).\n"},
		{nullptr, "Lower values make sound playback more reactive but increase CPU usage, and may result in audio "
				  "cracking if the CPU can't keep up.\n"},
		{"--rendering-method <renderer>", "Renderer name. Requires driver support.\n"},
		{"--rendering-driver <driver>", "Rendering driver (depends on display driver).\n"},
		{"--gpu-index <device_index>", "Use a specific GPU (only available on the Forward+/Mobile renderers; run with "
									   "--verbose to get a list of available devices).\n"},
		{"--text-driver <driver>", "Text driver (used for font rendering, bidirectional support and shaping).\n"},
		{"--tablet-driver <driver>", "Pen tablet input driver.\n"},
		{"--headless", "Enable headless mode (--display-driver headless --audio-driver Dummy). Useful for servers and "
					   "with --script.\n"},
		{"--log-file <file>", "Write output/error log to the specified path instead of the default location defined "
							  "by the project.\n"},
		{nullptr, "<file> path should be absolute or relative to the project directory.\n"},
		{"--write-movie <file>", "Write a video to the specified path (usually with .avi or .png extension).\n"},
		{nullptr, "--fixed-fps is forced when enabled, but it can be used to change movie FPS.\n"},
		{nullptr, "--disable-vsync can speed up movie writing but makes interaction more difficult.\n"},
		{nullptr, "--quit-after can be used to specify the number of frames to write.\n"},
};

const HelpRow DISPLAY_ROWS[] = {
		{"-f, --fullscreen", "Request fullscreen mode.\n"},
		{"-m, --maximized", "Request a maximized window.\n"},
		{"-w, --windowed", "Request windowed mode.\n"},
		{"-t, --always-on-top", "Request an always-on-top window.\n"},
		{"--resolution <W>x<H>", "Request window resolution.\n"},
		{"--position <X>,<Y>", "Request window position.\n"},
		{"--screen <N>", "Request window screen.\n"},
		{"--single-window", "Use a single window (no separate subwindows).\n"},
		{"--xr-mode <mode>", "Select XR (Extended Reality) mode [\"default\", \"off\", \"on\"].\n"},
		{"--wid <window_id>", "Request parented to window.\n"},
		{"--accessibility <mode>", "Select accessibility mode ['auto' (when screen reader is running, default), "
								   "'always', 'disabled'].\n"},
		{"--accessibility-driver <driver>", "Select accessibility driver ['accesskit', 'dummy'].\n"},
};

const HelpRow DEBUG_ROWS[] = {
		{"-d, --debug", "Debug (local stdout debugger).\n"},
		{"-b, --breakpoints", "Breakpoint list as source::line comma-separated pairs, no spaces (use %%20 instead).\n"},
		{"--ignore-error-breaks", "If debugger is connected, prevents sending error breakpoints.\n"},
		{"--profiling", "Enable profiling in the script debugger.\n"},
		{"--gpu-profile", "Show a GPU profile of the tasks that took the most time during frame rendering.\n"},
		{"--gpu-validation", "Enable graphics API validation layers for debugging.\n"},
		{"--generate-spirv-debug-info", "Generate SPIR-V debug information (Vulkan only). This allows source-level "
										"shader debugging with RenderDoc.\n"},
		{"--single-threaded-scene", "Force scene tree to run in single-threaded mode. Sub-thread groups are disabled "
									"and run on the main thread.\n"},
		{"--max-fps <fps>", "Set a maximum number of frames per second rendered (can be used to limit power usage). A "
							"value of 0 results in unlimited framerate.\n"},
		{"--frame-delay <ms>", "Simulate high CPU load (delay each frame by <ms> milliseconds). Do not use as a FPS "
							   "limiter; use --max-fps instead.\n"},
		{"--time-scale <scale>", "Force time scale (higher values are faster, 1.0 is normal speed).\n"},
		{"--disable-vsync", "Forces disabling of vertical synchronization, even if enabled in the project settings. "
							"Does not override driver-level V-Sync enforcement.\n"},
		{"--disable-render-loop", "Disable render loop so rendering only occurs when called explicitly from script.\n"},
		{"--disable-crash-handler", "Disable crash handler when supported by the platform code.\n"},
		{"--fixed-fps <fps>", "Force a fixed number of frames per second. This setting disables real-time "
							  "synchronization.\n"},
		{"--delta-smoothing <enable>", "Enable or disable frame delta smoothing [\"enable\", \"disable\"].\n"},
		{"--print-fps", "Print the frames per second to the stdout.\n"},
};

#define ZV_HELP_SECTION(m_name, m_rows)                                                                                \
	{ m_name, m_rows, int(sizeof(m_rows) / sizeof(m_rows[0])) }
const HelpSection SECTIONS[] = {
		ZV_HELP_SECTION("General options", GENERAL_ROWS),
		ZV_HELP_SECTION("Run options", RUN_ROWS),
		ZV_HELP_SECTION("Display options", DISPLAY_ROWS),
		ZV_HELP_SECTION("Debug options", DEBUG_ROWS),
};
#undef ZV_HELP_SECTION

String quoted_list(const Vector<String> &p_names) {
	String list;
	for (int i = 0; i < p_names.size(); i++) {
		list += (i > 0 ? ", \"" : "\"") + p_names[i] + "\"";
	}
	return list;
}

String audio_drivers_description() {
	Vector<String> names;
	for (int i = 0; i < AudioDriverManager::get_driver_count(); i++) {
		names.push_back(AudioDriverManager::get_driver(i)->get_name());
	}
	return "Audio driver [" + quoted_list(names) + "].\n";
}

String display_drivers_description() {
	String list;
	for (int i = 0; i < DisplayServer::get_create_function_count(); i++) {
		list += (i > 0 ? ", \"" : "\"") + String(DisplayServer::get_create_function_name(i)) + "\" (" +
				quoted_list(DisplayServer::get_create_function_rendering_drivers(i)) + ")";
	}
	return "Display driver (and rendering driver) [" + list + "].\n";
}

String describe(const char *p_description) {
	if (p_description == AUDIO_DRIVERS) {
		return audio_drivers_description();
	}
	if (p_description == DISPLAY_DRIVERS) {
		return display_drivers_description();
	}
	return p_description;
}

String help_row(const HelpRow &p_row) {
	if (!p_row.option) {
		return vformat("  \033[92m%s   \033[0m  \033[90m%s", format_option_cell(""), describe(p_row.description));
	}
	return vformat("  \033[92m%s  %s\033[0m  %s", format_option_cell(p_row.option), "\033[1;92mR",
				   describe(p_row.description));
}

} // namespace help_text_local

using namespace help_text_local;

String full_version_string() {
	String version =
			vformat("%d.%d.%d.%s.%s", VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH, VERSION_STATUS, VERSION_BUILD);
	const String revision = BUILD_REVISION;
	if (!revision.is_empty()) {
		version += "." + revision.substr(0, 9);
	}
	return version;
}

String build_date_string(int64_t p_unix_time) {
	// Days since the epoch to a civil date (proleptic Gregorian calendar).
	int64_t days = p_unix_time >= 0 ? p_unix_time / 86400 : (p_unix_time - 86399) / 86400;
	const int64_t seconds = p_unix_time - days * 86400;
	days += 719468;
	const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
	const int64_t day_of_era = days - era * 146097;
	const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
	const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
	const int64_t month_index = (5 * day_of_year + 2) / 153;
	const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
	const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
	const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
	return vformat("%d-%02d-%02d %02d:%02d:%02d", year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

String version_banner(bool p_rich) {
	const String date = build_date_string(VERSION_TIMESTAMP);
	if (p_rich) {
		return String("\033[38;5;39m") + ENGINE_NAME + "\033[0m v" + full_version_string() + " (" + date +
			   " UTC) - \033[4m" + ENGINE_WEBSITE;
	}
	return String(ENGINE_NAME) + " v" + full_version_string() + " (" + date + " UTC) - " + ENGINE_WEBSITE;
}

String format_option_cell(const String &p_option) {
	return p_option.rpad(32)
			.replace("[", "\033[96m[")
			.replace("]", "]\033[0m")
			.replace("<", "\033[95m<")
			.replace(">", ">\033[0m");
}

String help_text(const String &p_binary) {
	String text;
	text += vformat("\033[90m%s\033[0m\n", "Free and open source software under the terms of the MIT license.");
	text += vformat("\033[90m%s\033[0m\n", "(c) the Zorva Engine contributors.");
	text += vformat(HEADING, "Usage");
	text += vformat("  %s \033[96m[options] [path to \"project.zorva\" file]\033[0m\n", p_binary);
	text += vformat(HEADING, "Option legend (this build = release export template)");
	text += "  \033[1;92mR\033[0m  Available in editor builds, debug export templates and release export templates.\n";
	for (const HelpSection &section : SECTIONS) {
		text += vformat(HEADING, section.name);
		for (int i = 0; i < section.count; i++) {
			text += help_row(section.rows[i]);
		}
	}
	return text + "\n";
}

void print_version_banner(bool p_rich) {
	if (!Engine::get_singleton()->is_printing_header()) {
		return;
	}
	// The rich form already carries its terminal colours.
	print_line(version_banner(p_rich));
}

void print_help_text(const char *p_binary) {
	print_version_banner(true);
	OS::get_singleton()->print("%s", help_text(String::from_utf8(p_binary)).utf8().get_data());
}
