#include "main/command_line.h"

#include "core/config/engine.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "main/help_text.h"
#include "main/startup_state.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/xr_server.h"

namespace command_line_local {

// The walk over the argument list: the current argument and how to take its value.
struct ArgumentWalk {
	const List<String>::Element *current = nullptr;

	const String &argument() const { return current->get(); }
	// Takes the next argument as the value, or prints p_missing and answers false.
	bool take_value(const char *p_missing, String &r_value) {
		if (!current->next()) {
			OS::get_singleton()->print("%s", p_missing);
			return false;
		}
		current = current->next();
		r_value = current->get();
		return true;
	}
};

enum Outcome {
	OPTION_UNMATCHED,
	OPTION_HANDLED,
	OPTION_HELP,
	OPTION_FAILED,
};

bool is_one_of(const String &p_argument, const char *p_first, const char *p_second, const char *p_third = nullptr) {
	return p_argument == p_first || p_argument == p_second || (p_third && p_argument == p_third);
}

void refuse_debug_only(const String &p_option) {
	ERR_PRINT("`" + p_option +
			  "` was specified on the command line, but this Zorva binary was compiled without debug. Aborting.\n"
			  "To be able to use it, use the `target=template_debug` SCons option when compiling Zorva.\n");
}

void refuse_path_override(const String &p_what) {
	ERR_PRINT(p_what +
			  " was specified on the command line, but this Zorva binary was compiled without support for path "
			  "overrides. Aborting.\nTo be able to use it, use the `disable_path_overrides=no` SCons option when "
			  "compiling Zorva.\n");
}

Vector<String> audio_driver_names() {
	Vector<String> names;
	for (int i = 0; i < AudioDriverManager::get_driver_count(); i++) {
		names.push_back(AudioDriverManager::get_driver(i)->get_name());
	}
	return names;
}

Vector<String> display_driver_names() {
	Vector<String> names;
	for (int i = 0; i < DisplayServer::get_create_function_count(); i++) {
		names.push_back(DisplayServer::get_create_function_name(i));
	}
	return names;
}

// Prints "Unknown <p_what> '<value>', aborting.\nValid options are ..." unless p_value is listed.
bool check_registered(const String &p_value, const Vector<String> &p_names, const char *p_what) {
	if (p_names.has(p_value)) {
		return true;
	}
	const String message = vformat("Unknown %s '%s', aborting.\nValid options are ", p_what, p_value) +
						   command_line_option_list(p_names);
	OS::get_singleton()->print("%s", message.utf8().get_data());
	return false;
}

Outcome parse_window_geometry(ArgumentWalk &p_walk, StartupState &r_state) {
	const String &a = p_walk.argument();
	String value;
	if (a == "--resolution") {
		if (!p_walk.take_value("Missing resolution argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		if (value.find("x") == -1) {
			OS::get_singleton()->print("Invalid resolution '%s', it should be e.g. '1280x720'.\n",
									   value.utf8().get_data());
			return OPTION_FAILED;
		}
		const int width = int(value.get_slice("x", 0).to_int());
		const int height = int(value.get_slice("x", 1).to_int());
		if (width <= 0 || height <= 0) {
			OS::get_singleton()->print("Invalid resolution '%s', width and height must be above 0.\n",
									   value.utf8().get_data());
			return OPTION_FAILED;
		}
		r_state.window_size = Vector2i(width, height);
		r_state.resolution_forced = true;
		return OPTION_HANDLED;
	}
	if (a == "--screen") {
		if (!p_walk.take_value("Missing screen argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		r_state.window_screen = int32_t(value.to_int());
		r_state.window_screen_set = true;
		return OPTION_HANDLED;
	}
	if (a == "--position") {
		if (!p_walk.take_value("Missing position argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		if (value.find(",") == -1) {
			OS::get_singleton()->print("Invalid position '%s', it should be e.g. '80,128'.\n", value.utf8().get_data());
			return OPTION_FAILED;
		}
		r_state.window_position =
				Vector2(real_t(value.get_slice(",", 0).to_int()), real_t(value.get_slice(",", 1).to_int()));
		r_state.window_position_set = true;
		return OPTION_HANDLED;
	}
	return OPTION_UNMATCHED;
}

// Options that store a String, in the order they are matched.
struct StringOption {
	const char *name;
	const char *missing;
	String StartupState::*field;
};

const StringOption STRING_OPTIONS[] = {
		{"--text-driver", "Missing text driver argument, aborting.\n", &StartupState::text_driver},
		{"--tablet-driver", "Missing tablet driver argument, aborting.\n", &StartupState::tablet_driver},
		{"--accessibility-driver", "Missing accessibility driver argument, aborting.\n",
		 &StartupState::accessibility_driver},
		{"--log-file", "Missing log file path argument, aborting.\n", &StartupState::log_file},
};

// Options that store an integer.
struct IntOption {
	const char *name;
	const char *missing;
	int32_t StartupState::*field;
};

const IntOption INT_OPTIONS[] = {
		{"--audio-output-latency", "Missing audio output latency argument, aborting.\n",
		 &StartupState::audio_output_latency},
		{"--max-fps", "Missing maximum FPS argument, aborting.\n", &StartupState::max_fps},
		{"--frame-delay", "Missing frame delay argument, aborting.\n", &StartupState::frame_delay},
		{"--fixed-fps", "Missing fixed-fps argument, aborting.\n", &StartupState::fixed_fps},
};

// Flag options that only set one field of the start-up state.
struct FlagOption {
	const char *name;
	const char *alias;
	bool StartupState::*field;
};

const FlagOption FLAG_OPTIONS[] = {
		{"-w", "--windowed", &StartupState::windowed_requested},
		{"--single-window", nullptr, &StartupState::single_window},
		{"-t", "--always-on-top", &StartupState::always_on_top_requested},
		{"--profiling", nullptr, &StartupState::profiling},
		{"--disable-render-loop", nullptr, &StartupState::disable_render_loop},
		{"--disable-vsync", nullptr, &StartupState::disable_vsync},
		{"--print-fps", nullptr, &StartupState::print_fps},
		{"--gpu-profile", nullptr, &StartupState::gpu_profile},
};

Outcome parse_table_options(ArgumentWalk &p_walk, StartupState &r_state) {
	const String &a = p_walk.argument();
	String value;
	for (const StringOption &option : STRING_OPTIONS) {
		if (a == option.name) {
			if (!p_walk.take_value(option.missing, value)) {
				return OPTION_FAILED;
			}
			r_state.*option.field = value;
			return OPTION_HANDLED;
		}
	}
	for (const IntOption &option : INT_OPTIONS) {
		if (a == option.name) {
			if (!p_walk.take_value(option.missing, value)) {
				return OPTION_FAILED;
			}
			r_state.*option.field = int32_t(value.to_int());
			return OPTION_HANDLED;
		}
	}
	for (const FlagOption &option : FLAG_OPTIONS) {
		if (a == option.name || (option.alias && a == option.alias)) {
			r_state.*option.field = true;
			return OPTION_HANDLED;
		}
	}
	return OPTION_UNMATCHED;
}

Outcome parse_general(ArgumentWalk &p_walk, StartupState &r_state, SetupChoices &r_choices) {
	const String &a = p_walk.argument();
	String value;
	if (is_one_of(a, "-h", "--help", "/?")) {
		r_state.show_help = true;
		return OPTION_HELP;
	}
	if (a == "--version") {
		print_line(full_version_string());
		return OPTION_HELP;
	}
	if (is_one_of(a, "-v", "--verbose")) {
		OS::get_singleton()->set_stdout_verbose(true);
	} else if (is_one_of(a, "-q", "--quiet")) {
		r_choices.quiet = true;
	} else if (a == "--no-header") {
		Engine::get_singleton()->set_print_header(false);
	} else if (a == "--audio-driver") {
		if (!p_walk.take_value("Missing audio driver argument, aborting.\n", value) ||
			!check_registered(value, audio_driver_names(), "audio driver")) {
			return OPTION_FAILED;
		}
		r_choices.audio_driver = value;
	} else if (a == "--display-driver") {
		if (!p_walk.take_value("Missing display driver argument, aborting.\n", value) ||
			!check_registered(value, display_driver_names(), "display driver")) {
			return OPTION_FAILED;
		}
		r_state.display_driver = value;
	} else if (a == "--rendering-method") {
		if (!p_walk.take_value("Missing renderer name argument, aborting.\n", r_choices.rendering_method)) {
			return OPTION_FAILED;
		}
	} else if (a == "--rendering-driver") {
		if (!p_walk.take_value("Missing rendering driver argument, aborting.\n", r_choices.rendering_driver)) {
			return OPTION_FAILED;
		}
		r_choices.rendering_driver_source = RENDERING_SOURCE_COMMAND_LINE;
	} else {
		return OPTION_UNMATCHED;
	}
	return OPTION_HANDLED;
}

Outcome parse_display(ArgumentWalk &p_walk, StartupState &r_state, SetupChoices &r_choices) {
	const String &a = p_walk.argument();
	String value;
	if (is_one_of(a, "-f", "--fullscreen")) {
		r_state.fullscreen_requested = true;
		r_state.window_mode = 3;
	} else if (is_one_of(a, "-m", "--maximized")) {
		r_state.maximized_requested = true;
		r_state.window_mode = 2;
	} else if (a == "--gpu-index") {
		if (!p_walk.take_value("Missing GPU index argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		r_choices.gpu_index = int(value.to_int());
	} else if (a == "--gpu-validation") {
		r_choices.gpu_validation = true;
	} else if (a == "--generate-spirv-debug-info") {
		r_choices.generate_spirv_debug_info = true;
	} else if (a == "--delta-smoothing") {
		if (!p_walk.take_value("Missing delta-smoothing argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		if (value != "enable" && value != "disable") {
			OS::get_singleton()->print("Delta-smoothing argument not recognized, aborting.\n");
			return OPTION_FAILED;
		}
		OS::get_singleton()->set_delta_smoothing(value == "enable");
		r_choices.delta_smoothing_override = true;
	} else if (a == "--accessibility") {
		if (!p_walk.take_value("Missing accessibility mode argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		const int mode = value == "auto" ? 0 : value == "always" ? 1 : value == "disabled" ? 2 : -1;
		if (mode < 0) {
			OS::get_singleton()->print("Accessibility mode argument not recognized, aborting.\n");
			return OPTION_FAILED;
		}
		r_state.accessibility_mode = mode;
		r_state.accessibility_mode_set = true;
	} else if (a == "--headless") {
		r_choices.audio_driver = "Dummy";
		r_state.display_driver = "headless";
	} else if (a == "--embedded") {
		OS::get_singleton()->print("--embedded is only supported on macOS, aborting.\n");
		return OPTION_FAILED;
	} else if (is_one_of(a, "-l", "--language")) {
		if (!p_walk.take_value("Missing language argument, aborting.\n", r_state.locale)) {
			return OPTION_FAILED;
		}
	} else {
		return parse_window_geometry(p_walk, r_state);
	}
	return OPTION_HANDLED;
}

Outcome parse_render_thread(ArgumentWalk &p_walk, SetupChoices &r_choices) {
	String value;
	if (!p_walk.take_value("Missing render thread mode argument, aborting.\n", value)) {
		return OPTION_FAILED;
	}
	if (value == "safe") {
		r_choices.render_thread_mode = 0;
	} else if (value == "unsafe") {
		OS::get_singleton()->print(
				"The --render-thread unsafe option is unsupported in Zorva 4 and will be removed.\n");
		r_choices.render_thread_mode = 0;
	} else if (value == "separate") {
		r_choices.render_thread_mode = 1;
	} else {
		OS::get_singleton()->print("Unknown render thread mode, aborting.\n");
		OS::get_singleton()->print("Valid options are 'unsafe', 'safe' and 'separate'.\n");
		return OPTION_FAILED;
	}
	return OPTION_HANDLED;
}

Outcome parse_run(ArgumentWalk &p_walk, StartupState &r_state, SetupChoices &r_choices) {
	const String &a = p_walk.argument();
	String value;
	if (a == "--remote-fs" || a == "--remote-fs-password") {
		refuse_debug_only(a);
		return OPTION_FAILED;
	}
	if (a == "--render-thread") {
		return parse_render_thread(p_walk, r_choices);
	}
	if (a == "--path") {
		refuse_path_override("`--path`");
		return OPTION_FAILED;
	}
	if (a == "--quit") {
		r_state.quit_after = 1;
	} else if (a == "--quit-after") {
		if (!p_walk.take_value("Missing number of iterations, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		r_state.quit_after = uint64_t(value.to_int());
	} else if (a.ends_with("project.zorva")) {
		refuse_path_override("`project.zorva` path");
		return OPTION_FAILED;
	} else if (is_one_of(a, "-b", "--breakpoints")) {
		if (!p_walk.take_value("Missing list of breakpoints, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		r_choices.breakpoints = value.split(",");
	} else {
		return OPTION_UNMATCHED;
	}
	return OPTION_HANDLED;
}

Outcome parse_debug(ArgumentWalk &p_walk, StartupState &r_state, SetupChoices &r_choices) {
	const String &a = p_walk.argument();
	String value;
	if (a == "--time-scale") {
		if (!p_walk.take_value("Missing time scale argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		Engine::get_singleton()->set_time_scale(value.to_float());
	} else if (a == "--main-pack") {
		refuse_path_override("`--main-pack`");
		return OPTION_FAILED;
	} else if (is_one_of(a, "-d", "--debug")) {
		r_choices.debug_uri = "local://";
		r_choices.debug_stdout = true;
	} else if (a == "--remote-debug") {
		refuse_debug_only(a);
		return OPTION_FAILED;
	} else if (a == "--editor-pid") {
		if (!p_walk.take_value("Missing editor PID argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		r_state.editor_pid = value.to_int();
	} else if (a == "--write-movie") {
		if (!p_walk.take_value("Missing write-movie argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		Engine::get_singleton()->set_write_movie_path(value);
		if (r_state.fixed_fps == -1) {
			r_state.fixed_fps = 60;
		}
		OS::get_singleton()->set_writing_movie(true);
	} else if (a == "--disable-crash-handler") {
		OS::get_singleton()->disable_crash_handler();
	} else if (a == "--skip-breakpoints") {
		r_choices.skip_breakpoints = true;
	} else if (a == "--ignore-error-breaks") {
		r_choices.ignore_error_breaks = true;
	} else {
		return OPTION_UNMATCHED;
	}
	return OPTION_HANDLED;
}

Outcome parse_platform(ArgumentWalk &p_walk, StartupState &r_state) {
	const String &a = p_walk.argument();
	String value;
	if (a == "--xr-mode") {
		if (!p_walk.take_value("Missing --xr-mode argument, aborting.\n", value)) {
			return OPTION_FAILED;
		}
		value = value.to_lower();
		const int mode = value == "default" ? 0 : value == "off" ? 1 : value == "on" ? 2 : -1;
		if (mode < 0) {
			OS::get_singleton()->print("Unknown --xr-mode argument \"%s\", aborting.\n", value.utf8().get_data());
			return OPTION_FAILED;
		}
		XRServer::set_xr_mode(XRServer::XRMode(mode));
	} else if (a == "--benchmark") {
		OS::get_singleton()->set_benchmarking(true);
	} else if (a == "--benchmark-file") {
		if (!p_walk.take_value("Missing <path> argument for --benchmark-file <path>.\n", value)) {
			return OPTION_FAILED;
		}
		OS::get_singleton()->set_benchmarking(true);
		OS::get_singleton()->set_benchmark_file(value);
	} else if (a == "--wid") {
		if (!p_walk.take_value("Missing <window_id> argument for --wid <window_id>.\n", value)) {
			return OPTION_FAILED;
		}
		r_state.embed_parent_window_id = value.to_int();
		if (r_state.embed_parent_window_id == 0) {
			OS::get_singleton()->print("<window_id> argument for --wid <window_id> must be different then 0.\n");
			return OPTION_FAILED;
		}
		OS::get_singleton()->set_embedded_in_editor(true);
		Engine::get_singleton()->set_embedded_in_editor(true);
	} else {
		return OPTION_UNMATCHED;
	}
	return OPTION_HANDLED;
}

// One argument through the option groups, in the order of the option table.
Outcome parse_argument(ArgumentWalk &p_walk, StartupState &r_state, SetupChoices &r_choices) {
	Outcome outcome = parse_general(p_walk, r_state, r_choices);
	if (outcome == OPTION_UNMATCHED) {
		outcome = parse_display(p_walk, r_state, r_choices);
	}
	if (outcome == OPTION_UNMATCHED) {
		outcome = parse_table_options(p_walk, r_state);
	}
	if (outcome == OPTION_UNMATCHED) {
		outcome = parse_run(p_walk, r_state, r_choices);
	}
	if (outcome == OPTION_UNMATCHED) {
		outcome = parse_debug(p_walk, r_state, r_choices);
	}
	if (outcome == OPTION_UNMATCHED) {
		outcome = parse_platform(p_walk, r_state);
	}
	return outcome;
}

} // namespace command_line_local

using namespace command_line_local;

List<String> command_line_prepare(int p_argc, char *p_argv[]) {
	List<String> args;
	for (int i = 0; i < p_argc; i++) {
		args.push_back(String::from_utf8(p_argv[i]).strip_edges().replace("%20", " "));
	}
	return args;
}

String command_line_option_list(const Vector<String> &p_options) {
	String list;
	for (int i = 0; i < p_options.size(); i++) {
		if (i > 0) {
			list += i == p_options.size() - 1 ? " and " : ", ";
		}
		list += "'" + p_options[i] + "'";
	}
	return list + ".\n";
}

Error command_line_parse(const List<String> &p_args, StartupState &r_state, SetupChoices &r_choices) {
	bool user_args = false;
	ArgumentWalk walk;
	for (walk.current = p_args.front(); walk.current; walk.current = walk.current->next()) {
		const String &a = walk.argument();
		if (user_args) {
			r_choices.user_args.push_back(a);
			continue;
		}
		if (a == "--" || a == "++") {
			user_args = true;
			continue;
		}
		switch (parse_argument(walk, r_state, r_choices)) {
			case OPTION_UNMATCHED:
				r_choices.main_args.push_back(a);
				break;
			case OPTION_HANDLED:
				break;
			case OPTION_HELP:
				return ERR_HELP;
			case OPTION_FAILED:
				return ERR_INVALID_PARAMETER;
		}
	}
	return OK;
}
