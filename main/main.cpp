#include "main/main.h"

#include "core/extension/zvextension_manager.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input_map.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_zip.h"
#include "core/io/logger.h"
#include "core/io/packed_data.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/string_name.h"
#include "core/string/translation_server.h"
#include "drivers/register_driver_types.h"
#include "main/command_line.h"
#include "main/help_text.h"
#include "main/main_debugger.h"
#include "main/main_services.h"
#include "main/main_state.h"
#include "main/performance.h"
#include "modules/register_module_types.h"

namespace main_local {

// The project path is fixed: the options that would change it are refused.
constexpr const char *PROJECT_PATH = ".";

// What the directory the program was started from holds, looked at before
// the working directory moves to the executable's.
struct StartingDirectory {
	bool has_pack = false;
	bool has_project = false;
};

String project_not_found_message(const String &p_execpath, const StartingDirectory &p_start) {
	String message = "Error: Couldn't load project data at path \"" + OS::get_singleton()->get_working_directory() +
					 "\". Is the .pck file missing?\n\n";
	const String exe_name = p_execpath.get_file().get_basename();
	const String hint = " was found in the current working directory. To be able to load a project from the CWD, "
						"use the `disable_path_overrides=no` SCons option when compiling Zorva.\n";
	if (p_start.has_pack) {
		message += "\"" + exe_name + ".pck\"" + hint;
	} else if (p_start.has_project) {
		message += "\"project.zorva\"" + hint;
	} else {
		message += "If you've renamed the executable, the associated .pck file should also be renamed to match the "
				   "executable's name (without the extension).\n";
	}
	return message;
}

void start_file_logging(MainState &p_main) {
	const StartupState &p_state = p_main.startup;
	const bool enabled = GLOBAL_GET("debug/file_logging/enable_file_logging");
	if (p_state.log_file.is_empty() && !enabled) {
		return;
	}
	if (!p_state.log_file.is_empty()) {
		p_main.file_logger = memnew(RotatedFileLogger(p_state.log_file, 1));
		OS::get_singleton()->add_logger(p_main.file_logger);
		return;
	}
	const String path = GLOBAL_GET("debug/file_logging/log_path");
	const int max_files = GLOBAL_GET("debug/file_logging/max_log_files");
	p_main.file_logger = memnew(RotatedFileLogger(path, max_files));
	OS::get_singleton()->add_logger(p_main.file_logger);
}

void apply_output_switches(const SetupChoices &p_choices) {
	if (GLOBAL_GET("application/run/disable_stderr")) {
		OS::get_singleton()->set_stderr_enabled(false);
	}
	if (!bool(GLOBAL_GET("application/run/print_header"))) {
		Engine::get_singleton()->set_print_header(false);
	}
	if (GLOBAL_GET("application/run/disable_stdout") || p_choices.quiet) {
		OS::get_singleton()->set_stdout_enabled(false);
	}
}

// Steps 12 to 30 of the first phase: everything after the command line.
Error setup_project(MainState &p_state, const char *p_execpath, const StartingDirectory &p_start) {
	OS::get_singleton()->set_embedded_in_editor(false);
	if (p_state.globals->setup(PROJECT_PATH, String()) != OK) {
		const String message = project_not_found_message(String::from_utf8(p_execpath), p_start);
		ERR_PRINT(message);
		OS::get_singleton()->alert(message, "ALERT!");
		return ERR_INVALID_PARAMETER;
	}
	WorkerThreadPool::get_singleton()->init(GLOBAL_DEF("threading/worker_pool/max_threads", -1),
											float(GLOBAL_DEF("threading/worker_pool/low_priority_thread_ratio", 0.3)));
	register_early_core_singletons();
	OS::get_singleton()->set_command_line(p_execpath, p_state.choices.main_args, p_state.choices.user_args);
	main_register_frame_settings();
	if (p_state.startup.max_fps >= 0) {
		Engine::get_singleton()->set_max_fps(p_state.startup.max_fps);
	}
	OS::get_singleton()->ensure_user_data_dir();
	OS::get_singleton()->set_low_processor_usage_mode(GLOBAL_GET("application/run/low_processor_mode"));
	OS::get_singleton()->set_low_processor_usage_mode_sleep_usec(
			GLOBAL_GET("application/run/low_processor_mode_sleep_usec"));
	const bool delta_smoothing = GLOBAL_DEF("application/run/delta_smoothing", true);
	if (!p_state.choices.delta_smoothing_override) {
		OS::get_singleton()->set_delta_smoothing(delta_smoothing);
	}
	if (!OS::get_singleton()->is_stdout_verbose()) {
		OS::get_singleton()->set_stdout_verbose(GLOBAL_GET("debug/settings/stdout/verbose_stdout"));
	}
	Logger::set_flush_on_print(GLOBAL_GET("application/run/flush_stdout_on_print"));
	initialize_modules(MODULE_INITIALIZATION_LEVEL_CORE);
	register_core_extensions();
	main_load_uid_cache();
	main_setup_debugger(p_state.choices, p_state.startup.editor_pid);
	if (p_state.globals->has_custom_feature("dedicated_server")) {
		p_state.choices.audio_driver = "Dummy";
		p_state.startup.display_driver = "headless";
	}
	start_file_logging(p_state);
	if (p_state.choices.main_args.is_empty() && String(GLOBAL_GET("application/run/main_scene")).is_empty()) {
		const char *message = "Error: Can't run project: no main scene defined in the project.\n";
		OS::get_singleton()->print("%s", message);
		OS::get_singleton()->alert(message, "ALERT!");
		return ERR_INVALID_PARAMETER;
	}
	p_state.input_map->load_from_project_settings();
	apply_output_switches(p_state.choices);
	if (!main_choose_rendering(p_state.choices)) {
		return ERR_INVALID_PARAMETER;
	}
	main_choose_window_and_audio(p_state.startup, p_state.choices);
	if (p_state.startup.frame_delay == 0) {
		p_state.startup.frame_delay = GLOBAL_DEF("application/run/frame_delay_msec", 0);
	}
	Engine::get_singleton()->set_frame_delay(p_state.startup.frame_delay);
	p_state.message_queue = memnew(MessageQueue);
	return OK;
}

// Undoes the first phase after a failure; returns p_error.
Error setup_error_exit(MainState &p_state, const char *p_execpath, Error p_error) {
	p_state.startup.text_driver = String();
	p_state.startup.display_driver = String();
	p_state.choices.audio_driver = String();
	p_state.startup.tablet_driver = String();
	if (p_state.engine) {
		p_state.engine->set_write_movie_path(String());
	}
	p_state.choices.main_args.clear();
	if (p_state.startup.show_help) {
		print_help_text(p_execpath);
	}
	main_cleanup_debugger();
	if (p_state.performance) {
		memdelete(p_state.performance);
		p_state.performance = nullptr;
	}
	if (p_state.input_map) {
		memdelete(p_state.input_map);
		p_state.input_map = nullptr;
	}
	if (p_state.translation_server) {
		memdelete(p_state.translation_server);
		p_state.translation_server = nullptr;
	}
	if (p_state.globals) {
		memdelete(p_state.globals);
		p_state.globals = nullptr;
	}
	if (p_state.packed_data) {
		memdelete(p_state.packed_data);
		p_state.packed_data = nullptr;
	}
	if (p_state.file_logger) {
		OS::get_singleton()->remove_logger(p_state.file_logger);
		p_state.file_logger = nullptr;
	}
	unregister_core_driver_types();
	unregister_core_extensions();
	if (p_state.time) {
		memdelete(p_state.time);
		p_state.time = nullptr;
	}
	if (p_state.engine) {
		memdelete(p_state.engine);
		p_state.engine = nullptr;
	}
	unregister_core_types();
	StringName::cleanup();
	OS::get_singleton()->set_command_line("", List<String>(), List<String>());
	if (p_state.message_queue) {
		memdelete(p_state.message_queue);
		p_state.message_queue = nullptr;
	}
	OS::get_singleton()->finalize_core();
	p_state.startup.locale = String();
	Thread::release_main_thread();
	return p_error;
}

} // namespace main_local

using namespace main_local;

MainState &main_state() {
	static MainState state;
	return state;
}

bool Main::is_iterating() {
	return main_state().frame.iterating > 0;
}

Error Main::setup(const char *p_execpath, int p_argc, char *p_argv[], bool p_second_phase) {
	MainState &state = main_state();
	Thread::make_main_thread();
	OS::get_singleton()->initialize();
	printing_ready = true;
	// Names are interned from the first object on, the file checks below included.
	StringName::setup();

	const String exe_dir = String::from_utf8(p_execpath).get_base_dir();
	StartingDirectory start;
	start.has_pack = FileAccess::exists(String::from_utf8(p_execpath).get_file().get_basename() + ".pck");
	start.has_project = FileAccess::exists("project.zorva");
	if (!exe_dir.is_empty()) {
		OS::get_singleton()->set_working_directory(exe_dir);
	}

	state.engine = memnew(Engine);
	state.time = memnew(Time);
	register_core_types();
	register_core_driver_types();
	state.input_map = memnew(InputMap);
	state.globals = memnew(ProjectSettings);
	state.translation_server = memnew(TranslationServer);
	state.performance = memnew(Performance);
	ClassDB::register_class<Performance>();
	state.engine->add_singleton(Engine::Singleton("Performance", state.performance));
	GLOBAL_DEF("application/run/flush_stdout_on_print", false);
	GLOBAL_DEF("application/run/flush_stdout_on_print.debug", true);

	const List<String> args = command_line_prepare(p_argc, p_argv);
	if (!PackedData::get_singleton()) {
		state.packed_data = memnew(PackedData);
	}
	PackedData::get_singleton()->add_pack_source(ZipArchive::get_singleton());

	Error err = command_line_parse(args, state.startup, state.choices);
	if (err == OK) {
		err = setup_project(state, p_execpath, start);
	}
	if (err == OK && p_second_phase) {
		err = setup2();
	}
	if (err != OK) {
		return setup_error_exit(state, p_execpath, err);
	}
	return OK;
}
