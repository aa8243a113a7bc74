// Environment, folders, the system's name and version, the user's language,
// standard input and the kind of the standard handles, and the clocks.

#include "platform/windows/os_windows.h"

#include "core/variant/variant.h"
#include "platform/windows/windows_utils.h"

#include "core/variant/dictionary.h"

#include <direct.h>
#include <psapi.h>
#include <winternl.h>

namespace os_windows_system_local {

constexpr int64_t MAX_ENVIRONMENT = 32767;

typedef NTSTATUS(WINAPI *RtlGetVersionFn)(PRTL_OSVERSIONINFOEXW);
typedef void(WINAPI *GetCurrentThreadStackLimitsFn)(PULONG_PTR, PULONG_PTR);

bool read_os_version(RTL_OSVERSIONINFOEXW &r_info) {
	HMODULE ntdll = LoadLibraryW(WindowsUtils::wide(Char16String(u"ntdll.dll")));
	if (!ntdll) {
		return false;
	}
	RtlGetVersionFn get_version =
			reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")));
	memset(&r_info, 0, sizeof(r_info));
	r_info.dwOSVersionInfoSize = sizeof(r_info);
	bool ok = get_version && get_version(&r_info) == 0;
	FreeLibrary(ntdll);
	return ok;
}

String env_dir(const char16_t *p_name) {
	Char16String name(p_name);
	DWORD size = GetEnvironmentVariableW(WindowsUtils::wide(name), nullptr, 0);
	if (size == 0) {
		return String();
	}
	Char16String value;
	value.resize(int64_t(size) + 1);
	DWORD length = GetEnvironmentVariableW(WindowsUtils::wide(name), WindowsUtils::wide_w(value.ptrw()), size + 1);
	return WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(value.get_data()), int(length))
			.replace_char('\\', '/');
}

// The file name endings of the console wrappers that start the program and
// give it their console.
const char *const CONSOLE_WRAPPER_SUFFIXES[] = {".console.exe", "_console.exe", " console.exe", "console.exe"};

struct LanguageEntry {
	const char *name;
	WORD primary;
	WORD sub;
};

// The locales the engine tells apart, with the Windows language identifiers of
// their language and country; entries without a country have sublanguage 0.
const LanguageEntry LANGUAGES[] = {
#include "platform/windows/os_windows_languages.inc"
};

// Reports a name that is empty or holds '=' under the caller's name.
bool check_variable_name(const String &p_var, const char *p_function, const char *p_file, int p_line) {
	if (!p_var.is_empty() && p_var.find("=") == -1) {
		return true;
	}
	err_print_error_with_message(
			p_function, p_file, p_line, "Condition \"p_var.is_empty() || p_var.contains_char('=')\" is true.",
			vformat("Invalid environment variable name '%s', cannot be empty or include '='.", p_var));
	return false;
}

} // namespace os_windows_system_local

bool OS_Windows::has_environment(const String &p_var) const {
	Char16String name = p_var.utf16();
	return GetEnvironmentVariableW(WindowsUtils::wide(name), nullptr, 0) != 0;
}

String OS_Windows::get_environment(const String &p_var) const {
	Char16String name = p_var.utf16();
	Char16String value;
	value.resize(os_windows_system_local::MAX_ENVIRONMENT);
	DWORD length = GetEnvironmentVariableW(WindowsUtils::wide(name), WindowsUtils::wide_w(value.ptrw()),
										   os_windows_system_local::MAX_ENVIRONMENT);
	if (length == 0 || length >= os_windows_system_local::MAX_ENVIRONMENT) {
		return String();
	}
	return WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(value.get_data()), int(length));
}

void OS_Windows::set_environment(const String &p_var, const String &p_value) const {
	if (!os_windows_system_local::check_variable_name(p_var, FUNCTION_STR, __FILE__, __LINE__)) {
		return;
	}
	Char16String var = p_var.utf16();
	Char16String value = p_value.utf16();
	ERR_FAIL_COND_MSG(
			var.length() + value.length() + 2 > 32767,
			vformat("Invalid definition for environment variable '%s', cannot exceed 32767 characters.", p_var));
	SetEnvironmentVariableW(WindowsUtils::wide(var), WindowsUtils::wide(value));
}

void OS_Windows::unset_environment(const String &p_var) const {
	if (!os_windows_system_local::check_variable_name(p_var, FUNCTION_STR, __FILE__, __LINE__)) {
		return;
	}
	Char16String var = p_var.utf16();
	SetEnvironmentVariableW(WindowsUtils::wide(var), nullptr);
}

Error OS_Windows::set_working_directory(const String &p_path) {
	Char16String path = p_path.utf16();
	return _wchdir(WindowsUtils::wide(path)) == 0 ? OK : ERR_CANT_OPEN;
}

String OS_Windows::get_working_directory() const {
	return WindowsUtils::strip_long_prefix(WindowsUtils::get_current_directory());
}

String OS_Windows::get_executable_path() const {
	Char16String buffer;
	buffer.resize(4096);
	DWORD length = GetModuleFileNameW(nullptr, WindowsUtils::wide_w(buffer.ptrw()), 4096);
	return WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(buffer.get_data()), int(length))
			.replace_char('\\', '/');
}

String OS_Windows::get_name() const {
	return "Windows";
}

String OS_Windows::get_distribution_name() const {
	return get_name();
}

String OS_Windows::get_version() const {
	RTL_OSVERSIONINFOEXW info;
	if (!os_windows_system_local::read_os_version(info)) {
		return String();
	}
	return vformat("%d.%d.%d", int64_t(info.dwMajorVersion), int64_t(info.dwMinorVersion), int64_t(info.dwBuildNumber));
}

String OS_Windows::get_version_alias() const {
	RTL_OSVERSIONINFOEXW info;
	if (!os_windows_system_local::read_os_version(info)) {
		return String();
	}
	String name = "Unknown";
	DWORD build = info.dwBuildNumber;
	if (info.wProductType == VER_NT_WORKSTATION) {
		if (info.dwMajorVersion == 10) {
			name = build < 20348 ? "10" : "11";
		}
	} else if (info.dwMajorVersion == 10) {
		if (build > 26099) {
			name = "Server 2025";
		} else if (build >= 20348) {
			name = "Server 2022";
		} else {
			name = build >= 17763 ? "Server 2019" : "Server 2016";
		}
	}
	return vformat("%s (build %d)", name, int64_t(build));
}

String OS_Windows::get_locale() const {
	WORD langid = GetUserDefaultUILanguage();
	WORD primary = PRIMARYLANGID(langid);
	WORD sub = SUBLANGID(langid);
	const char *language_only = nullptr;
	for (const os_windows_system_local::LanguageEntry &entry : os_windows_system_local::LANGUAGES) {
		if (entry.primary == primary && entry.sub == sub) {
			return String(entry.name).replace_char('-', '_');
		}
		if (entry.primary == primary && entry.sub == 0 && !language_only) {
			language_only = entry.name;
		}
	}
	return language_only ? String(language_only).replace_char('-', '_') : String("en");
}

Dictionary OS_Windows::get_memory_info() const {
	Dictionary info;
	info["physical"] = -1;
	info["free"] = -1;
	info["available"] = -1;
	info["stack"] = -1;
	PERFORMANCE_INFORMATION performance;
	if (K32GetPerformanceInfo(&performance, sizeof(performance))) {
		int64_t page = int64_t(performance.PageSize);
		if (performance.PhysicalTotal) {
			info["physical"] = page * int64_t(performance.PhysicalTotal);
		}
		if (performance.PhysicalAvailable) {
			info["free"] = page * int64_t(performance.PhysicalAvailable);
		}
		if (performance.CommitLimit) {
			info["available"] = page * int64_t(performance.CommitLimit);
		}
	}
	HMODULE kernel32 = LoadLibraryW(WindowsUtils::wide(Char16String(u"kernel32.dll")));
	os_windows_system_local::GetCurrentThreadStackLimitsFn stack_limits =
			kernel32 ? reinterpret_cast<os_windows_system_local::GetCurrentThreadStackLimitsFn>(
							   reinterpret_cast<void *>(GetProcAddress(kernel32, "GetCurrentThreadStackLimits")))
					 : nullptr;
	if (stack_limits) {
		ULONG_PTR low = 0, high = 0;
		stack_limits(&low, &high);
		if (high != low) {
			info["stack"] = int64_t(high - low);
		}
	}
	if (kernel32) {
		FreeLibrary(kernel32);
	}
	return info;
}

String OS_Windows::get_engine_dir_name() const {
	return "Zorva";
}

String OS_Windows::get_config_dir() const {
	String appdata = os_windows_system_local::env_dir(u"APPDATA");
	return appdata.is_empty() ? String(".") : appdata;
}

String OS_Windows::get_data_dir() const {
	return get_config_dir();
}

String OS_Windows::get_cache_dir() const {
	static const String cache = [this]() {
		String local = os_windows_system_local::env_dir(u"LOCALAPPDATA");
		return local.is_empty() ? get_temp_dir() : local;
	}();
	return cache;
}

String OS_Windows::get_temp_dir() const {
	static const String temp = [this]() {
		WCHAR buffer[262];
		DWORD length = GetTempPathW(262, buffer);
		String path;
		if (length > 0 && length < 262) {
			DWORD long_length = GetLongPathNameW(buffer, buffer, 262);
			path = WindowsUtils::from_wide(buffer, int(long_length > 0 && long_length < 262 ? long_length : length));
		}
		if (path.is_empty()) {
			path = get_config_dir();
		}
		return path.replace_char('\\', '/').trim_suffix("/");
	}();
	return temp;
}

String OS_Windows::get_user_data_dir_for(const String &p_user_dir) const {
	return get_data_dir().path_join(p_user_dir).replace_char('\\', '/');
}

String OS_Windows::expand_home_path(const String &p_path) const {
	if (p_path == "~" || p_path.begins_with("~/") || p_path.begins_with("~\\")) {
		String profile = os_windows_system_local::env_dir(u"USERPROFILE");
		if (!profile.is_empty()) {
			return get_environment("USERPROFILE") + p_path.substr(1);
		}
	}
	return p_path;
}

OS::StdHandleType OS_Windows::classify_std_handle(DWORD p_which) const {
	HANDLE handle = GetStdHandle(p_which);
	if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
		return STD_HANDLE_INVALID;
	}
	SetLastError(0);
	DWORD type = GetFileType(handle) & ~DWORD(0x8000);
	if (type == FILE_TYPE_DISK) {
		return STD_HANDLE_FILE;
	}
	if (type == FILE_TYPE_PIPE) {
		return STD_HANDLE_PIPE;
	}
	if (type == FILE_TYPE_UNKNOWN && GetLastError() != 0) {
		return STD_HANDLE_UNKNOWN;
	}
	DWORD mode;
	if (GetConsoleMode(handle, &mode) || GetLastError() != ERROR_INVALID_HANDLE) {
		return STD_HANDLE_CONSOLE;
	}
	return STD_HANDLE_UNKNOWN;
}

bool OS_Windows::stdin_console_has_user() const {
	constexpr DWORD MAX_PROCESSES = 256;
	DWORD processes[MAX_PROCESSES];
	const DWORD count = GetConsoleProcessList(processes, MAX_PROCESSES);
	if (count == 0 || count > MAX_PROCESSES) {
		return true;
	}
	const String own = get_executable_path().to_lower();
	const String own_base = own.get_base_dir().path_join(own.get_file().get_basename());
	bool own_seen = false;
	bool wrapper_seen = false;
	for (DWORD i = 0; i < count && !(own_seen && wrapper_seen); i++) {
		HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processes[i]);
		if (!process) {
			continue;
		}
		WCHAR buffer[MAX_PATH];
		DWORD size = MAX_PATH;
		if (QueryFullProcessImageNameW(process, 0, buffer, &size)) {
			const String image = WindowsUtils::from_wide(buffer, int(size)).to_lower().replace_char('\\', '/');
			own_seen = own_seen || image == own;
			for (const char *suffix : os_windows_system_local::CONSOLE_WRAPPER_SUFFIXES) {
				wrapper_seen = wrapper_seen || image == own_base + suffix;
			}
		}
		CloseHandle(process);
	}
	return !own_seen || wrapper_seen;
}

OS::StdHandleType OS_Windows::get_stdin_type() const {
	const StdHandleType type = classify_std_handle(STD_INPUT_HANDLE);
	if (type == STD_HANDLE_CONSOLE && !stdin_console_has_user()) {
		return STD_HANDLE_INVALID;
	}
	return type;
}

OS::StdHandleType OS_Windows::get_stdout_type() const {
	return classify_std_handle(STD_OUTPUT_HANDLE);
}

OS::StdHandleType OS_Windows::get_stderr_type() const {
	return classify_std_handle(STD_ERROR_HANDLE);
}

String OS_Windows::read_string_from_stdin(int64_t p_buffer_size) {
	if (get_stdin_type() == STD_HANDLE_INVALID) {
		return String();
	}
	Vector<uint8_t> bytes = read_buffer_from_stdin(p_buffer_size);
	String text;
	text.append_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(bytes.size()));
	text = text.replace("\r\n", "\n");
	while (text.ends_with("\n")) {
		text = text.substr(0, text.length() - 1);
	}
	return text;
}

Vector<uint8_t> OS_Windows::read_buffer_from_stdin(int64_t p_buffer_size) {
	Vector<uint8_t> bytes;
	bytes.resize(p_buffer_size);
	DWORD got = 0;
	if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), bytes.ptrw(), DWORD(p_buffer_size), &got, nullptr)) {
		return Vector<uint8_t>();
	}
	bytes.resize(got);
	return bytes;
}

OS::DateTime OS_Windows::get_datetime(bool p_utc) const {
	SYSTEMTIME time;
	bool dst = false;
	if (p_utc) {
		GetSystemTime(&time);
	} else {
		GetLocalTime(&time);
		TIME_ZONE_INFORMATION info;
		dst = GetTimeZoneInformation(&info) == 2; // TIME_ZONE_ID_DAYLIGHT
	}
	DateTime result;
	result.year = time.wYear;
	result.month = time.wMonth;
	result.day = time.wDay;
	result.weekday = time.wDayOfWeek;
	result.hour = time.wHour;
	result.minute = time.wMinute;
	result.second = time.wSecond;
	result.dst = dst;
	return result;
}

OS::TimeZoneInfo OS_Windows::get_time_zone_info() const {
	TIME_ZONE_INFORMATION info;
	bool daylight = GetTimeZoneInformation(&info) == 2;
	TimeZoneInfo result;
	if (daylight) {
		result.name = WindowsUtils::from_wide(info.DaylightName);
		result.bias = -(info.Bias + info.DaylightBias);
	} else {
		result.name = WindowsUtils::from_wide(info.StandardName);
		result.bias = -(info.Bias + info.StandardBias);
	}
	return result;
}

double OS_Windows::get_unix_time() const {
	FILETIME now;
	GetSystemTimeAsFileTime(&now);
	uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
	return double(ticks - 116444736000000000ull) / 10000000.0;
}

void OS_Windows::delay_usec(uint32_t p_usec) const {
	Sleep(p_usec < 1000 ? 1 : p_usec / 1000);
}

uint64_t OS_Windows::get_ticks_usec() const {
	if (ticks_per_second == 0) {
		return 0; // Before `initialize` the counter's frequency is unknown.
	}
	LARGE_INTEGER now;
	QueryPerformanceCounter(&now);
	int64_t elapsed = now.QuadPart - ticks_start;
	return uint64_t((elapsed / ticks_per_second) * 1000000 + (elapsed % ticks_per_second) * 1000000 / ticks_per_second);
}
