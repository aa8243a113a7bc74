#include "core/core_bind_os.h"

#include "core/core_bind_os_logger_bind.h"
#include "core/input/input_event.h"
#include "core/object/method_bind_templates.h"
#include "core/os/os.h"
#include "core/variant/dictionary.h"

namespace core_bind_os_local {

List<String> to_list(const Vector<String> &p_arguments) {
	List<String> list;
	for (const String &argument : p_arguments) {
		list.push_back(argument);
	}
	return list;
}

} // namespace core_bind_os_local

namespace CoreBind {

OS *OS::singleton = nullptr;

void OS::_bind_methods() {
	ClassDB::bind_method("get_entropy", &OS::get_entropy);
	ClassDB::bind_method("get_system_ca_certificates", &OS::get_system_ca_certificates);
	ClassDB::bind_method("get_connected_midi_inputs", &OS::get_connected_midi_inputs);
	ClassDB::bind_method("open_midi_inputs", &OS::open_midi_inputs);
	ClassDB::bind_method("close_midi_inputs", &OS::close_midi_inputs);
	ClassDB::bind_method("alert", &OS::alert, String("Alert!"));
	ClassDB::bind_method("crash", &OS::crash);
	ClassDB::bind_method("set_low_processor_usage_mode", &OS::set_low_processor_usage_mode);
	ClassDB::bind_method("is_in_low_processor_usage_mode", &OS::is_in_low_processor_usage_mode);
	ClassDB::bind_method("set_low_processor_usage_mode_sleep_usec", &OS::set_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method("get_low_processor_usage_mode_sleep_usec", &OS::get_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method("set_delta_smoothing", &OS::set_delta_smoothing);
	ClassDB::bind_method("is_delta_smoothing_enabled", &OS::is_delta_smoothing_enabled);
	ClassDB::bind_method("get_processor_count", &OS::get_processor_count);
	ClassDB::bind_method("get_processor_name", &OS::get_processor_name);
	ClassDB::bind_method("get_system_fonts", &OS::get_system_fonts);
	ClassDB::bind_method("get_system_font_path", &OS::get_system_font_path, 400, 100, false);
	ClassDB::bind_method("get_system_font_path_for_text", &OS::get_system_font_path_for_text, String(), String(), 400,
						 100, false);
	ClassDB::bind_method("get_executable_path", &OS::get_executable_path);
	ClassDB::bind_method("read_string_from_stdin", &OS::read_string_from_stdin, int64_t(1024));
	ClassDB::bind_method("read_buffer_from_stdin", &OS::read_buffer_from_stdin, int64_t(1024));
	ClassDB::bind_method("get_stdin_type", &OS::get_stdin_type);
	ClassDB::bind_method("get_stdout_type", &OS::get_stdout_type);
	ClassDB::bind_method("get_stderr_type", &OS::get_stderr_type);
	ClassDB::bind_method("execute", &OS::execute, Array(), false, false);
	ClassDB::bind_method("execute_with_pipe", &OS::execute_with_pipe, true);
	ClassDB::bind_method("create_process", &OS::create_process, false);
	ClassDB::bind_method("create_instance", &OS::create_instance);
	ClassDB::bind_method("open_with_program", &OS::open_with_program);
	ClassDB::bind_method("kill", &OS::kill);
	ClassDB::bind_method("shell_open", &OS::shell_open);
	ClassDB::bind_method("shell_show_in_file_manager", &OS::shell_show_in_file_manager, true);
	ClassDB::bind_method("is_process_running", &OS::is_process_running);
	ClassDB::bind_method("get_process_exit_code", &OS::get_process_exit_code);
	ClassDB::bind_method("get_process_id", &OS::get_process_id);
	ClassDB::bind_method("has_environment", &OS::has_environment);
	ClassDB::bind_method("get_environment", &OS::get_environment);
	ClassDB::bind_method("set_environment", &OS::set_environment);
	ClassDB::bind_method("unset_environment", &OS::unset_environment);
	ClassDB::bind_method("get_name", &OS::get_name);
	ClassDB::bind_method("get_distribution_name", &OS::get_distribution_name);
	ClassDB::bind_method("get_version", &OS::get_version);
	ClassDB::bind_method("get_version_alias", &OS::get_version_alias);
	ClassDB::bind_method("get_cmdline_args", &OS::get_cmdline_args);
	ClassDB::bind_method("get_cmdline_user_args", &OS::get_cmdline_user_args);
	ClassDB::bind_method("get_video_adapter_driver_info", &OS::get_video_adapter_driver_info);
	ClassDB::bind_method("set_restart_on_exit", &OS::set_restart_on_exit, Vector<String>());
	ClassDB::bind_method("is_restart_on_exit_set", &OS::is_restart_on_exit_set);
	ClassDB::bind_method("get_restart_on_exit_arguments", &OS::get_restart_on_exit_arguments);
	ClassDB::bind_method("delay_usec", &OS::delay_usec);
	ClassDB::bind_method("delay_msec", &OS::delay_msec);
	ClassDB::bind_method("get_locale", &OS::get_locale);
	ClassDB::bind_method("get_locale_language", &OS::get_locale_language);
	ClassDB::bind_method("get_model_name", &OS::get_model_name);
	ClassDB::bind_method("is_userfs_persistent", &OS::is_userfs_persistent);
	ClassDB::bind_method("is_stdout_verbose", &OS::is_stdout_verbose);
	ClassDB::bind_method("is_debug_build", &OS::is_debug_build);
	ClassDB::bind_method("get_static_memory_usage", &OS::get_static_memory_usage);
	ClassDB::bind_method("get_static_memory_peak_usage", &OS::get_static_memory_peak_usage);
	ClassDB::bind_method("get_memory_info", &OS::get_memory_info);
	ClassDB::bind_method("move_to_trash", &OS::move_to_trash);
	ClassDB::bind_method("get_user_data_dir", &OS::get_user_data_dir);
	ClassDB::bind_method("get_system_dir", &OS::get_system_dir, true);
	ClassDB::bind_method("get_config_dir", &OS::get_config_dir);
	ClassDB::bind_method("get_data_dir", &OS::get_data_dir);
	ClassDB::bind_method("get_cache_dir", &OS::get_cache_dir);
	ClassDB::bind_method("get_temp_dir", &OS::get_temp_dir);
	ClassDB::bind_method("get_unique_id", &OS::get_unique_id);
	ClassDB::bind_method("get_keycode_string", &OS::get_keycode_string);
	ClassDB::bind_method("is_keycode_unicode", &OS::is_keycode_unicode);
	ClassDB::bind_method("find_keycode_from_string", &OS::find_keycode_from_string);
	ClassDB::bind_method("set_use_file_access_save_and_swap", &OS::set_use_file_access_save_and_swap);
	ClassDB::bind_method("set_thread_name", &OS::set_thread_name);
	ClassDB::bind_method("get_thread_caller_id", &OS::get_thread_caller_id);
	ClassDB::bind_method("get_main_thread_id", &OS::get_main_thread_id);
	ClassDB::bind_method("has_feature", &OS::has_feature);
	ClassDB::bind_method("is_sandboxed", &OS::is_sandboxed);
	ClassDB::bind_method("request_permission", &OS::request_permission);
	ClassDB::bind_method("request_permissions", &OS::request_permissions);
	ClassDB::bind_method("get_granted_permissions", &OS::get_granted_permissions);
	ClassDB::bind_method("revoke_granted_permissions", &OS::revoke_granted_permissions);
	ClassDB::bind_method("add_logger", &OS::add_logger);
	ClassDB::bind_method("remove_logger", &OS::remove_logger);

	const StringName name = get_class_static();
	ClassDB::add_property(name, PropertyInfo(Variant::BOOL, "low_processor_usage_mode"), "set_low_processor_usage_mode",
						  "is_in_low_processor_usage_mode");
	ClassDB::set_property_default_value(name, "low_processor_usage_mode", false);
	ClassDB::add_property(name, PropertyInfo(Variant::INT, "low_processor_usage_mode_sleep_usec"),
						  "set_low_processor_usage_mode_sleep_usec", "get_low_processor_usage_mode_sleep_usec");
	ClassDB::set_property_default_value(name, "low_processor_usage_mode_sleep_usec", 6900);
	ClassDB::add_property(name, PropertyInfo(Variant::BOOL, "delta_smoothing"), "set_delta_smoothing",
						  "is_delta_smoothing_enabled");

	BIND_ENUM_CONSTANT(RENDERING_DRIVER_VULKAN);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_OPENGL3);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_D3D12);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_METAL);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DESKTOP);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DCIM);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DOCUMENTS);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DOWNLOADS);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_MOVIES);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_MUSIC);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_PICTURES);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_RINGTONES);
	BIND_ENUM_CONSTANT(STD_HANDLE_INVALID);
	BIND_ENUM_CONSTANT(STD_HANDLE_CONSOLE);
	BIND_ENUM_CONSTANT(STD_HANDLE_FILE);
	BIND_ENUM_CONSTANT(STD_HANDLE_PIPE);
	BIND_ENUM_CONSTANT(STD_HANDLE_UNKNOWN);
}

void OS::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("read_string_from_stdin", &OS::read_string_from_stdin);
	ClassDB::bind_compatibility_method("read_buffer_from_stdin", &OS::read_buffer_from_stdin);
	ClassDB::bind_compatibility_method("read_string_from_stdin", &OS::_read_string_from_stdin_default);
	ClassDB::bind_compatibility_method("execute_with_pipe", &OS::_execute_with_pipe_blocking);
}

int OS::execute(const String &p_path, const Vector<String> &p_arguments, Array p_output, bool p_read_stderr,
				bool p_open_console) {
	String pipe;
	int exit_code = 0;
	const Error err = ::OS::get_singleton()->execute(p_path, core_bind_os_local::to_list(p_arguments), &pipe,
													 &exit_code, p_read_stderr, nullptr, p_open_console);
	p_output.push_back(pipe);
	return err != OK ? -1 : exit_code;
}

Dictionary OS::execute_with_pipe(const String &p_path, const Vector<String> &p_arguments, bool p_blocking) {
	return ::OS::get_singleton()->execute_with_pipe(p_path, core_bind_os_local::to_list(p_arguments), p_blocking);
}

Dictionary OS::_execute_with_pipe_blocking(const String &p_path, const Vector<String> &p_arguments) {
	return execute_with_pipe(p_path, p_arguments, true);
}

int OS::create_process(const String &p_path, const Vector<String> &p_arguments, bool p_open_console) {
	::OS::ProcessID pid = 0;
	const Error err = ::OS::get_singleton()->create_process(p_path, core_bind_os_local::to_list(p_arguments), &pid,
															p_open_console);
	return err != OK ? -1 : int(pid);
}

int OS::create_instance(const Vector<String> &p_arguments) {
	::OS::ProcessID pid = 0;
	const Error err = ::OS::get_singleton()->create_instance(core_bind_os_local::to_list(p_arguments), &pid);
	return err != OK ? -1 : int(pid);
}

Error OS::open_with_program(const String &p_program_path, const Vector<String> &p_paths) {
	return ::OS::get_singleton()->open_with_program(p_program_path, core_bind_os_local::to_list(p_paths));
}

Error OS::kill(int p_pid) {
	return ::OS::get_singleton()->kill(p_pid);
}

Error OS::shell_open(const String &p_uri) {
	if (p_uri.begins_with("res://")) {
		WARN_PRINT("Attempting to open an URL with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to "
				   "convert a Zorva-specific path to a system path before opening it with `OS.shell_open()`.");
	} else if (p_uri.begins_with("user://")) {
		WARN_PRINT("Attempting to open an URL with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to "
				   "convert a Zorva-specific path to a system path before opening it with `OS.shell_open()`.");
	}
	return ::OS::get_singleton()->shell_open(p_uri);
}

Error OS::shell_show_in_file_manager(const String &p_path, bool p_open_folder) {
	if (p_path.begins_with("res://")) {
		WARN_PRINT("Attempting to explore file path with the \"res://\" protocol. Use "
				   "`ProjectSettings.globalize_path()` to convert a Zorva-specific path to a system path before "
				   "opening it with `OS.shell_show_in_file_manager()`.");
	} else if (p_path.begins_with("user://")) {
		WARN_PRINT("Attempting to explore file path with the \"user://\" protocol. Use "
				   "`ProjectSettings.globalize_path()` to convert a Zorva-specific path to a system path before "
				   "opening it with `OS.shell_show_in_file_manager()`.");
	}
	return ::OS::get_singleton()->shell_show_in_file_manager(p_path, p_open_folder);
}

bool OS::is_process_running(int p_pid) const {
	return ::OS::get_singleton()->is_process_running(p_pid);
}

int OS::get_process_exit_code(int p_pid) const {
	return ::OS::get_singleton()->get_process_exit_code(p_pid);
}

int OS::get_process_id() const {
	return ::OS::get_singleton()->get_process_id();
}

String OS::read_string_from_stdin(int64_t p_buffer_size) {
	return ::OS::get_singleton()->read_string_from_stdin(p_buffer_size);
}

Vector<uint8_t> OS::read_buffer_from_stdin(int64_t p_buffer_size) {
	return ::OS::get_singleton()->read_buffer_from_stdin(p_buffer_size);
}

OS::StdHandleType OS::get_stdin_type() const {
	return StdHandleType(::OS::get_singleton()->get_stdin_type());
}

OS::StdHandleType OS::get_stdout_type() const {
	return StdHandleType(::OS::get_singleton()->get_stdout_type());
}

OS::StdHandleType OS::get_stderr_type() const {
	return StdHandleType(::OS::get_singleton()->get_stderr_type());
}

OS::OS() {
	singleton = this;
}

OS::~OS() {
	if (singleton == this) {
		singleton = nullptr;
	}
	if (logger_bind) {
		logger_bind->clear();
	}
}

} // namespace CoreBind
