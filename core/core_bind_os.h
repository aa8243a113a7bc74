#pragma once

// The OS singleton as scripts see it. It keeps almost no state: each method
// checks and converts its arguments, forwards to the engine OS and converts the
// answer back. Processes are started with their arguments as a list, never
// through a shell. The object holds the feature-tag cache and the engine logger
// through which script loggers receive output.

#include "core/input/keyboard.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"

namespace CoreBind {

class Logger;

class OS : public Object {
	ZVCLASS(OS, Object);

public:
	class LoggerBind;

	// Kinds of the standard streams.
	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	// Well-known user folders, the argument of get_system_dir.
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

	enum RenderingDriver {
		RENDERING_DRIVER_VULKAN,
		RENDERING_DRIVER_OPENGL3,
		RENDERING_DRIVER_D3D12,
		RENDERING_DRIVER_METAL,
	};

private:
	static OS *singleton;

	// Answers of has_feature, kept for the object's life. Guarded, since any
	// thread may ask.
	HashMap<String, bool> feature_cache;
	::Mutex feature_cache_mutex;
	// Created by the first add_logger; the engine OS owns it from then on.
	LoggerBind *logger_bind = nullptr;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();
	String _read_string_from_stdin_default() { return read_string_from_stdin(1024); }
	Dictionary _execute_with_pipe_blocking(const String &p_path, const Vector<String> &p_arguments);

public:
	static OS *get_singleton() { return singleton; }

	// Processes and standard streams.
	int execute(const String &p_path, const Vector<String> &p_arguments, Array p_output, bool p_read_stderr = false,
				bool p_open_console = false);
	Dictionary execute_with_pipe(const String &p_path, const Vector<String> &p_arguments, bool p_blocking = true);
	int create_process(const String &p_path, const Vector<String> &p_arguments, bool p_open_console = false);
	int create_instance(const Vector<String> &p_arguments);
	Error open_with_program(const String &p_program_path, const Vector<String> &p_paths);
	Error kill(int p_pid);
	Error shell_open(const String &p_uri);
	Error shell_show_in_file_manager(const String &p_path, bool p_open_folder = true);
	bool is_process_running(int p_pid) const;
	int get_process_exit_code(int p_pid) const;
	int get_process_id() const;
	String read_string_from_stdin(int64_t p_buffer_size = 1024);
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size = 1024);
	StdHandleType get_stdin_type() const;
	StdHandleType get_stdout_type() const;
	StdHandleType get_stderr_type() const;

	// System information, environment and folders.
	String get_name() const;
	String get_distribution_name() const;
	String get_version() const;
	String get_version_alias() const;
	String get_model_name() const;
	int get_processor_count() const;
	String get_processor_name() const;
	String get_unique_id() const;
	String get_locale() const;
	String get_locale_language() const;
	Vector<String> get_video_adapter_driver_info() const;
	String get_executable_path() const;
	Vector<String> get_cmdline_args();
	Vector<String> get_cmdline_user_args();
	bool has_environment(const String &p_var) const;
	String get_environment(const String &p_var) const;
	void set_environment(const String &p_var, const String &p_value) const;
	void unset_environment(const String &p_var) const;
	String get_user_data_dir() const;
	String get_config_dir() const;
	String get_data_dir() const;
	String get_cache_dir() const;
	String get_temp_dir() const;
	String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const;
	bool is_userfs_persistent() const;
	Error move_to_trash(const String &p_path) const;
	Dictionary get_memory_info() const;
	uint64_t get_static_memory_usage() const;
	uint64_t get_static_memory_peak_usage() const;
	bool is_debug_build() const;
	bool is_stdout_verbose() const;
	bool is_sandboxed() const;
	bool request_permission(const String &p_name);
	bool request_permissions();
	Vector<String> get_granted_permissions() const;
	void revoke_granted_permissions();

	// Delays, switches, threads, restart and script loggers.
	void delay_usec(int p_usec) const;
	void delay_msec(int p_msec) const;
	void set_low_processor_usage_mode(bool p_enabled);
	bool is_in_low_processor_usage_mode() const;
	void set_low_processor_usage_mode_sleep_usec(int p_usec);
	int get_low_processor_usage_mode_sleep_usec() const;
	void set_delta_smoothing(bool p_enabled);
	bool is_delta_smoothing_enabled() const;
	void set_use_file_access_save_and_swap(bool p_enabled);
	void alert(const String &p_alert, const String &p_title = "Alert!");
	void crash(const String &p_message);
	Error set_thread_name(const String &p_name);
	uint64_t get_thread_caller_id() const;
	uint64_t get_main_thread_id() const;
	void set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments = Vector<String>());
	bool is_restart_on_exit_set() const;
	Vector<String> get_restart_on_exit_arguments() const;
	void add_logger(const Ref<Logger> &p_logger);
	void remove_logger(const Ref<Logger> &p_logger);
	// The script loggers, in the order they were added.
	Vector<Ref<Logger>> get_loggers() const;

	// Feature tags, key codes, fonts, entropy, certificates and MIDI.
	bool has_feature(const String &p_feature);
	String get_keycode_string(Key p_code) const;
	bool is_keycode_unicode(char32_t p_unicode) const;
	Key find_keycode_from_string(const String &p_code) const;
	Vector<String> get_system_fonts() const;
	String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100,
								bool p_italic = false) const;
	Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text,
												 const String &p_locale = String(), const String &p_script = String(),
												 int p_weight = 400, int p_stretch = 100, bool p_italic = false) const;
	Vector<uint8_t> get_entropy(int p_size);
	String get_system_ca_certificates();
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	OS();
	~OS() override;
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::OS::StdHandleType)
VARIANT_ENUM_CAST(CoreBind::OS::SystemDir)
VARIANT_ENUM_CAST(CoreBind::OS::RenderingDriver)
