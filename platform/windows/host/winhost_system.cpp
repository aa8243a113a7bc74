// Environment, modules, clocks and the console. Modules are shared objects
// loaded with dlopen, plus the built-in system modules whose exports the OS
// layer looks up by name ("kernel32.dll", "ntdll.dll", "hid.dll") and the joystick library
// "dinput8.dll" as an image of its own. The performance counter
// is the monotonic clock at 10 MHz, as Windows reports it on current systems.

#include "platform/windows/host/winhost.h"

#include <hidsdi.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winhost_system_local {

constexpr DWORD MAX_ENVIRONMENT_VALUE = 32767;

HRESULT set_thread_description(HANDLE, LPCWSTR p_name) {
	std::string name = winhost::narrow(p_name).substr(0, 15);
	return pthread_setname_np(pthread_self(), name.c_str()) == 0 ? S_OK : HRESULT(0x80070057);
}

NTSTATUS query_information_file(HANDLE p_file, PIO_STATUS_BLOCK r_status, void *r_info, ULONG p_length, int p_class) {
	constexpr int FILE_CASE_SENSITIVE_INFORMATION = 71;
	if (!winhost::get_handle(p_file) || p_class != FILE_CASE_SENSITIVE_INFORMATION || p_length < 4) {
		return NTSTATUS(0xC000000D); // STATUS_INVALID_PARAMETER
	}
	// Directories on the host's file systems tell letter case apart.
	ULONG flags = 1;
	memcpy(r_info, &flags, 4);
	r_status->Status = 0;
	r_status->Information = 4;
	return 0;
}

NTSTATUS rtl_get_version(PRTL_OSVERSIONINFOEXW r_info) {
	if (r_info->dwOSVersionInfoSize != sizeof(RTL_OSVERSIONINFOEXW)) {
		return NTSTATUS(0xC000000D);
	}
	r_info->dwMajorVersion = 10;
	r_info->dwMinorVersion = 0;
	r_info->dwBuildNumber = 19045;
	r_info->dwPlatformId = 2;
	r_info->wProductType = VER_NT_WORKSTATION;
	return 0;
}

void get_current_thread_stack_limits(ULONG_PTR *r_low, ULONG_PTR *r_high) {
	pthread_attr_t attributes;
	void *base = nullptr;
	size_t size = 0;
	*r_low = 0;
	*r_high = 0;
	if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
		pthread_attr_getstack(&attributes, &base, &size);
		pthread_attr_destroy(&attributes);
		*r_low = ULONG_PTR(base);
		*r_high = ULONG_PTR(base) + size;
	}
}

// The package identity of a packaged application; empty for a program started
// as a plain executable, which is what the host always runs.
std::u16string app_user_model_id;

LONG get_current_application_user_model_id(UINT32 *r_length, LPWSTR r_id) {
	if (app_user_model_id.empty()) {
		return APPMODEL_ERROR_NO_APPLICATION;
	}
	const UINT32 needed = UINT32(app_user_model_id.size() + 1);
	const UINT32 room = *r_length;
	*r_length = needed;
	if (!r_id || room < needed) {
		return ERROR_INSUFFICIENT_BUFFER;
	}
	app_user_model_id.copy(r_id, app_user_model_id.size());
	r_id[app_user_model_id.size()] = 0;
	return ERROR_SUCCESS;
}

struct BuiltinExport {
	const char *module;
	const char *name;
	FARPROC function;
};

const BuiltinExport BUILTIN_EXPORTS[] = {
		{"kernel32.dll", "GetCurrentApplicationUserModelId",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&get_current_application_user_model_id))},
		{"kernel32.dll", "GetCurrentThreadStackLimits",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&get_current_thread_stack_limits))},
		{"kernel32.dll", "SetThreadDescription",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&set_thread_description))},
		{"hid.dll", "HidD_FreePreparsedData",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&HidD_FreePreparsedData))},
		{"hid.dll", "HidD_GetPreparsedData",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&HidD_GetPreparsedData))},
		{"hid.dll", "HidD_GetProductString",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&HidD_GetProductString))},
		{"hid.dll", "HidP_GetCaps", reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&HidP_GetCaps))},
		{"ntdll.dll", "NtQueryInformationFile",
		 reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&query_information_file))},
		{"ntdll.dll", "RtlGetVersion", reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&rtl_get_version))},
};

const char *const BUILTIN_MODULES[] = {"kernel32.dll", "ntdll.dll", "hid.dll"};

int builtin_module_index(const std::string &p_name) {
	for (size_t i = 0; i < sizeof(BUILTIN_MODULES) / sizeof(BUILTIN_MODULES[0]); i++) {
		if (strcasecmp(p_name.c_str(), BUILTIN_MODULES[i]) == 0) {
			return int(i);
		}
	}
	return -1;
}

int64_t monotonic_ticks() {
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return int64_t(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

SYSTEMTIME to_systemtime(const tm &p_tm, long p_nsec) {
	SYSTEMTIME st;
	st.wYear = WORD(p_tm.tm_year + 1900);
	st.wMonth = WORD(p_tm.tm_mon + 1);
	st.wDayOfWeek = WORD(p_tm.tm_wday);
	st.wDay = WORD(p_tm.tm_mday);
	st.wHour = WORD(p_tm.tm_hour);
	st.wMinute = WORD(p_tm.tm_min);
	st.wSecond = WORD(p_tm.tm_sec);
	st.wMilliseconds = WORD(p_nsec / 1000000);
	return st;
}

bool virtual_console = false;
bool parent_console = false;
WORD console_attributes = 0x07;
std::vector<DWORD> console_processes;

} // namespace winhost_system_local

namespace winhost {

void set_virtual_console(bool p_enabled) {
	winhost_system_local::virtual_console = p_enabled;
	winhost_system_local::console_attributes = 0x07;
}

void set_parent_console(bool p_present) {
	winhost_system_local::parent_console = p_present;
}

bool is_virtual_console() {
	return winhost_system_local::virtual_console;
}

void set_app_user_model_id(const std::string &p_id) {
	winhost_system_local::app_user_model_id = widen(p_id);
}

void set_console_processes(const std::vector<DWORD> &p_process_ids) {
	winhost_system_local::console_processes = p_process_ids;
}

} // namespace winhost

DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
	const char *value = getenv(winhost::narrow(lpName).c_str());
	if (!value) {
		winhost::fail(ERROR_ENVVAR_NOT_FOUND);
		return 0;
	}
	return winhost::copy_out(winhost::widen(value), lpBuffer, nSize);
}

BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
	std::string name = winhost::narrow(lpName);
	if (name.empty() || name.find('=') != std::string::npos) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	if (!lpValue) {
		return unsetenv(name.c_str()) == 0 ? TRUE : winhost::fail_errno(errno);
	}
	std::string value = winhost::narrow(lpValue);
	if (value.size() >= winhost_system_local::MAX_ENVIRONMENT_VALUE) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	return setenv(name.c_str(), value.c_str(), 1) == 0 ? TRUE : winhost::fail_errno(errno);
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
	char buffer[PATH_MAX];
	std::string path;
	if (!hModule) {
		ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (length < 0) {
			winhost::fail_errno(errno);
			return 0;
		}
		path.assign(buffer, size_t(length));
	} else {
		winhost::HandleObject *object = winhost::get_handle(reinterpret_cast<HANDLE>(hModule));
		if (!object || object->kind != winhost::Kind::MODULE) {
			winhost::fail(ERROR_MOD_NOT_FOUND);
			return 0;
		}
		path = object->path;
	}
	std::u16string wide = winhost::to_windows_path(path);
	DWORD written = winhost::copy_out(wide, lpFilename, nSize);
	if (written > wide.size()) {
		// Windows truncates and answers the buffer size.
		if (nSize > 0) {
			wide.copy(lpFilename, nSize - 1);
			lpFilename[nSize - 1] = 0;
		}
		winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		return nSize;
	}
	return written;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
	return LoadLibraryExW(winhost::widen(lpLibFileName).c_str(), nullptr, 0);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
	return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD) {
	std::string name = winhost::narrow(lpLibFileName);
	if (strcasecmp(name.c_str(), "dinput8.dll") == 0) {
		return winhost::dinput8_module();
	}
	auto object = std::make_unique<winhost::HandleObject>();
	object->kind = winhost::Kind::MODULE;
	object->builtin_module = winhost_system_local::builtin_module_index(name);
	if (object->builtin_module < 0) {
		if (!winhost::to_host_path(lpLibFileName, object->path)) {
			return nullptr;
		}
		object->dl = dlopen(object->path.c_str(), RTLD_NOW | RTLD_LOCAL);
		if (!object->dl) {
			struct stat st;
			winhost::fail(stat(object->path.c_str(), &st) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
			return nullptr;
		}
	} else {
		object->path = "/winhost/system32/" + name;
	}
	return reinterpret_cast<HMODULE>(winhost::add_handle(std::move(object)));
}

void *AddDllDirectory(LPCWSTR NewDirectory) {
	std::string path;
	if (!winhost::to_host_path(NewDirectory, path)) {
		return nullptr;
	}
	winhost::record_call("AddDllDirectory " + path);
	return new std::string(path);
}

BOOL RemoveDllDirectory(void *Cookie) {
	std::string *path = static_cast<std::string *>(Cookie);
	winhost::record_call("RemoveDllDirectory " + *path);
	delete path;
	return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
	// The joystick library's image exports nothing the engine looks up.
	if (hModule == winhost::dinput8_module()) {
		winhost::fail(ERROR_PROC_NOT_FOUND);
		return nullptr;
	}
	winhost::HandleObject *object = winhost::get_handle(reinterpret_cast<HANDLE>(hModule));
	if (!object || object->kind != winhost::Kind::MODULE) {
		winhost::fail(ERROR_INVALID_HANDLE);
		return nullptr;
	}
	if (reinterpret_cast<uintptr_t>(lpProcName) < 65536) {
		winhost::fail(ERROR_PROC_NOT_FOUND);
		return nullptr;
	}
	if (object->builtin_module >= 0) {
		for (const winhost_system_local::BuiltinExport &entry : winhost_system_local::BUILTIN_EXPORTS) {
			if (strcmp(entry.module, winhost_system_local::BUILTIN_MODULES[object->builtin_module]) == 0 &&
				strcmp(entry.name, lpProcName) == 0) {
				return entry.function;
			}
		}
		winhost::fail(ERROR_PROC_NOT_FOUND);
		return nullptr;
	}
	void *symbol = dlsym(object->dl, lpProcName);
	if (!symbol) {
		winhost::fail(ERROR_PROC_NOT_FOUND);
	}
	return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) {
	if (hLibModule == winhost::dinput8_module()) {
		return TRUE;
	}
	std::unique_ptr<winhost::HandleObject> object = winhost::take_handle(reinterpret_cast<HANDLE>(hLibModule));
	if (!object || object->kind != winhost::Kind::MODULE) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	if (object->dl) {
		dlclose(object->dl);
	}
	return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount) {
	lpPerformanceCount->QuadPart = winhost_system_local::monotonic_ticks();
	return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency) {
	lpFrequency->QuadPart = 10000000;
	return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
	timespec now;
	tm parts;
	clock_gettime(CLOCK_REALTIME, &now);
	gmtime_r(&now.tv_sec, &parts);
	*lpSystemTime = winhost_system_local::to_systemtime(parts, now.tv_nsec);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
	timespec now;
	tm parts;
	clock_gettime(CLOCK_REALTIME, &now);
	localtime_r(&now.tv_sec, &parts);
	*lpSystemTime = winhost_system_local::to_systemtime(parts, now.tv_nsec);
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
	timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	*lpSystemTimeAsFileTime = winhost::filetime_from_unix(now.tv_sec, now.tv_nsec);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
	time_t now = time(nullptr);
	tm parts;
	localtime_r(&now, &parts);
	memset(lpTimeZoneInformation, 0, sizeof(*lpTimeZoneInformation));
	// Windows counts the bias in minutes to add to local time to obtain UTC.
	lpTimeZoneInformation->Bias = LONG(-parts.tm_gmtoff / 60);
	std::u16string standard = winhost::widen(tzname[0]).substr(0, 31);
	std::u16string daylight = winhost::widen(tzname[1]).substr(0, 31);
	standard.copy(lpTimeZoneInformation->StandardName, standard.size());
	daylight.copy(lpTimeZoneInformation->DaylightName, daylight.size());
	return parts.tm_isdst > 0 ? 2 : 1; // TIME_ZONE_ID_DAYLIGHT or TIME_ZONE_ID_STANDARD
}

void Sleep(DWORD dwMilliseconds) {
	timespec wait = {time_t(dwMilliseconds / 1000), long(dwMilliseconds % 1000) * 1000000};
	while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
	}
}

BOOL IsProcessorFeaturePresent(DWORD ProcessorFeature) {
	if (ProcessorFeature == PF_SSE4_2_INSTRUCTIONS_AVAILABLE) {
		return __builtin_cpu_supports("sse4.2") ? TRUE : FALSE;
	}
	return FALSE;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
	switch (nStdHandle) {
		case STD_INPUT_HANDLE:
			return reinterpret_cast<HANDLE>(0x1000);
		case STD_OUTPUT_HANDLE:
			return reinterpret_cast<HANDLE>(0x1004);
		case STD_ERROR_HANDLE:
			return reinterpret_cast<HANDLE>(0x1008);
		default:
			winhost::fail(ERROR_INVALID_HANDLE);
			return INVALID_HANDLE_VALUE;
	}
}

BOOL SetStdHandle(DWORD, HANDLE) {
	return TRUE;
}

BOOL AttachConsole(DWORD) {
	return winhost_system_local::parent_console ? TRUE : winhost::fail(ERROR_INVALID_HANDLE);
}

BOOL GetConsoleMode(HANDLE hConsoleHandle, LPDWORD lpMode) {
	winhost::HandleObject *object = winhost::get_handle(hConsoleHandle);
	if (!object || object->kind != winhost::Kind::STD ||
		!(winhost_system_local::virtual_console || isatty(object->fd))) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	*lpMode = ENABLE_PROCESSED_OUTPUT;
	return TRUE;
}

BOOL SetConsoleMode(HANDLE hConsoleHandle, DWORD) {
	DWORD mode;
	return GetConsoleMode(hConsoleHandle, &mode);
}

BOOL SetConsoleOutputCP(UINT) {
	return TRUE;
}

BOOL SetConsoleCP(UINT) {
	return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE hConsoleOutput, PCONSOLE_SCREEN_BUFFER_INFO lpConsoleScreenBufferInfo) {
	DWORD mode;
	if (!GetConsoleMode(hConsoleOutput, &mode)) {
		return FALSE;
	}
	memset(lpConsoleScreenBufferInfo, 0, sizeof(*lpConsoleScreenBufferInfo));
	lpConsoleScreenBufferInfo->wAttributes = winhost_system_local::console_attributes;
	return TRUE;
}

BOOL SetConsoleTextAttribute(HANDLE hConsoleOutput, WORD wAttributes) {
	DWORD mode;
	if (!GetConsoleMode(hConsoleOutput, &mode)) {
		return FALSE;
	}
	winhost_system_local::console_attributes = wAttributes;
	char text[32];
	snprintf(text, sizeof(text), "SetConsoleTextAttribute 0x%02X", unsigned(wAttributes));
	winhost::record_call(text);
	return TRUE;
}

int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
	char flags[16];
	snprintf(flags, sizeof(flags), "0x%X", uType);
	winhost::record_call("MessageBoxW " + winhost::narrow(lpCaption) + " | " + winhost::narrow(lpText) + " | " + flags);
	return 1; // IDOK
}

DWORD GetConsoleProcessList(LPDWORD lpdwProcessList, DWORD dwProcessCount) {
	if (winhost_system_local::console_processes.empty()) {
		winhost::fail(ERROR_INVALID_HANDLE); // Not attached to a console.
		return 0;
	}
	// A list too long for the caller is not copied; the answer is the length needed.
	if (winhost_system_local::console_processes.size() <= dwProcessCount) {
		std::copy(winhost_system_local::console_processes.begin(), winhost_system_local::console_processes.end(),
				  lpdwProcessList);
	}
	return DWORD(winhost_system_local::console_processes.size());
}

BOOL QueryFullProcessImageNameW(HANDLE hProcess, DWORD, LPWSTR lpExeName, LPDWORD lpdwSize) {
	pid_t pid = getpid();
	if (hProcess != GetCurrentProcess()) {
		winhost::HandleObject *object = winhost::get_handle(hProcess);
		if (!object || object->kind != winhost::Kind::PROCESS) {
			return winhost::fail(ERROR_INVALID_HANDLE);
		}
		pid = object->pid;
	}
	char link[64];
	char buffer[PATH_MAX];
	snprintf(link, sizeof(link), "/proc/%d/exe", int(pid));
	ssize_t length = readlink(link, buffer, sizeof(buffer) - 1);
	if (length < 0) {
		return winhost::fail_errno(errno);
	}
	std::u16string wide = winhost::to_windows_path(std::string(buffer, size_t(length)));
	if (wide.size() + 1 > *lpdwSize) {
		return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
	}
	*lpdwSize = winhost::copy_out(wide, lpExeName, *lpdwSize);
	return TRUE;
}
