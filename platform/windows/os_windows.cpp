#include "platform/windows/os_windows.h"

#include "core/io/logger.h"
#include "core/os/main_loop.h"
#include "core/os/memory.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "drivers/windows/dir_access_windows.h"
#include "drivers/windows/file_access_windows.h"
#include "drivers/windows/ip_windows.h"
#include "drivers/windows/net_socket_winsock.h"
#include "platform/windows/windows_import_hooks.h"
#include "platform/windows/windows_terminal_logger.h"
#include "platform/windows/windows_utils.h"

#include <bcrypt.h>
#include <io.h>
#include <mmsystem.h>
#include <objbase.h>

#include <cstdio>

namespace os_windows_local {

typedef HRESULT(WINAPI *SetThreadDescriptionFn)(HANDLE, LPCWSTR);
SetThreadDescriptionFn set_thread_description = nullptr;

Error set_thread_name(const String &p_name) {
	if (!set_thread_description) {
		return ERR_INVALID_PARAMETER;
	}
	Char16String name = p_name.utf16();
	HRESULT result = set_thread_description(GetCurrentThread(), WindowsUtils::wide(name));
	return SUCCEEDED(result) ? OK : ERR_INVALID_PARAMETER;
}

void normalize_current_directory() {
	Char16String current = WindowsUtils::get_current_directory().utf16();
	DWORD size = GetLongPathNameW(WindowsUtils::wide(current), nullptr, 0);
	Char16String long_form;
	long_form.resize(int64_t(size) + 1);
	if (size && GetLongPathNameW(WindowsUtils::wide(current), WindowsUtils::wide_w(long_form.ptrw()), size + 1)) {
		SetCurrentDirectoryW(WindowsUtils::wide(long_form));
	}
}

// Whether a run-time library stream has no system handle behind it, as the
// standard streams of a program started without a console have none.
bool stream_lacks_handle(FILE *p_stream) {
	const int fd = _fileno(p_stream);
	return fd < 0 || _get_osfhandle(fd) < 0;
}

// Reopens a standard stream on the console when its Windows handle is valid
// but the stream itself leads nowhere, unbuffered so that output interleaves
// with the console's other writers.
void reopen_stream_on_console(DWORD p_which, FILE *p_stream, const char16_t *p_name, const char16_t *p_mode) {
	HANDLE handle = GetStdHandle(p_which);
	if (!handle || handle == INVALID_HANDLE_VALUE || !stream_lacks_handle(p_stream)) {
		return;
	}
	const Char16String name(p_name);
	const Char16String mode(p_mode);
	if (_wfreopen(WindowsUtils::wide(name), WindowsUtils::wide(mode), p_stream)) {
		setvbuf(p_stream, nullptr, _IONBF, 0);
	}
}

// Attaches to the console of the process that started this one, keeping any
// standard handle that was already redirected.
void attach_parent_console() {
	HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
	HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
	HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
	if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
		return;
	}
	if (in) {
		SetStdHandle(STD_INPUT_HANDLE, in);
	}
	if (out) {
		SetStdHandle(STD_OUTPUT_HANDLE, out);
	}
	if (err) {
		SetStdHandle(STD_ERROR_HANDLE, err);
	}
	reopen_stream_on_console(STD_INPUT_HANDLE, stdin, u"CONIN$", u"r");
	reopen_stream_on_console(STD_OUTPUT_HANDLE, stdout, u"CONOUT$", u"w");
	reopen_stream_on_console(STD_ERROR_HANDLE, stderr, u"CONOUT$", u"w");
}

} // namespace os_windows_local

OS_Windows::OS_Windows() {
	AudioDriverManager::add_driver(&audio_driver_wasapi);
	WindowsImportHooks::install();
	fill_encodings();
	os_windows_local::normalize_current_directory();
	os_windows_local::attach_parent_console();
	SetConsoleOutputCP(CP_UTF8);
	SetConsoleCP(CP_UTF8);
	// Shell and text-system objects expect a single-threaded apartment on the main thread.
	CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

	HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
	DWORD mode = 0;
	GetConsoleMode(out, &mode);
	if (!SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
		is_print_verbose_enabled()) {
		print_line("Can't set the ENABLE_VIRTUAL_TERMINAL_PROCESSING Windows console mode. `print_rich()` will not "
				   "work as expected.");
	}
	Vector<Logger *> loggers;
	loggers.push_back(memnew(WindowsTerminalLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

OS_Windows::~OS_Windows() {
	release_dwrite();
	CoUninitialize();
	AudioDriverManager::remove_driver(&audio_driver_wasapi);
	if (process_map) {
		memdelete(process_map);
	}
}

void OS_Windows::initialize() {
	HMODULE kernel32 = LoadLibraryW(WindowsUtils::wide(Char16String(u"kernel32.dll")));
	if (kernel32) {
		os_windows_local::set_thread_description = reinterpret_cast<os_windows_local::SetThreadDescriptionFn>(
				reinterpret_cast<void *>(GetProcAddress(kernel32, "SetThreadDescription")));
	}
	Thread::PlatformHooks hooks;
	hooks.set_name = os_windows_local::set_thread_name;
	Thread::_set_platform_hooks(hooks);

	LARGE_INTEGER value;
	QueryPerformanceFrequency(&value);
	ticks_per_second = value.QuadPart;
	QueryPerformanceCounter(&value);
	ticks_start = value.QuadPart;

	TIMECAPS caps;
	if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
		delay_resolution = uint64_t(caps.wPeriodMin) * 1000;
		timer_period = caps.wPeriodMin;
	} else {
		ERR_PRINT("Unable to detect sleep timer resolution.");
		delay_resolution = 1000;
		timer_period = 1;
	}
	timeBeginPeriod(timer_period);

	if (process_map) {
		memdelete(process_map);
	}
	process_map = memnew((HashMap<ProcessID, ProcessInfo>));
	ProcessInfo self;
	self.pi.hProcess = GetCurrentProcess();
	self.pi.hThread = nullptr;
	self.pi.dwProcessId = GetCurrentProcessId();
	(*process_map)[GetCurrentProcessId()] = self;
	main_loop = nullptr;
	main_loop_id = ObjectID();
	initialize_dwrite();

	FileAccessWindows::initialize();
	DirAccessWindows::initialize();
	// The sockets and the resolver, unless a host already installed its own.
	if (!NetSocket::has_create_func()) {
		NetSocketWinSock::make_default();
		installed_sockets = true;
	}
	if (!IP::has_create_func()) {
		IPWindows::make_default();
	}
}

void OS_Windows::set_main_loop(MainLoop *p_main_loop) {
	main_loop = p_main_loop;
	main_loop_id = p_main_loop ? p_main_loop->get_instance_id() : ObjectID();
}

void OS_Windows::delete_main_loop() {
	if (main_loop && ObjectDB::get_instance(main_loop_id) == main_loop) {
		memdelete(main_loop);
	}
	main_loop = nullptr;
	main_loop_id = ObjectID();
}

void OS_Windows::finalize() {
	release_dwrite();
	driver_midi.close();
	delete_main_loop();
}

void OS_Windows::finalize_core() {
	while (!temp_libraries.is_empty()) {
		remove_temp_library(temp_libraries.begin()->key);
	}
	FileAccessWindows::finalize();
	DirAccessWindows::finalize();
	if (installed_sockets) {
		NetSocketWinSock::cleanup();
		installed_sockets = false;
	}
	if (timer_period) {
		timeEndPeriod(timer_period);
		timer_period = 0;
	}
	if (process_map) {
		memdelete(process_map);
	}
	process_map = nullptr;
}

String OS_Windows::get_platform_string(PlatformString p_id) const {
	switch (p_id) {
		case PLATFORM_STRING_OPEN_IN_FILE_MANAGER:
			return "Open in File Explorer";
		case PLATFORM_STRING_SHOW_IN_FILE_MANAGER:
			return "Show in File Explorer";
	}
	return OS::get_platform_string(p_id);
}

bool OS_Windows::has_platform_feature(const String &p_feature) const {
	return p_feature == "pc" || (p_feature == "system_fonts" && dwrite_init);
}

Error OS_Windows::get_entropy(uint8_t *r_buffer, int p_bytes) {
	NTSTATUS status = BCryptGenRandom(nullptr, r_buffer, ULONG(p_bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
	ERR_FAIL_COND_V(status, FAILED);
	return OK;
}

void OS_Windows::alert(const String &p_alert, const String &p_title) {
	Char16String text = p_alert.utf16();
	Char16String title = p_title.utf16();
	MessageBoxW(nullptr, WindowsUtils::wide(text), WindowsUtils::wide(title), MB_ICONWARNING | MB_TASKMODAL);
}
