#pragma once

// The platform layer's singleton: processes, environment, paths, clocks, sleeping,
// system information, dynamic libraries, MIDI input and the engine's own logging.
//
// This base class holds the state every platform shares (command line, flags, the
// logger chain), the defaults a platform without a service falls back to, and the
// rules that are the same everywhere: user data directory, safe directory names,
// feature tags, frame pacing and logger management. A platform derives from it and
// implements the pure operations. The object is constructed first in the process
// and destroyed last; destroying it destroys every logger.
//
// Flags and command-line state are written during start-up on the main thread and
// read from any thread afterwards without locking. The print operations may be
// called from any thread and take no lock.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

#include <cstdint>

class CompositeLogger;
class Dictionary;
class Logger;
class MainLoop;
class RemoteFilesystemClient;
class ScriptBacktrace;
template <typename T>
class Ref;
struct Rect2;
struct Vector2;

class OS {
	static OS *singleton;

	String executable_path;
	List<String> command_line_args;
	List<String> command_line_user_args;

	bool low_processor_usage_mode = false;
	int low_processor_usage_mode_sleep_usec = 10000;
	bool delta_smoothing_enabled = false;
	bool verbose_stdout = false;
	int exit_status = 0;
	bool stdout_enabled = true;
	bool stderr_enabled = true;
	bool writing_movie = false;
	bool embedded_in_editor = false;
	CompositeLogger *logger = nullptr;
	RemoteFilesystemClient *remote_filesystem_client = nullptr;

	bool benchmarking = false;
	String benchmark_file;

	// A new instance with these arguments is started at exit while the flag is set.
	bool restart_on_exit = false;
	List<String> restart_commandline;

	// Answers whether a server supports a feature; installed with the server classes.
	bool (*has_server_feature_callback)(const String &p_feature) = nullptr;

protected:
	// Destroys the current composite and keeps p_logger (owned from now on).
	void set_logger(CompositeLogger *p_logger);

public:
	typedef int64_t ProcessID;

	// What a standard stream is connected to; the numbers are script-visible.
	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	// Well-known user folders; the numbers are script-visible.
	enum SystemDir {
		SYSTEM_DIR_DESKTOP,
		SYSTEM_DIR_DCIM,
		SYSTEM_DIR_DOCUMENTS,
		SYSTEM_DIR_DOWNLOADS,
		SYSTEM_DIR_MOVIES,
		SYSTEM_DIR_MUSIC,
		SYSTEM_DIR_PICTURES,
		SYSTEM_DIR_RINGTONES,
	};

	// A calendar date and time of day; months from 1, weekdays from 0 for Sunday.
	struct DateTime {
		int64_t year = 0;
		int month = 0;
		int day = 0;
		int weekday = 0;
		int hour = 0;
		int minute = 0;
		int second = 0;
		bool dst = false;
	};

	// Identifiers of the platform-worded texts: the file manager actions that
	// open a folder and that show an item in its folder.
	enum PlatformString : int {
		PLATFORM_STRING_OPEN_IN_FILE_MANAGER,
		PLATFORM_STRING_SHOW_IN_FILE_MANAGER,
	};

	struct TimeZoneInfo {
		int bias = 0; // Minutes to add to UTC to obtain local time.
		String name;
	};

	// Null before the OS object is constructed and after it is destroyed.
	static OS *get_singleton();

	// Output through the logger when standard output is enabled; adds no line end.
	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	// Error-side output through the logger when standard error is enabled.
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	// An error report for the logger, when standard error is enabled.
	void print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					 const char *p_rationale, bool p_editor_notify, ErrorType p_type,
					 const Vector<Ref<ScriptBacktrace>> &p_script_backtraces);
	// Takes ownership of p_logger and appends it to the logger chain.
	void add_logger(Logger *p_logger);
	// Takes p_logger out of the chain and deletes it.
	void remove_logger(Logger *p_logger);

	bool is_stdout_verbose() const { return verbose_stdout; }
	void set_stdout_verbose(bool p_enabled) { verbose_stdout = p_enabled; }
	// False while the chain is being torn down: reports then go to the standard streams.
	bool has_logger() const { return logger != nullptr; }
	bool is_stdout_enabled() const { return stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { stderr_enabled = p_enabled; }
	bool is_delta_smoothing_enabled() const { return delta_smoothing_enabled; }
	void set_delta_smoothing(bool p_enabled) { delta_smoothing_enabled = p_enabled; }
	bool is_writing_movie() const { return writing_movie; }
	void set_writing_movie(bool p_writing) { writing_movie = p_writing; }
	bool is_embedded_in_editor() const { return embedded_in_editor; }
	void set_embedded_in_editor(bool p_embedded) { embedded_in_editor = p_embedded; }
	bool is_benchmarking() const { return benchmarking; }
	void set_benchmarking(bool p_benchmarking) { benchmarking = p_benchmarking; }
	String get_benchmark_file() const { return benchmark_file; }
	void set_benchmark_file(const String &p_file) { benchmark_file = p_file; }
	void set_restart_on_exit(bool p_restart, const List<String> &p_restart_arguments) {
		restart_on_exit = p_restart;
		restart_commandline = p_restart_arguments;
	}
	bool is_restart_on_exit_set() const { return restart_on_exit; }
	List<String> get_restart_on_exit_arguments() const { return restart_commandline; }
	void set_has_server_feature_callback(bool (*p_callback)(const String &p_feature)) {
		has_server_feature_callback = p_callback;
	}

	uint64_t get_ticks_msec() const;
	// Whether the running system has the feature tag.
	bool has_feature(const String &p_feature) const;
	// The name with the characters that no platform allows in a folder name replaced.
	static String get_safe_dir_name(const String &p_dir_name, bool p_allow_paths = false);
	// Creates the user data directory when it is missing; a failure is reported once.
	void ensure_user_data_dir();
	// Removes the recovery-mode lock file of the user data directory, if any.
	void remove_recovery_lock();

	// Releases what the main loop's services used, at clean-up.
	virtual void finalize() {}
	// Undoes `initialize` once every other service has stopped.
	virtual void finalize_core() {}
	// The process's current directory; a platform without one answers ERR_UNAVAILABLE.
	virtual Error set_working_directory(const String &) { return ERR_UNAVAILABLE; }
	virtual String get_working_directory() const { return String(); }
	// Crash reports off; platforms without a crash handler ignore it.
	virtual void disable_crash_handler() {}

	// The platform operations, in declaration order. Pure ones have no base form.
	virtual void initialize() = 0;
	// Platform start-up that has to wait for the core types.
	virtual void initialize_extra() = 0;
	// The main loop the run loop drives; the OS owns it from here on.
	virtual void set_main_loop(MainLoop *p_main_loop) = 0;
	// Deletes the main loop, when there is one, and forgets it.
	virtual void delete_main_loop() = 0;
	// Stores the executable path (UTF-8) and the argument lists.
	virtual void set_command_line(const char *p_execpath, const List<String> &p_args, const List<String> &p_user_args);
	// Answers for the feature tags only the platform knows.
	virtual bool has_platform_feature(const String &p_feature) const = 0;
	virtual Vector<String> get_video_adapter_driver_info() const = 0;
	// Whether the user asked the system to run this program on its power-saving
	// graphics adapter; the base knows no such choice.
	virtual bool is_gpu_power_saving_preferred() const;
	virtual String read_string_from_stdin(int64_t p_buffer_size) = 0;
	virtual Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) = 0;
	virtual StdHandleType get_stdin_type() const;
	virtual StdHandleType get_stdout_type() const;
	virtual StdHandleType get_stderr_type() const;
	// Fills p_bytes bytes from the system's cryptographically secure generator.
	virtual Error get_entropy(uint8_t *r_buffer, int p_bytes) = 0;
	virtual String get_system_ca_certificates();
	// The MIDI operations reach the driver singleton; without one they report.
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();
	// The rectangle that shows an image at the window's full height (a wide window)
	// or full width (a tall one), centred along the other axis; it may overflow.
	virtual Rect2 get_centered_image_rect(const Vector2 &p_window_size, const Vector2 &p_image_size) const;
	// The base writes the title and text to standard error.
	virtual void alert(const String &p_alert, const String &p_title);
	virtual Error open_dynamic_library(const String &p_path, void *&r_library_handle);
	virtual Error close_dynamic_library(void *p_library_handle);
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name,
													void *&r_symbol_handle, bool p_optional = false);
	virtual void set_low_processor_usage_mode(bool p_enabled);
	virtual bool is_in_low_processor_usage_mode() const;
	virtual void set_low_processor_usage_mode_sleep_usec(int p_usec);
	virtual int get_low_processor_usage_mode_sleep_usec() const;
	virtual Vector<String> get_system_fonts() const;
	virtual String get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const;
	virtual Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text,
														 const String &p_locale, const String &p_script, int p_weight,
														 int p_stretch, bool p_italic) const;
	virtual String get_executable_path() const;
	// Runs a program and waits; r_pipe receives its output (and errors when asked).
	virtual Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr,
						  int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr,
						  bool p_open_console = false) = 0;
	// Starts a program with pipes for its standard streams; the base answers an empty Dictionary.
	virtual Dictionary execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking = true);
	// Starts a program without waiting.
	virtual Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id = nullptr,
								 bool p_open_console = false) = 0;
	// Starts another instance of this executable.
	virtual Error create_instance(const List<String> &p_arguments, ProcessID *r_child_id = nullptr);
	virtual Error open_with_program(const String &p_program_path, const List<String> &p_paths);
	virtual Error kill(const ProcessID &p_pid) = 0;
	virtual int get_process_id() const;
	virtual bool is_process_running(const ProcessID &p_pid) const = 0;
	virtual int get_process_exit_code(const ProcessID &p_pid) const = 0;
	virtual Error shell_open(const String &p_uri);
	// Opens the folder of a path (or the path itself when it is a folder) in the file manager.
	virtual Error shell_show_in_file_manager(String p_path, bool p_open_folder = true);
	virtual bool has_environment(const String &p_var) const = 0;
	virtual String get_environment(const String &p_var) const = 0;
	virtual void set_environment(const String &p_var, const String &p_value) const = 0;
	virtual void unset_environment(const String &p_var) const = 0;
	virtual String get_name() const = 0;
	// The platform name in lower case.
	virtual String get_platform_identifier() const;
	virtual String get_distribution_name() const = 0;
	virtual String get_version() const = 0;
	virtual String get_version_alias() const;
	virtual List<String> get_cmdline_args() const;
	virtual List<String> get_cmdline_user_args() const;
	virtual String get_model_name() const;
	// Null before `set_main_loop` and after `delete_main_loop`.
	virtual MainLoop *get_main_loop() const = 0;
	virtual DateTime get_datetime(bool p_utc = false) const = 0;
	virtual TimeZoneInfo get_time_zone_info() const = 0;
	// Seconds since 1970-01-01 00:00:00 UTC; the base has no clock and answers 0.
	virtual double get_unix_time() const;
	virtual void delay_usec(uint32_t p_usec) const = 0;
	// Sleeps so that frames keep the engine's frame delay and frame-rate cap.
	virtual void wait_frame_delay(bool p_can_draw, bool p_wake_for_events);
	// Microseconds the next frame should wait, without sleeping.
	virtual uint64_t get_frame_wait_usec(bool p_can_draw);
	// Microseconds since start.
	virtual uint64_t get_ticks_usec() const = 0;
	// Vibrates a handheld device; desktops have none, so the base does nothing.
	virtual void vibrate_handheld(int p_duration_ms, float p_amplitude) {
		(void)p_duration_ms;
		(void)p_amplitude;
	}
	virtual bool is_userfs_persistent() const;
	virtual String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const;
	// The text's bytes in the named code page; the base has no code pages and answers empty.
	virtual Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const;
	virtual void initialize_debugging();
	virtual uint64_t get_static_memory_usage() const;
	virtual uint64_t get_static_memory_peak_usage() const;
	// "physical", "free", "available" and "stack" in bytes; the base knows none and answers -1.
	virtual Dictionary get_memory_info() const;
	// The host's locale with "_" between its parts; the base answers "en".
	virtual String get_locale() const;
	virtual String get_engine_dir_name() const;
	virtual String get_data_dir() const;
	virtual String get_config_dir() const;
	virtual String get_cache_dir() const;
	virtual String get_temp_dir() const;
	// The project's user data folder, from the application name settings.
	virtual String get_user_data_dir() const;
	// A folder below the platform's data folder; the base answers ".".
	virtual String get_user_data_dir_for(const String &p_user_dir) const;
	virtual String get_project_resource_dir() const;
	virtual String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const;
	// Expands a leading home marker; the base returns the path unchanged.
	virtual String expand_home_path(const String &p_path) const;
	virtual Error move_to_trash(const String &p_path);
	virtual int get_exit_status() const;
	virtual void set_exit_status(int p_code);
	// Hardware threads the system reports.
	virtual int get_processor_count() const;
	virtual String get_processor_name() const;
	virtual int get_default_thread_pool_size() const;
	virtual String get_unique_id() const;
	virtual bool is_sandboxed() const;
	virtual bool request_permission(const String &p_name);
	virtual bool request_permissions();
	virtual Vector<String> get_granted_permissions() const;
	virtual void revoke_granted_permissions();
	// Mirrors a project from a file server into the client's cache and answers
	// the project's local path in r_project_path; the client's state is cleared
	// afterwards whatever the outcome.
	virtual Error sync_remote_filesystem(const String &p_server_host, int p_port, const String &p_password,
										 String &r_project_path);
	RemoteFilesystemClient *get_remote_filesystem_client() const { return remote_filesystem_client; }
	// Texts whose wording depends on the platform; an unknown identifier is
	// reported and answers empty.
	virtual String get_platform_string(PlatformString p_id) const;

	// Sets the singleton and installs a composite holding a standard-stream logger.
	OS();
	virtual ~OS();
	OS(const OS &) = delete;
	OS &operator=(const OS &) = delete;
};
