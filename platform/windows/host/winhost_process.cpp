// Processes and anonymous pipes. A command line is split into arguments by the
// rules of the Windows C run-time start-up code, so quoting mistakes show up
// exactly as a Windows child would see them, then the program is started with
// posix_spawn. Only the standard handles named in the start-up record reach the
// child; every other descriptor is close-on-exec. Exit codes are kept per
// process identifier once reaped, so several handles can ask for them.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace winhost_process_local {

struct AttributeList {
	HANDLE *handles = nullptr;
	size_t handle_count = 0;
};

std::mutex exits_mutex;
std::map<pid_t, int> exit_codes;

// Reaps the child when it has ended; true with its exit code then.
bool reap(pid_t p_pid, bool p_block, int &r_code) {
	std::lock_guard lock(exits_mutex);
	auto known = exit_codes.find(p_pid);
	if (known != exit_codes.end()) {
		r_code = known->second;
		return true;
	}
	int status = 0;
	pid_t result;
	do {
		result = waitpid(p_pid, &status, p_block ? 0 : WNOHANG);
	} while (result < 0 && errno == EINTR);
	if (result != p_pid) {
		return false;
	}
	r_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	exit_codes[p_pid] = r_code;
	return true;
}

std::string resolve_program(const std::string &p_name) {
	std::u16string wide = winhost::widen(p_name);
	std::string path;
	if (p_name.find_first_of("/\\") == std::string::npos) {
		return p_name; // Searched along PATH by posix_spawnp.
	}
	if (!winhost::to_host_path(wide.c_str(), path)) {
		return std::string();
	}
	struct stat st;
	if (stat(path.c_str(), &st) != 0 && path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0) {
		path.resize(path.size() - 4);
	}
	return path;
}

} // namespace winhost_process_local

namespace winhost {

std::vector<std::string> split_command_line(const std::string &p_line) {
	std::vector<std::string> args;
	size_t i = 0;
	std::string first;
	// The program name ends at the next quote when quoted, else at white space.
	if (i < p_line.size() && p_line[i] == '"') {
		size_t end = p_line.find('"', 1);
		first = p_line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
		i = end == std::string::npos ? p_line.size() : end + 1;
	} else {
		while (i < p_line.size() && p_line[i] != ' ' && p_line[i] != '\t') {
			first += p_line[i++];
		}
	}
	args.push_back(first);
	while (true) {
		while (i < p_line.size() && (p_line[i] == ' ' || p_line[i] == '\t')) {
			i++;
		}
		if (i >= p_line.size()) {
			break;
		}
		std::string arg;
		bool quoted = false;
		while (i < p_line.size() && (quoted || (p_line[i] != ' ' && p_line[i] != '\t'))) {
			size_t slashes = 0;
			while (i < p_line.size() && p_line[i] == '\\') {
				slashes++;
				i++;
			}
			if (i < p_line.size() && p_line[i] == '"') {
				arg.append(slashes / 2, '\\');
				if (slashes % 2) {
					arg += '"';
				} else if (quoted && i + 1 < p_line.size() && p_line[i + 1] == '"') {
					arg += '"';
					i++;
				} else {
					quoted = !quoted;
				}
				i++;
			} else {
				arg.append(slashes, '\\');
				if (i < p_line.size() && (quoted || (p_line[i] != ' ' && p_line[i] != '\t'))) {
					arg += p_line[i++];
				}
			}
		}
		args.push_back(arg);
	}
	return args;
}

} // namespace winhost

BOOL CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe, LPSECURITY_ATTRIBUTES lpPipeAttributes, DWORD) {
	int fds[2];
	if (winhost::injected_failure("CreatePipe")) {
		return FALSE;
	}
	if (pipe2(fds, O_CLOEXEC) != 0) {
		return winhost::fail_errno(errno);
	}
	PHANDLE outs[2] = {hReadPipe, hWritePipe};
	for (int i = 0; i < 2; i++) {
		auto object = std::make_unique<winhost::HandleObject>();
		object->fd = fds[i];
		object->is_pipe = true;
		object->inherit = lpPipeAttributes && lpPipeAttributes->bInheritHandle;
		*outs[i] = winhost::add_handle(std::move(object));
	}
	return TRUE;
}

BOOL InitializeProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST lpAttributeList, DWORD, DWORD, SIZE_T *lpSize) {
	if (!lpAttributeList || *lpSize < sizeof(winhost_process_local::AttributeList)) {
		*lpSize = sizeof(winhost_process_local::AttributeList);
		return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
	}
	new (lpAttributeList) winhost_process_local::AttributeList();
	return TRUE;
}

BOOL UpdateProcThreadAttribute(LPPROC_THREAD_ATTRIBUTE_LIST lpAttributeList, DWORD, DWORD_PTR Attribute, LPVOID lpValue,
							   SIZE_T cbSize, LPVOID, SIZE_T *) {
	if (Attribute != PROC_THREAD_ATTRIBUTE_HANDLE_LIST) {
		return winhost::fail(ERROR_NOT_SUPPORTED);
	}
	winhost_process_local::AttributeList *list = static_cast<winhost_process_local::AttributeList *>(lpAttributeList);
	list->handles = static_cast<HANDLE *>(lpValue);
	list->handle_count = cbSize / sizeof(HANDLE);
	return TRUE;
}

void DeleteProcThreadAttributeList(LPPROC_THREAD_ATTRIBUTE_LIST lpAttributeList) {
	static_cast<winhost_process_local::AttributeList *>(lpAttributeList)->~AttributeList();
}

BOOL CreateProcessW(LPCWSTR, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL bInheritHandles,
					DWORD dwCreationFlags, LPVOID, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
					LPPROCESS_INFORMATION lpProcessInformation) {
	if (winhost::injected_failure("CreateProcessW")) {
		return FALSE;
	}
	std::vector<std::string> args = winhost::split_command_line(winhost::narrow(lpCommandLine));
	std::string program = winhost_process_local::resolve_program(args[0]);
	if (program.empty()) {
		return winhost::fail(ERROR_FILE_NOT_FOUND);
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES) {
		HANDLE handles[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput, lpStartupInfo->hStdError};
		for (int target = 0; target < 3; target++) {
			winhost::HandleObject *object = handles[target] ? winhost::get_handle(handles[target]) : nullptr;
			bool passed = object && object->fd >= 0 && bInheritHandles &&
						  (object->inherit || object->kind == winhost::Kind::STD);
			if (passed) {
				posix_spawn_file_actions_adddup2(&actions, object->fd, target);
			} else {
				posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
			}
		}
	}
	std::string cwd;
	if (lpCurrentDirectory) {
		if (!winhost::to_host_path(lpCurrentDirectory, cwd)) {
			posix_spawn_file_actions_destroy(&actions);
			return FALSE;
		}
		posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
	}
	std::vector<char *> argv;
	for (std::string &arg : args) {
		argv.push_back(arg.data());
	}
	argv.push_back(nullptr);
	pid_t pid = 0;
	int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (result != 0) {
		return winhost::fail(result == ENOENT ? ERROR_FILE_NOT_FOUND : winhost::win_error_from_errno(result));
	}
	char flags[64];
	snprintf(flags, sizeof(flags), "CreateProcessW flags 0x%X", dwCreationFlags);
	winhost::record_call(flags);
	auto process = std::make_unique<winhost::HandleObject>();
	process->kind = winhost::Kind::PROCESS;
	process->pid = pid;
	lpProcessInformation->hProcess = winhost::add_handle(std::move(process));
	auto thread = std::make_unique<winhost::HandleObject>();
	thread->kind = winhost::Kind::PROCESS;
	thread->pid = pid;
	lpProcessInformation->hThread = winhost::add_handle(std::move(thread));
	lpProcessInformation->dwProcessId = DWORD(pid);
	lpProcessInformation->dwThreadId = DWORD(pid);
	return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
	winhost::HandleObject *object = winhost::get_handle(hHandle);
	if (!object || object->kind != winhost::Kind::PROCESS) {
		return WAIT_FAILED;
	}
	pid_t pid = object->pid;
	int code;
	if (dwMilliseconds == INFINITE) {
		return winhost_process_local::reap(pid, true, code) ? WAIT_OBJECT_0 : WAIT_FAILED;
	}
	for (DWORD waited = 0;; waited++) {
		if (winhost_process_local::reap(pid, false, code)) {
			return WAIT_OBJECT_0;
		}
		if (waited >= dwMilliseconds) {
			return WAIT_TIMEOUT;
		}
		usleep(1000);
	}
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
	if (hProcess == GetCurrentProcess()) {
		*lpExitCode = STILL_ACTIVE;
		return TRUE;
	}
	winhost::HandleObject *object = winhost::get_handle(hProcess);
	if (!object || object->kind != winhost::Kind::PROCESS) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	int code;
	*lpExitCode = winhost_process_local::reap(object->pid, false, code) ? DWORD(code) : STILL_ACTIVE;
	return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
	winhost::HandleObject *object = winhost::get_handle(hProcess);
	if (!object || object->kind != winhost::Kind::PROCESS) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	int code;
	if (winhost_process_local::reap(object->pid, false, code)) {
		return winhost::fail(ERROR_ACCESS_DENIED); // Already ended, as Windows answers.
	}
	if (kill(object->pid, SIGKILL) != 0) {
		return winhost::fail_errno(errno);
	}
	winhost_process_local::reap(object->pid, true, code);
	std::lock_guard lock(winhost_process_local::exits_mutex);
	winhost_process_local::exit_codes[object->pid] = int(uExitCode);
	return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
	if (kill(pid_t(dwProcessId), 0) != 0 && errno == ESRCH) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return nullptr;
	}
	auto process = std::make_unique<winhost::HandleObject>();
	process->kind = winhost::Kind::PROCESS;
	process->pid = pid_t(dwProcessId);
	return winhost::add_handle(std::move(process));
}

HANDLE GetCurrentProcess() {
	return reinterpret_cast<HANDLE>(LONG_PTR(-1));
}

DWORD GetCurrentProcessId() {
	return DWORD(getpid());
}

HANDLE GetCurrentThread() {
	return reinterpret_cast<HANDLE>(LONG_PTR(-2));
}
