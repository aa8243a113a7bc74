#pragma once

// Internals of the host layer shared by its files, and the controls that tests
// use to configure it. Not seen by the Windows OS layer itself.
//
// Handles are slots of one process-wide table guarded by a mutex; a HANDLE is
// the slot number shifted past the small values, so null and
// INVALID_HANDLE_VALUE are never valid. The standard handles are fixed slots
// over descriptors 0, 1 and 2 and are never closed. Every descriptor the layer
// opens is close-on-exec; only handles a child is given are passed to it.

#include "winhost_types.h"

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace winhost {

enum class Kind {
	FILE,
	STREAM, // An alternate data stream, held in memory while open.
	FIND,
	PROCESS,
	MODULE,
	DEVICE, // A human-interface device.
	STD,
	PIPE_SERVER, // A named pipe's listening end; `fd` is the connected peer once there is one.
};

struct HandleObject {
	Kind kind = Kind::FILE;
	int fd = -1;
	bool inherit = false;
	bool is_pipe = false;
	std::string path; // The host path of a file, stream owner, find or module.
	// Open files take part in the sharing table.
	uint64_t share_id = 0;
	// Alternate data streams.
	std::string stream_name;
	std::string stream_data;
	size_t stream_pos = 0;
	bool stream_dirty = false;
	// Listings: the sorted entries still to deliver.
	std::vector<std::string> find_names;
	size_t find_pos = 0;
	int listen_fd = -1;
	std::string pipe_path; // The socket file of a pipe server, removed at close.
	// Processes.
	pid_t pid = 0;
	bool exited = false;
	int exit_code = 0;
	// Modules.
	void *dl = nullptr;
	int builtin_module = -1;
	// Human-interface devices.
	uint16_t hid_usage_page = 0;
	uint16_t hid_usage = 0;
	std::u16string hid_product;
	bool hid_caps_fail = false;
};

// Adds an object to the table and answers its handle.
HANDLE add_handle(std::unique_ptr<HandleObject> p_object);
// The object behind a handle, or null (last error ERROR_INVALID_HANDLE).
HandleObject *get_handle(HANDLE p_handle);
// Removes a handle from the table and gives the object back.
std::unique_ptr<HandleObject> take_handle(HANDLE p_handle);

// Sets the last error from an errno value; answers false for chaining.
BOOL fail_errno(int p_errno);
BOOL fail(DWORD p_error);
DWORD win_error_from_errno(int p_errno);

// UTF-16 and UTF-8.
std::string narrow(const WCHAR *p_text);
std::string narrow(const WCHAR *p_text, size_t p_length);
std::u16string widen(const std::string &p_text);
// Copies text with its terminator into a caller buffer of p_size units. Answers
// the length without terminator, or the size needed with terminator when the
// buffer is too small.
DWORD copy_out(const std::u16string &p_text, WCHAR *r_buffer, DWORD p_size);

// Path translation. A Windows path (extended-length prefix optional, either
// separator, drive letter through the drive table) becomes a host path; false,
// with the last error set, for UNC and unknown drives. A stream name after a
// ':' in the last component is split off into r_stream when given.
bool to_host_path(const WCHAR *p_path, std::string &r_path, std::string *r_stream = nullptr);
// A host path expressed on the drive whose root holds it ("C:\\tmp\\a").
std::u16string to_windows_path(const std::string &p_host_path);

// The sharing table: open files by device and inode with their access and
// sharing. Answers 0 with ERROR_SHARING_VIOLATION on a conflict. A stream's
// entry lasts while its descriptor refers to the file; a handle's until release.
uint64_t share_acquire(int p_fd, bool p_stream, DWORD p_access, DWORD p_share);
void share_release(uint64_t p_id);
// Whether the file may be deleted or replaced now (every opener shares delete).
bool share_allows_delete(const std::string &p_host_path);

// 100-nanosecond units since 1601 from seconds and nanoseconds since 1970.
FILETIME filetime_from_unix(int64_t p_sec, int64_t p_nsec);

// Connects a client to the named pipe \\.\pipe\<name>; INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nobody serves it.
HANDLE open_pipe_client(const std::string &p_name);
// Accepts a waiting client on a pipe server; true when a peer is connected.
bool pipe_accept(HandleObject &p_server);
// The joystick input library's image, which LoadLibrary hands out for "dinput8.dll".
HMODULE dinput8_module();
// Splits a command line into arguments by the Windows C run-time rules.
std::vector<std::string> split_command_line(const std::string &p_line);

// Test controls.
struct Drive {
	char letter = 'C';
	std::string root = "/";
	UINT type = DRIVE_FIXED;
	std::string label;
};
// Replaces the drive table (default: C: at "/", fixed, no label).
void set_drives(const std::vector<Drive> &p_drives);
std::vector<Drive> get_drives();
// The upper-case name of a file-system type from statfs ("EXT4", "TMPFS").
std::string filesystem_name(long p_type);
// Makes a named function fail once with the given error, as if the system refused.
void fail_next(const char *p_function, DWORD p_error);
// True, consuming the injection, when the function was told to fail.
bool injected_failure(const char *p_function);
// Records of the recorded calls (console attributes, message boxes), in order.
std::vector<std::string> calls();
void record_call(const std::string &p_call);
void clear_calls();
// COM apartments the calling thread entered and has not left.
int com_apartments_open();
// Timer periods begun and not yet ended.
int timer_periods_open();
// What ShellExecuteW answers (default 42, success).
void set_shell_result(intptr_t p_result);
// The language GetUserDefaultUILanguage answers (default 0x0409).
void set_ui_language(WORD p_langid);
// Where SHFileOperationW puts deleted files (default: the user's freedesktop trash).
void set_trash_dir(const std::string &p_dir);
// The PEM bundle behind the "ROOT" store, and certificates (by position) the
// system has disallowed from a time on.
void set_root_store(const std::string &p_pem_path, const std::vector<std::pair<size_t, FILETIME>> &p_disallowed);
// Makes standard output and error count as a console whose text attributes are
// recorded (the bytes still go to descriptors 1 and 2).
void set_virtual_console(bool p_enabled);
bool is_virtual_console();
// Whether AttachConsole finds a parent console to attach to (default none).
void set_parent_console(bool p_present);
// The standard descriptors (0 to 2) whose run-time library streams have no
// system handle behind them, as in a program started without a console:
// _get_osfhandle answers -2 for them until the stream is reopened on the
// console. Setting them forgets the recorded reopens.
void set_detached_streams(const std::vector<int> &p_fds);
// The standard streams reopened on the console, as "descriptor name mode"
// ("1 CONOUT$ w"), in order.
std::vector<std::string> console_reopens();

// System information.
// The identity GetCurrentApplicationUserModelId answers (default empty: the
// program is not a packaged application).
void set_app_user_model_id(const std::string &p_id);
// The processes GetConsoleProcessList lists (default none: no console).
void set_console_processes(const std::vector<DWORD> &p_process_ids);
// Empties the registry, dropping what the machine told of itself.
void clear_registry();
// Gives the registry back what the machine tells of itself, and nothing else.
void reset_registry();
// Sets a string value under HKEY_LOCAL_MACHINE (or HKEY_CURRENT_USER), making its key.
void set_registry_value(bool p_local_machine, const std::string &p_key, const std::string &p_name,
						const std::string &p_value);

// The management service (class WbemLocator): the signed-driver records its
// "Win32_PnPSignedDriver" class answers, each its string properties by name
// ("DeviceName", "DriverVersion", ...). Setting them forgets the queries run.
// Calls fail through fail_next with "IWbemLocator::ConnectServer",
// "IWbemServices::ExecQuery" or "IEnumWbemClassObject::Next".
void set_wmi_drivers(const std::vector<std::map<std::string, std::string>> &p_drivers);
// The query texts run since the records were set, in order.
std::vector<std::string> wmi_queries();
// The service's objects not yet released.
int wmi_objects_alive();

// The audio engine: a scriptable set of render and capture endpoints behind the
// device enumerator (class MMDeviceEnumerator), with a virtual clock that the
// test advances. It starts with a "Speakers" and a "Microphone" endpoint, each
// the default of its direction. Every call of the audio interfaces may be made to fail through
// fail_next with "Interface::Method" (for example "IAudioClient::Initialize",
// "IMMDevice::Activate(IAudioClient3)") and an HRESULT as the error.
struct AudioDeviceSpec {
	std::string id;
	std::string name; // The friendly name.
	bool capture = false;
	// The mix format: 1 integer PCM, 3 float; `extensible` hands it out as the
	// extensible format whose sub-format carries the tag (0 there: an unknown one).
	uint16_t format_tag = 3;
	bool extensible = false;
	uint16_t channels = 2;
	uint32_t rate = 48000;
	uint16_t bits = 32;
	uint32_t buffer_frames = 960;	 // Of a stream opened the classic way.
	int64_t stream_latency = 100000; // 100-ns units.
	bool low_latency = true;		 // Whether the low-latency client can be activated.
	uint32_t default_period = 480;
	uint32_t fundamental_period = 480;
	uint32_t min_period = 480;
	uint32_t max_period = 4800;
	// When false, the mix format is refused and this closest format proposed.
	bool format_supported = true;
	uint16_t closest_tag = 1;
	uint16_t closest_channels = 2;
	uint16_t closest_bits = 16;
};
// What a stream was opened with.
struct AudioStreamInfo {
	bool low_latency = false;
	uint32_t flags = 0;
	int64_t buffer_duration = 0;
	uint32_t rate = 0;
	uint16_t format_tag = 0;
	uint16_t channels = 0;
	uint16_t bits = 0;
	uint32_t period = 0;   // Low-latency streams.
	uint32_t category = 0; // Set through the client properties.
	bool started = false;
};
// No devices, no defaults, no notification clients.
void audio_reset();
// The first device of each direction becomes its default.
void audio_add_device(const AudioDeviceSpec &p_spec);
// Unplugs a device: its streams answer AUDCLNT_E_DEVICE_INVALIDATED; when it was
// the default, the next device of its direction takes over and the
// notification clients hear of it.
void audio_remove_device(const std::string &p_id);
// Makes a device the default of its direction and tells every registered
// notification client, once for each role, on the calling thread.
void audio_set_default(const std::string &p_id);
// The virtual clock: the device's started render streams play up to p_frames
// of what they queued.
void audio_play(const std::string &p_id, uint32_t p_frames);
// The bytes the device played, in its streams' formats.
std::vector<uint8_t> audio_played(const std::string &p_id);
// Queues one packet of captured data (p_frames frames in the stream's format).
void audio_capture(const std::string &p_id, const std::vector<uint8_t> &p_bytes, uint32_t p_frames,
				   uint32_t p_flags = 0);
// Every stream opened on the device, in order.
std::vector<AudioStreamInfo> audio_streams(const std::string &p_id);
size_t audio_notification_client_count();
// Waits until the condition, checked under the engine's lock after every change
// the driver makes, holds; false after a generous bound.
bool audio_wait(const std::function<bool()> &p_condition);
// Conditions for audio_wait (to be called only inside it): frames queued in the
// device's started render stream, packets not yet read, streams started so far.
uint32_t audio_queued_frames(const std::string &p_id);
size_t audio_pending_packets(const std::string &p_id);
int audio_start_count(const std::string &p_id);

// MIDI input devices of the multimedia library. An opened device tells its
// callback MIM_OPEN on the opening thread and MIM_CLOSE on the closing one;
// midi_send delivers a message from a thread of the library's own. midiInStart,
// midiInStop and midiInClose are recorded in calls() as "midiInStart(N)", N the
// device.
struct MidiDeviceSpec {
	std::string name;
	UINT open_error = 0;	// What midiInOpen answers; 0 opens.
	bool caps_fail = false; // Whether midiInGetDevCapsA fails.
};
// No devices; handles still open are forgotten.
void midi_reset();
void midi_add_device(const MidiDeviceSpec &p_spec);
// Calls the callback of every started handle of device p_device with the
// message and its parameters, on a new thread, and returns once it is done.
void midi_send(UINT p_device, UINT p_message, DWORD_PTR p_param1, DWORD_PTR p_param2 = 0);
// Handles opened and not yet closed.
int midi_open_handles();

// The system font collection behind DWriteCreateFactory: families that tests
// add, in order, each with its names by locale and its faces. The collection
// the factory hands out is a live view of this table. Every call of the font
// interfaces may be made to fail through fail_next with "Interface::Method"
// (for example "IDWriteFontFamily::GetFamilyNames", "DWriteCreateFactory",
// "IDWriteFactory::QueryInterface(IDWriteFactory2)") and an HRESULT as the error.
struct FontFaceSpec {
	int weight = 400; // 100 to 950.
	int stretch = 5;  // 1 (ultra-condensed) to 9 (ultra-expanded).
	int style = 0;	  // 0 normal, 1 oblique, 2 italic.
	// Host paths of the face's files, handed out as Windows paths by the local
	// file loader; an empty entry is a file whose loader is not a local one.
	std::vector<std::string> files;
	// Inclusive code-point ranges the face shows, for font fallback.
	std::vector<std::pair<char32_t, char32_t>> coverage;
};
struct FontFamilySpec {
	std::vector<std::pair<std::string, std::string>> names; // (locale, name)
	std::vector<FontFaceSpec> faces;
};
// What one fallback mapping read back from the caller's analysis source.
struct FontFallbackQuery {
	std::string text;
	std::string locale;
	bool right_to_left = false;
	bool number_substitution = false;
	std::string base_family;
	int weight = 0;
	int stretch = 0;
	int style = 0;
};
// No families, no recorded queries.
void fonts_reset();
void fonts_add_family(const FontFamilySpec &p_family);
std::vector<FontFallbackQuery> fonts_fallback_queries();
// Font objects handed out and not yet released.
int fonts_live_objects();

// Human-interface devices, each opened as a handle (closed with CloseHandle)
// that the HID functions answer for; HidD_GetProductString is recorded in
// calls() as "HidD_GetProductString".
struct HidDeviceSpec {
	uint16_t usage_page = 1; // Generic desktop.
	uint16_t usage = 5;		 // Game pad.
	std::string product;
	bool caps_fail = false; // Whether the parsed descriptor reads as invalid.
};
HANDLE hid_open_device(const HidDeviceSpec &p_spec);
// Parsed descriptors handed out and not yet freed.
int hid_preparsed_open();

// A 64-bit executable image in memory holding only an import table: for each
// imported module, its functions and the addresses its import address table
// is bound to. An import with an empty name is imported by ordinal.
struct ImageImport {
	std::string name;
	void *address = nullptr;
};
struct ImageModule {
	std::string name;
	std::vector<ImageImport> imports;
};
class ImportImage {
	std::vector<uint64_t> storage; // 8-byte units, so the headers are aligned.
	std::vector<size_t> tables;	   // Offset of each module's address table.

public:
	explicit ImportImage(const std::vector<ImageModule> &p_modules);
	// The module handle: the image's first byte, as a loaded module's is.
	HMODULE module() const;
	void *import_address(size_t p_module, size_t p_import) const;
	// Where the import address table holds that address.
	const void *import_entry(size_t p_module, size_t p_import) const;
	void set_import_address(size_t p_module, size_t p_import, void *p_address);
};
// The joystick input library ("dinput8.dll", which LoadLibrary hands out as its
// image): it imports GetProcAddress from "KERNEL32.dll" and
// HidD_GetProductString from "HID.DLL", bound to the host's own.
// Looks a function up as that library does, through the GetProcAddress it imports.
FARPROC dinput8_get_proc_address(HMODULE p_module, LPCSTR p_name);
// Asks for a device's product name as that library does: through a look-up in
// "hid.dll" when p_look_up, else through its import of the function.
BOOLEAN dinput8_product_string(HANDLE p_device, PVOID r_buffer, ULONG p_length, bool p_look_up);
// Binds the library's imports to the host's functions again.
void dinput8_reset();
// The page protection VirtualProtect last set at an address (PAGE_READONLY
// where it set none).
DWORD page_protection(const void *p_address);

} // namespace winhost
