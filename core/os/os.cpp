#include "core/os/os.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/logger.h"
#include "core/io/remote_filesystem_client.h"
#include "core/math/rect2.h"
#include "core/os/memory.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstdio>
#include <thread>

OS *OS::singleton = nullptr;

OS *OS::get_singleton() {
	return singleton;
}

// The new chain is installed before the old one is destroyed: a logger that
// reports while it dies then reaches the new chain, never the half-freed old one.
void OS::set_logger(CompositeLogger *p_logger) {
	CompositeLogger *previous = logger;
	logger = p_logger;
	if (previous) {
		memdelete(previous);
	}
}

void OS::print(const char *p_format, ...) {
	if (!stdout_enabled || !logger) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logger->log_formatted(p_format, list, false);
	va_end(list);
}

void OS::printerr(const char *p_format, ...) {
	if (!stderr_enabled || !logger) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logger->log_formatted(p_format, list, true);
	va_end(list);
}

void OS::print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					 const char *p_rationale, bool p_editor_notify, ErrorType p_type,
					 const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	if (!stderr_enabled || !logger) {
		return;
	}
	logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type, p_script_backtraces);
}

void OS::add_logger(Logger *p_logger) {
	if (!logger) {
		Vector<Logger *> loggers;
		loggers.push_back(p_logger);
		logger = memnew(CompositeLogger(loggers));
		return;
	}
	logger->add_logger(p_logger);
}

void OS::remove_logger(Logger *p_logger) {
	if (logger) {
		logger->remove_logger(p_logger);
	}
}

uint64_t OS::get_ticks_msec() const {
	return get_ticks_usec() / 1000;
}

bool OS::has_feature(const String &p_feature) const {
	if (p_feature == get_platform_identifier()) {
		return true;
	}
	if (p_feature == "movie") {
		return writing_movie;
	}
	static const char *const BUILD_FEATURES[] = {"template", "template_release", "release", "single",
												 "64",		 "x86_64",			 "x86",		"threads"};
	for (const char *feature : BUILD_FEATURES) {
		if (p_feature == feature) {
			return true;
		}
	}
	if (p_feature == "nothreads") {
		return false;
	}
	if (has_platform_feature(p_feature)) {
		return true;
	}
	if (has_server_feature_callback && has_server_feature_callback(p_feature)) {
		return true;
	}
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings && settings->has_custom_feature(p_feature);
}

void OS::set_command_line(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args) {
	executable_path = String::from_utf8(p_execpath);
	command_line_args = p_args;
	command_line_user_args = p_user_args;
}

OS::StdHandleType OS::get_stdin_type() const {
	return STD_HANDLE_UNKNOWN;
}

OS::StdHandleType OS::get_stdout_type() const {
	return STD_HANDLE_UNKNOWN;
}

OS::StdHandleType OS::get_stderr_type() const {
	return STD_HANDLE_UNKNOWN;
}

bool OS::is_gpu_power_saving_preferred() const {
	return false;
}

String OS::get_system_ca_certificates() {
	return String();
}

Rect2 OS::get_centered_image_rect(const Vector2 &p_window_size, const Vector2 &p_image_size) const {
	if (p_window_size.x > p_window_size.y) {
		const real_t width = p_window_size.y * p_image_size.x / p_image_size.y;
		return Rect2((p_window_size.x - width) / 2, 0, width, p_window_size.y);
	}
	const real_t height = p_window_size.x * p_image_size.y / p_image_size.x;
	return Rect2(0, (p_window_size.y - height) / 2, p_window_size.x, height);
}

void OS::alert(const String &p_alert, const String &p_title) {
	fprintf(stderr, "%s: %s\n", p_title.utf8().get_data(), p_alert.utf8().get_data());
}

Error OS::open_dynamic_library(const String &, void *&) {
	return ERR_UNAVAILABLE;
}

Error OS::close_dynamic_library(void *) {
	return ERR_UNAVAILABLE;
}

Error OS::get_dynamic_library_symbol_handle(void *, const String &, void *&, bool) {
	return ERR_UNAVAILABLE;
}

void OS::set_low_processor_usage_mode(bool p_enabled) {
	low_processor_usage_mode = p_enabled;
}

bool OS::is_in_low_processor_usage_mode() const {
	return low_processor_usage_mode;
}

void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) {
	low_processor_usage_mode_sleep_usec = p_usec;
}

int OS::get_low_processor_usage_mode_sleep_usec() const {
	return low_processor_usage_mode_sleep_usec;
}

Vector<String> OS::get_system_fonts() const {
	return Vector<String>();
}

String OS::get_system_font_path(const String &, int, int, bool) const {
	return String();
}

Vector<String> OS::get_system_font_path_for_text(const String &, const String &, const String &, const String &, int,
												 int, bool) const {
	return Vector<String>();
}

String OS::get_executable_path() const {
	return executable_path;
}

Dictionary OS::execute_with_pipe(const String &, const List<String> &, bool) {
	return Dictionary();
}

Error OS::create_instance(const List<String> &p_arguments, ProcessID *r_child_id) {
	return create_process(get_executable_path(), p_arguments, r_child_id, false);
}

Error OS::open_with_program(const String &p_program_path, const List<String> &p_paths) {
	return create_process(p_program_path, p_paths, nullptr, false);
}

int OS::get_process_id() const {
	return -1;
}

Error OS::shell_open(const String &) {
	return ERR_UNAVAILABLE;
}

Error OS::shell_show_in_file_manager(String p_path, bool) {
	p_path = p_path.trim_prefix("file://");
	if (!DirAccess::dir_exists_absolute(p_path)) {
		p_path = p_path.get_base_dir();
	}
	return shell_open("file://" + p_path);
}

String OS::get_platform_identifier() const {
	return get_name().to_lower();
}

String OS::get_version_alias() const {
	return get_version();
}

List<String> OS::get_cmdline_args() const {
	return command_line_args;
}

List<String> OS::get_cmdline_user_args() const {
	return command_line_user_args;
}

String OS::get_model_name() const {
	return "GenericDevice";
}

double OS::get_unix_time() const {
	return 0.0;
}

bool OS::is_userfs_persistent() const {
	return true;
}

String OS::multibyte_to_string(const String &, const Vector<uint8_t> &) const {
	return String();
}

Vector<uint8_t> OS::string_to_multibyte(const String &, const String &) const {
	return Vector<uint8_t>();
}

void OS::initialize_debugging() {}

uint64_t OS::get_static_memory_usage() const {
	return 0;
}

uint64_t OS::get_static_memory_peak_usage() const {
	return 0;
}

Dictionary OS::get_memory_info() const {
	Dictionary info;
	info["physical"] = -1;
	info["free"] = -1;
	info["available"] = -1;
	info["stack"] = -1;
	return info;
}

String OS::get_locale() const {
	return "en";
}

String OS::get_engine_dir_name() const {
	return "zorva";
}

String OS::get_data_dir() const {
	return ".";
}

String OS::get_config_dir() const {
	return ".";
}

String OS::get_cache_dir() const {
	return ".";
}

String OS::get_temp_dir() const {
	return ".";
}

String OS::get_user_data_dir_for(const String &) const {
	return ".";
}

String OS::get_project_resource_dir() const {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->get_resource_path() : String();
}

String OS::get_system_dir(SystemDir, bool) const {
	return ".";
}

String OS::expand_home_path(const String &p_path) const {
	return p_path;
}

Error OS::move_to_trash(const String &) {
	return FAILED;
}

int OS::get_exit_status() const {
	return exit_status;
}

void OS::set_exit_status(int p_code) {
	exit_status = p_code;
}

int OS::get_processor_count() const {
	// The system may be unable to tell; a pool needs at least one thread.
	return MAX(1, int(std::thread::hardware_concurrency()));
}

String OS::get_processor_name() const {
	return String();
}

int OS::get_default_thread_pool_size() const {
	return get_processor_count();
}

String OS::get_unique_id() const {
	return String();
}

bool OS::is_sandboxed() const {
	return false;
}

bool OS::request_permission(const String &) {
	return true;
}

bool OS::request_permissions() {
	return true;
}

Vector<String> OS::get_granted_permissions() const {
	return Vector<String>();
}

void OS::revoke_granted_permissions() {}

Error OS::sync_remote_filesystem(const String &p_server_host, int p_port, const String &p_password,
								 String &r_project_path) {
	const Error err =
			remote_filesystem_client->synchronize_with_server(p_server_host, p_port, p_password, r_project_path);
	remote_filesystem_client->clear_state();
	return err;
}

String OS::get_platform_string(PlatformString p_id) const {
	switch (p_id) {
		case PLATFORM_STRING_OPEN_IN_FILE_MANAGER:
			return "Open in File Manager";
		case PLATFORM_STRING_SHOW_IN_FILE_MANAGER:
			return "Show in File Manager";
	}
	ERR_FAIL_V_MSG("", vformat("Couldn't find a string for platform string: %d.", int(p_id)));
}

OS::OS() {
	singleton = this;
	remote_filesystem_client = memnew(RemoteFilesystemClient);
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StdLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

OS::~OS() {
	memdelete(remote_filesystem_client);
	set_logger(nullptr);
	// An OS object made after this one and still alive keeps the singleton.
	if (singleton == this) {
		singleton = nullptr;
	}
}
