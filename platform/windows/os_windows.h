#pragma once

// The engine's OS services on Windows. The main function builds exactly one
// OS_Windows before anything else; its constructor prepares the console and the
// logger, `initialize` installs the clocks, the timer period, the process map
// and the file layer's start-up, and `finalize_core` undoes them after every
// other service has stopped.
//
// Threads: everything here runs on the main thread except the process
// operations, which may run on any thread and reach the process map only under
// its recursive lock, and the environment, directory and clock queries.

#include "core/object/object_id.h"
#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/templates/hash_map.h"

#include "drivers/wasapi/audio_driver_wasapi.h"
#include "drivers/winmidi/midi_driver_winmidi.h"
#include "platform/windows/windows_system.h"

struct IDWriteFactory;
struct IDWriteFactory2;
struct IDWriteFontCollection;
struct IDWriteFontFallback;

class OS_Windows : public OS {
public:
	// A started child process: its start-up record, handles and what is known of its end.
	struct ProcessInfo {
		STARTUPINFOEXW si;
		PROCESS_INFORMATION pi;
		bool is_running = true;
		DWORD exit_code = DWORD(-1);
	};

	// What `open_dynamic_library` may be asked beyond the path.
	struct OpenDynamicLibraryData {
		bool also_set_library_path = false;
		String *r_resolved_path = nullptr;
		bool generate_temp_files = false;
	};

private:
	uint64_t target_ticks = 0;
	int64_t ticks_start = 0;
	int64_t ticks_per_second = 0;
	uint64_t delay_resolution = 1000;
	UINT timer_period = 0;
	bool crash_handler_disabled = false;
	// The main loop this object owns, and its identifier, by which a main loop
	// that was freed elsewhere is known to be gone.
	MainLoop *main_loop = nullptr;
	ObjectID main_loop_id;
	// Whether initialize installed the socket factory, which finalize_core removes.
	bool installed_sockets = false;
	HashMap<void *, String> temp_libraries;
	// Upper-case encoding names and their Windows code pages.
	HashMap<String, uint32_t> encodings;
	HashMap<ProcessID, ProcessInfo> *process_map = nullptr;
	Mutex process_map_mutex;
	// The audio and MIDI drivers live exactly as long as the OS object; the audio
	// driver is registered with the audio driver manager meanwhile.
	AudioDriverWASAPI audio_driver_wasapi;
	MIDIDriverWinMidi driver_midi;
	// The text system's shared factory, its system font collection, the later
	// factory and the system font fallback, from `initialize` to `finalize`;
	// the flags tell which were obtained. Without them the font queries answer
	// empty.
	IDWriteFactory *dwrite_factory = nullptr;
	IDWriteFactory2 *dwrite_factory2 = nullptr;
	IDWriteFontCollection *font_collection = nullptr;
	IDWriteFontFallback *system_font_fallback = nullptr;
	bool dwrite_init = false;
	bool dwrite2_init = false;
	// The display adapter's driver [provider, version] once found; kept for the run.
	mutable Vector<String> video_adapter_driver_info;

	void remove_temp_library(void *p_library_handle);
	Error start_process(const String &p_path, const List<String> &p_arguments, bool p_open_console,
						ProcessID *r_child_id);
	StdHandleType classify_std_handle(DWORD p_which) const;
	// Whether a console that standard input reads from has a user: false when
	// the console holds this program but none of its console wrappers.
	bool stdin_console_has_user() const;
	void fill_encodings();
	void initialize_dwrite();
	void release_dwrite();

public:
	HWND main_window = nullptr;

	void initialize() override;
	void initialize_extra() override {}
	void set_main_loop(MainLoop *p_main_loop) override;
	// Deletes the main loop when it is still alive, and forgets it.
	void delete_main_loop() override;
	// Installs the console interrupt handler of the command-line debugger.
	void initialize_debugging() override;
	// Releases what the main loop's services used; the counterpart of `initialize` for them.
	void finalize() override;
	// Removes temporary libraries, the reserved names, the timer period and the process map.
	void finalize_core() override;

	bool has_platform_feature(const String &p_feature) const override;
	Vector<String> get_video_adapter_driver_info() const override;
	// Whether the user's graphics settings ask for the power-saving adapter for this program.
	bool is_gpu_power_saving_preferred() const override;
	String read_string_from_stdin(int64_t p_buffer_size) override;
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size) override;
	StdHandleType get_stdin_type() const override;
	StdHandleType get_stdout_type() const override;
	StdHandleType get_stderr_type() const override;
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;
	String get_system_ca_certificates() override;
	Error move_to_trash(const String &p_path) override;
	String get_unique_id() const override;
	// Where the data pack appended to the executable starts: the raw data of its
	// "pck" section, or 0 when it has none.
	uint64_t get_embedded_pack_offset() const;
	// The same for a given executable file.
	static uint64_t get_embedded_pack_offset_of(const String &p_executable);
	void alert(const String &p_alert, const String &p_title) override;

	Error open_dynamic_library(const String &p_path, void *&r_library_handle) override;
	Error open_dynamic_library(const String &p_path, void *&r_library_handle, const OpenDynamicLibraryData *p_data);
	Error close_dynamic_library(void *p_library_handle) override;
	Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&r_symbol_handle,
											bool p_optional = false) override;

	// Installed font families, each listed once by its "en-us" name.
	Vector<String> get_system_fonts() const override;
	// The file of a family's face closest to the CSS weight (100-999), the width
	// in percent and the slant; a generic name ("serif", ...) stands for its
	// usual family. Empty when the family is not installed.
	String get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const override;
	// The files of the installed font that the system picks to show the text
	// where the family cannot; `p_script` is not used.
	Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text,
												 const String &p_locale, const String &p_script, int p_weight,
												 int p_stretch, bool p_italic) const override;

	String get_executable_path() const override;
	Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr,
				  int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr,
				  bool p_open_console = false) override;
	// Starts a program with its standard streams on three pipes: "stdio" reads
	// its output and writes its input, "stderr" reads its errors, "pid" names
	// it. Empty on failure.
	Dictionary execute_with_pipe(const String &p_path, const List<String> &p_arguments,
								 bool p_blocking = true) override;
	Error create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id = nullptr,
						 bool p_open_console = false) override;
	Error kill(const ProcessID &p_pid) override;
	int get_process_id() const override;
	bool is_process_running(const ProcessID &p_pid) const override;
	int get_process_exit_code(const ProcessID &p_pid) const override;
	Error shell_open(const String &p_uri) override;
	Error shell_show_in_file_manager(String p_path, bool p_open_folder = true) override;

	Error set_working_directory(const String &p_path) override;
	String get_working_directory() const override;
	bool has_environment(const String &p_var) const override;
	String get_environment(const String &p_var) const override;
	void set_environment(const String &p_var, const String &p_value) const override;
	void unset_environment(const String &p_var) const override;
	String get_name() const override;
	String get_distribution_name() const override;
	String get_version() const override;
	String get_version_alias() const override;
	DateTime get_datetime(bool p_utc = false) const override;
	TimeZoneInfo get_time_zone_info() const override;
	double get_unix_time() const override;
	void delay_usec(uint32_t p_usec) const override;
	// Paces frames: sleeps in steps of the timer resolution, then spins to the target.
	void wait_frame_delay(bool p_can_draw, bool p_wake_for_events) override;
	uint64_t get_ticks_usec() const override;
	String get_locale() const override;
	// The product name from the firmware, else the board's, else the base answer.
	String get_model_name() const override;
	MainLoop *get_main_loop() const override { return main_loop; }
	String get_processor_name() const override;
	// The user's standard folder of a kind; empty (reported) when the system has none.
	String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const override;
	Dictionary get_memory_info() const override;
	String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const override;
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override;
	String get_engine_dir_name() const override;
	String get_data_dir() const override;
	String get_config_dir() const override;
	String get_cache_dir() const override;
	String get_temp_dir() const override;
	String get_user_data_dir_for(const String &p_user_dir) const override;
	String expand_home_path(const String &p_path) const override;

	// The file manager is called File Explorer here.
	String get_platform_string(PlatformString p_id) const override;

	void disable_crash_handler() override { crash_handler_disabled = true; }
	bool is_crash_handler_disabled() const { return crash_handler_disabled; }

	OS_Windows();
	~OS_Windows() override;
};
