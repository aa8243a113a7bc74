// Child processes: running a program and capturing its output, starting one
// without waiting, watching and ending the started ones, and handing documents
// and addresses to the shell.

#include "platform/windows/os_windows.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "drivers/windows/file_access_windows_pipe.h"
#include "platform/windows/windows_utils.h"

#include <shellapi.h>

namespace os_windows_process_local {

constexpr DWORD READ_CHUNK = 4096;

String build_command_line(const String &p_path, const List<String> &p_arguments) {
	String path = WindowsUtils::is_windows_absolute(p_path) ? WindowsUtils::fix_path(p_path) : p_path;
	String command = WindowsUtils::quote_argument(path);
	for (const String &argument : p_arguments) {
		command += " " + WindowsUtils::quote_argument(argument);
	}
	return command;
}

// The parent's current directory for the child, in its short form when long.
Char16String child_directory() {
	Char16String current = WindowsUtils::get_current_directory().utf16();
	if (current.length() + 2 > 259) {
		DWORD size = GetShortPathNameW(WindowsUtils::wide(current), nullptr, 0);
		Char16String short_form;
		short_form.resize(int64_t(size) + 1);
		if (size && GetShortPathNameW(WindowsUtils::wide(current), WindowsUtils::wide_w(short_form.ptrw()), size + 1)) {
			return short_form;
		}
	}
	return current;
}

// Appends bytes in the system's ANSI code page, or as UTF-8 when that gives nothing.
void append_output(String *r_pipe, Mutex *p_pipe_mutex, const char *p_bytes, int p_length) {
	if (p_length <= 0) {
		return;
	}
	String text;
	int wide_length = MultiByteToWideChar(CP_ACP, 0, p_bytes, p_length, nullptr, 0);
	if (wide_length > 0) {
		Char16String wide;
		wide.resize(int64_t(wide_length) + 1);
		MultiByteToWideChar(CP_ACP, 0, p_bytes, p_length, WindowsUtils::wide_w(wide.ptrw()), wide_length);
		text = WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(wide.get_data()), wide_length);
	}
	if (text.is_empty()) {
		text.append_utf8(p_bytes, p_length);
	}
	if (p_pipe_mutex) {
		p_pipe_mutex->lock();
	}
	*r_pipe += text;
	if (p_pipe_mutex) {
		p_pipe_mutex->unlock();
	}
}

// Reads the pipe to its end, handing the text over a whole line at a time.
void read_lines(HANDLE p_read, String *r_pipe, Mutex *p_pipe_mutex) {
	LocalVector<char> pending;
	while (true) {
		uint32_t start = pending.size();
		pending.resize(start + READ_CHUNK);
		DWORD got = 0;
		if (!ReadFile(p_read, pending.ptr() + start, READ_CHUNK, &got, nullptr) || got == 0) {
			pending.resize(start);
			break;
		}
		pending.resize(start + got);
		for (uint32_t i = pending.size(); i > start; i--) {
			if (pending[i - 1] == '\n') {
				append_output(r_pipe, p_pipe_mutex, pending.ptr(), int(i));
				uint32_t rest = pending.size() - i;
				memmove(pending.ptr(), pending.ptr() + i, rest);
				pending.resize(rest);
				break;
			}
		}
	}
	append_output(r_pipe, p_pipe_mutex, pending.ptr(), int(pending.size()));
}

Error shell_result_to_error(INT_PTR p_result) {
	if (p_result > 32) {
		return OK;
	}
	switch (p_result) {
		case 0:
		case 8:
			return ERR_OUT_OF_MEMORY;
		case 2:
		case 32:
			return ERR_FILE_NOT_FOUND;
		case 3:
			return ERR_FILE_BAD_PATH;
		case 5:
			return ERR_UNAUTHORIZED;
		case 11:
			return ERR_FILE_CORRUPT;
		default:
			return FAILED;
	}
}

// What the shell may open: a web or mail address, or a file or folder that exists.
bool is_openable(const String &p_uri) {
	String lower = p_uri.to_lower();
	if (lower.begins_with("http://") || lower.begins_with("https://") || lower.begins_with("mailto:")) {
		return true;
	}
	if (lower.find("://") != -1) {
		return false;
	}
	String path = lower.begins_with("file:") ? p_uri.substr(5).trim_prefix("///").trim_prefix("//") : p_uri;
	return FileAccess::exists(path) || DirAccess::dir_exists_absolute(path);
}

void close_handles(std::initializer_list<HANDLE> p_handles) {
	for (HANDLE handle : p_handles) {
		CloseHandle(handle);
	}
}

} // namespace os_windows_process_local

Error OS_Windows::execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, int *r_exitcode,
						  bool p_read_stderr, Mutex *p_pipe_mutex, bool p_open_console) {
	String command = os_windows_process_local::build_command_line(p_path, p_arguments);
	STARTUPINFOEXW si = {};
	si.StartupInfo.cb = sizeof(STARTUPINFOEXW);
	HANDLE pipe[2] = {nullptr, nullptr};
	SIZE_T list_size = 0;
	Vector<uint8_t> list_memory;
	bool list_built = false;
	if (r_pipe) {
		SECURITY_ATTRIBUTES sa = {};
		sa.nLength = sizeof(SECURITY_ATTRIBUTES);
		sa.bInheritHandle = TRUE;
		ERR_FAIL_COND_V(!CreatePipe(&pipe[0], &pipe[1], &sa, 0), ERR_CANT_FORK);
		si.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
		si.StartupInfo.hStdOutput = pipe[1];
		si.StartupInfo.hStdError = p_read_stderr ? pipe[1] : nullptr;
		InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
		list_memory.resize(int64_t(list_size));
		si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.ptrw());
		list_built = InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &list_size);
		if (!list_built || !UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
													  &pipe[1], sizeof(HANDLE), nullptr, nullptr)) {
			CloseHandle(pipe[0]);
			CloseHandle(pipe[1]);
			if (list_built) {
				DeleteProcThreadAttributeList(si.lpAttributeList);
			}
			ERR_FAIL_V(ERR_CANT_FORK);
		}
	}
	DWORD flags = (r_pipe ? EXTENDED_STARTUPINFO_PRESENT : 0) |
				  (p_open_console ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW) | NORMAL_PRIORITY_CLASS;
	PROCESS_INFORMATION pi = {};
	Char16String command_wide = command.utf16();
	Char16String directory = os_windows_process_local::child_directory();
	int ret = CreateProcessW(nullptr, WindowsUtils::wide_w(command_wide.ptrw()), nullptr, nullptr, r_pipe != nullptr,
							 flags, nullptr, WindowsUtils::wide(directory), &si.StartupInfo, &pi);
	if (ret == 0 && r_pipe) {
		CloseHandle(pipe[0]);
		CloseHandle(pipe[1]);
		DeleteProcThreadAttributeList(si.lpAttributeList);
	}
	ERR_FAIL_COND_V_MSG(ret == 0, ERR_CANT_FORK, "Could not create child process: " + command);
	if (r_pipe) {
		CloseHandle(pipe[1]);
		os_windows_process_local::read_lines(pipe[0], r_pipe, p_pipe_mutex);
		CloseHandle(pipe[0]);
	}
	WaitForSingleObject(pi.hProcess, INFINITE);
	if (r_exitcode) {
		DWORD code = 0;
		GetExitCodeProcess(pi.hProcess, &code);
		*r_exitcode = int(code);
	}
	CloseHandle(pi.hProcess);
	CloseHandle(pi.hThread);
	if (r_pipe) {
		DeleteProcThreadAttributeList(si.lpAttributeList);
	}
	return OK;
}

Dictionary OS_Windows::execute_with_pipe(const String &p_path, const List<String> &p_arguments, bool p_blocking) {
	using os_windows_process_local::close_handles;
	Dictionary ret;
	String command = os_windows_process_local::build_command_line(p_path, p_arguments);
	SECURITY_ATTRIBUTES sa = {};
	sa.nLength = sizeof(SECURITY_ATTRIBUTES);
	sa.bInheritHandle = TRUE;
	HANDLE pipe_in[2] = {nullptr, nullptr};
	HANDLE pipe_out[2] = {nullptr, nullptr};
	HANDLE pipe_err[2] = {nullptr, nullptr};
	ERR_FAIL_COND_V(!CreatePipe(&pipe_in[0], &pipe_in[1], &sa, 0), ret);
	if (!CreatePipe(&pipe_out[0], &pipe_out[1], &sa, 0)) {
		os_windows_process_local::close_handles({pipe_in[0], pipe_in[1]});
		ERR_FAIL_V(ret);
	}
	if (!CreatePipe(&pipe_err[0], &pipe_err[1], &sa, 0)) {
		os_windows_process_local::close_handles({pipe_in[0], pipe_in[1], pipe_out[0], pipe_out[1]});
		ERR_FAIL_V(ret);
	}
	if (!SetHandleInformation(pipe_err[0], HANDLE_FLAG_INHERIT, 0)) {
		os_windows_process_local::close_handles(
				{pipe_in[0], pipe_in[1], pipe_out[0], pipe_out[1], pipe_err[0], pipe_err[1]});
		// The condition as the system headers spell it.
		err_print_error(FUNCTION_STR, __FILE__, __LINE__,
						"Condition \"!SetHandleInformation(pipe_err[0], 0x00000001, 0)\" is true. Returning: ret");
		return ret;
	}

	// The child gets exactly its three ends: standard input reads the input
	// pipe, standard output and error write the other two.
	ProcessInfo info;
	info.si = {};
	info.si.StartupInfo.cb = sizeof(STARTUPINFOEXW);
	info.si.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
	info.si.StartupInfo.hStdInput = pipe_in[0];
	info.si.StartupInfo.hStdOutput = pipe_out[1];
	info.si.StartupInfo.hStdError = pipe_err[1];
	HANDLE inherited[3] = {pipe_in[0], pipe_out[1], pipe_err[1]};
	SIZE_T list_size = 0;
	InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
	Vector<uint8_t> list_memory;
	list_memory.resize(int64_t(list_size));
	info.si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.ptrw());
	const bool list_built = InitializeProcThreadAttributeList(info.si.lpAttributeList, 1, 0, &list_size);
	if (!list_built || !UpdateProcThreadAttribute(info.si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
												  inherited, sizeof(inherited), nullptr, nullptr)) {
		os_windows_process_local::close_handles(
				{pipe_in[0], pipe_in[1], pipe_out[0], pipe_out[1], pipe_err[0], pipe_err[1]});
		if (list_built) {
			DeleteProcThreadAttributeList(info.si.lpAttributeList);
		}
		ERR_FAIL_V(ret);
	}

	info.pi = {};
	Char16String command_wide = command.utf16();
	Char16String directory = os_windows_process_local::child_directory();
	const DWORD flags = CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | NORMAL_PRIORITY_CLASS;
	const BOOL created = CreateProcessW(nullptr, WindowsUtils::wide_w(command_wide.ptrw()), nullptr, nullptr, TRUE,
										flags, nullptr, WindowsUtils::wide(directory), &info.si.StartupInfo, &info.pi);
	os_windows_process_local::close_handles({pipe_in[0], pipe_out[1], pipe_err[1]});
	DeleteProcThreadAttributeList(info.si.lpAttributeList);
	info.si.lpAttributeList = nullptr; // Its memory goes with this call.
	if (!created) {
		os_windows_process_local::close_handles({pipe_in[1], pipe_out[0], pipe_err[0]});
		ERR_FAIL_V_MSG(ret, "Could not create child process: " + command);
	}
	const ProcessID pid = info.pi.dwProcessId;
	{
		MutexLock lock(process_map_mutex);
		(*process_map)[pid] = info;
	}

	Ref<FileAccessWindowsPipe> main_pipe = memnew(FileAccessWindowsPipe);
	main_pipe->open_existing(pipe_out[0], pipe_in[1], p_blocking);
	Ref<FileAccessWindowsPipe> err_pipe = memnew(FileAccessWindowsPipe);
	err_pipe->open_existing(pipe_err[0], nullptr, p_blocking);
	ret["stdio"] = Variant(static_cast<const Object *>(main_pipe.ptr()));
	ret["stderr"] = Variant(static_cast<const Object *>(err_pipe.ptr()));
	ret["pid"] = int64_t(pid);
	return ret;
}

Error OS_Windows::create_process(const String &p_path, const List<String> &p_arguments, ProcessID *r_child_id,
								 bool p_open_console) {
	String command = os_windows_process_local::build_command_line(p_path, p_arguments);
	ProcessInfo info;
	info.si = {};
	info.si.StartupInfo.cb = sizeof(STARTUPINFOW);
	info.pi = {};
	Char16String command_wide = command.utf16();
	Char16String directory = os_windows_process_local::child_directory();
	DWORD flags = (p_open_console ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW) | NORMAL_PRIORITY_CLASS;
	int ret = CreateProcessW(nullptr, WindowsUtils::wide_w(command_wide.ptrw()), nullptr, nullptr, false, flags,
							 nullptr, WindowsUtils::wide(directory), &info.si.StartupInfo, &info.pi);
	ERR_FAIL_COND_V_MSG(ret == 0, ERR_CANT_FORK, "Could not create child process: " + command);
	ProcessID pid = info.pi.dwProcessId;
	if (r_child_id) {
		*r_child_id = pid;
	}
	MutexLock lock(process_map_mutex);
	if (process_map) {
		(*process_map)[pid] = info;
	}
	return OK;
}

Error OS_Windows::kill(const ProcessID &p_pid) {
	MutexLock lock(process_map_mutex);
	BOOL ok = FALSE;
	if (process_map && process_map->has(p_pid)) {
		PROCESS_INFORMATION pi = (*process_map)[p_pid].pi;
		process_map->erase(p_pid);
		ok = TerminateProcess(pi.hProcess, 0);
		CloseHandle(pi.hProcess);
		CloseHandle(pi.hThread);
	} else {
		HANDLE process = OpenProcess(PROCESS_TERMINATE, false, DWORD(p_pid));
		if (process) {
			ok = TerminateProcess(process, 0);
			CloseHandle(process);
		}
	}
	return ok ? OK : FAILED;
}

int OS_Windows::get_process_id() const {
	return int(GetCurrentProcessId());
}

bool OS_Windows::is_process_running(const ProcessID &p_pid) const {
	MutexLock lock(process_map_mutex);
	if (!process_map || !process_map->has(p_pid)) {
		return false;
	}
	ProcessInfo &info = (*process_map)[p_pid];
	if (!info.is_running) {
		return false;
	}
	DWORD code = 0;
	if (!GetExitCodeProcess(info.pi.hProcess, &code)) {
		return false;
	}
	if (code == STILL_ACTIVE) {
		return true;
	}
	info.exit_code = code;
	info.is_running = false;
	return false;
}

int OS_Windows::get_process_exit_code(const ProcessID &p_pid) const {
	MutexLock lock(process_map_mutex);
	if (!process_map || !process_map->has(p_pid)) {
		return -1;
	}
	ProcessInfo &info = (*process_map)[p_pid];
	if (!info.is_running) {
		return int(info.exit_code);
	}
	DWORD code = 0;
	if (!GetExitCodeProcess(info.pi.hProcess, &code) || code == STILL_ACTIVE) {
		return -1;
	}
	info.exit_code = code;
	info.is_running = false;
	return int(code);
}

Error OS_Windows::shell_open(const String &p_uri) {
	// Scripts may pass outside text here: only addresses and existing documents
	// go to the shell, never programs or other protocol handlers by name.
	ERR_FAIL_COND_V_MSG(!os_windows_process_local::is_openable(p_uri), ERR_INVALID_PARAMETER,
						"Refusing to open \"" + p_uri + "\": not a web or mail address or an existing path.");
	Char16String uri = p_uri.utf16();
	INT_PTR result = reinterpret_cast<INT_PTR>(
			ShellExecuteW(nullptr, nullptr, WindowsUtils::wide(uri), nullptr, nullptr, SW_SHOWNORMAL));
	return os_windows_process_local::shell_result_to_error(result);
}

Error OS_Windows::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	bool is_dir = DirAccess::dir_exists_absolute(p_path);
	if (!(p_path.length() >= 2 && p_path.begins_with("\"") && p_path.ends_with("\""))) {
		p_path = p_path.quote();
	}
	p_path = WindowsUtils::fix_path(p_path);
	Char16String explorer(u"explorer.exe");
	Char16String parameters = (is_dir && p_open_folder ? p_path : "/select," + p_path).utf16();
	INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, WindowsUtils::wide(explorer),
															 WindowsUtils::wide(parameters), nullptr, SW_SHOWNORMAL));
	return os_windows_process_local::shell_result_to_error(result);
}
