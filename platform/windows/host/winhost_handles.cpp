// The handle table, the per-thread last error, error texts and the
// fault-injection and call-recording controls.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <unistd.h>

namespace winhost_handles_local {

constexpr uintptr_t HANDLE_BASE = 0x1000;
constexpr uintptr_t HANDLE_STEP = 4;

struct Table {
	std::mutex mutex;
	std::vector<std::unique_ptr<winhost::HandleObject>> slots;
	std::map<std::string, DWORD> injected;
	std::vector<std::string> calls;

	Table() {
		for (int fd = 0; fd < 3; fd++) {
			auto object = std::make_unique<winhost::HandleObject>();
			object->kind = winhost::Kind::STD;
			object->fd = fd;
			slots.push_back(std::move(object));
		}
	}
};

Table &table() {
	static Table instance;
	return instance;
}

thread_local DWORD last_error = 0;

size_t slot_of(HANDLE p_handle) {
	uintptr_t value = reinterpret_cast<uintptr_t>(p_handle);
	if (value < HANDLE_BASE || (value - HANDLE_BASE) % HANDLE_STEP != 0) {
		return SIZE_MAX;
	}
	return (value - HANDLE_BASE) / HANDLE_STEP;
}

struct ErrorText {
	DWORD code;
	const char *text;
};

const ErrorText ERROR_TEXTS[] = {
		{ERROR_SUCCESS, "The operation completed successfully."},
		{ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
		{ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
		{ERROR_ACCESS_DENIED, "Access is denied."},
		{ERROR_INVALID_HANDLE, "The handle is invalid."},
		{ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
		{ERROR_FILE_EXISTS, "The file exists."},
		{ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
		{ERROR_BROKEN_PIPE, "The pipe has been ended."},
		{ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
		{ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
		{ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
		{ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
		{ERROR_NO_DATA, "The pipe is being closed."},
};

} // namespace winhost_handles_local

namespace winhost {

HANDLE add_handle(std::unique_ptr<HandleObject> p_object) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	size_t slot = 3;
	while (slot < t.slots.size() && t.slots[slot]) {
		slot++;
	}
	if (slot == t.slots.size()) {
		t.slots.push_back(nullptr);
	}
	t.slots[slot] = std::move(p_object);
	return reinterpret_cast<HANDLE>(winhost_handles_local::HANDLE_BASE + slot * winhost_handles_local::HANDLE_STEP);
}

HandleObject *get_handle(HANDLE p_handle) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	size_t slot = winhost_handles_local::slot_of(p_handle);
	if (slot >= t.slots.size() || !t.slots[slot]) {
		winhost_handles_local::last_error = ERROR_INVALID_HANDLE;
		return nullptr;
	}
	return t.slots[slot].get();
}

std::unique_ptr<HandleObject> take_handle(HANDLE p_handle) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	size_t slot = winhost_handles_local::slot_of(p_handle);
	if (slot < 3 || slot >= t.slots.size() || !t.slots[slot]) {
		winhost_handles_local::last_error = ERROR_INVALID_HANDLE;
		return nullptr;
	}
	return std::move(t.slots[slot]);
}

DWORD win_error_from_errno(int p_errno) {
	switch (p_errno) {
		case 0:
			return ERROR_SUCCESS;
		case ENOENT:
			return ERROR_FILE_NOT_FOUND;
		case ENOTDIR:
			return ERROR_PATH_NOT_FOUND;
		case EACCES:
		case EPERM:
		case EISDIR:
		case EROFS:
			return ERROR_ACCESS_DENIED;
		case EBADF:
			return ERROR_INVALID_HANDLE;
		case ENOMEM:
			return ERROR_NOT_ENOUGH_MEMORY;
		case EMFILE:
		case ENFILE:
			return ERROR_TOO_MANY_OPEN_FILES;
		case EXDEV:
			return ERROR_NOT_SAME_DEVICE;
		case EBUSY:
		case ETXTBSY:
			return ERROR_SHARING_VIOLATION;
		case EEXIST:
			return ERROR_FILE_EXISTS;
		case ENOSPC:
			return ERROR_DISK_FULL;
		case ENOTEMPTY:
			return ERROR_DIR_NOT_EMPTY;
		case EPIPE:
			return ERROR_BROKEN_PIPE;
		case EAGAIN:
			return ERROR_NO_DATA;
		case ENAMETOOLONG:
			return ERROR_INVALID_NAME;
		case ENOTSUP:
			return ERROR_NOT_SUPPORTED;
		case ENOEXEC:
			return ERROR_BAD_EXE_FORMAT;
		default:
			return ERROR_INVALID_PARAMETER;
	}
}

BOOL fail_errno(int p_errno) {
	winhost_handles_local::last_error = win_error_from_errno(p_errno);
	return FALSE;
}

BOOL fail(DWORD p_error) {
	winhost_handles_local::last_error = p_error;
	return FALSE;
}

void fail_next(const char *p_function, DWORD p_error) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	t.injected[p_function] = p_error;
}

bool injected_failure(const char *p_function) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	auto found = t.injected.find(p_function);
	if (found == t.injected.end()) {
		return false;
	}
	winhost_handles_local::last_error = found->second;
	t.injected.erase(found);
	return true;
}

std::vector<std::string> calls() {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	return t.calls;
}

void record_call(const std::string &p_call) {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	t.calls.push_back(p_call);
}

void clear_calls() {
	winhost_handles_local::Table &t = winhost_handles_local::table();
	std::lock_guard lock(t.mutex);
	t.calls.clear();
}

} // namespace winhost

DWORD GetLastError() {
	return winhost_handles_local::last_error;
}

void SetLastError(DWORD dwErrCode) {
	winhost_handles_local::last_error = dwErrCode;
}

BOOL SetHandleInformation(HANDLE hObject, DWORD dwMask, DWORD dwFlags) {
	winhost::HandleObject *object = winhost::get_handle(hObject);
	if (!object) {
		return FALSE;
	}
	if (dwMask & HANDLE_FLAG_INHERIT) {
		object->inherit = (dwFlags & HANDLE_FLAG_INHERIT) != 0;
	}
	return TRUE;
}

DWORD FormatMessageW(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPWSTR lpBuffer, DWORD nSize, void *) {
	const char *text = nullptr;
	for (const winhost_handles_local::ErrorText &entry : winhost_handles_local::ERROR_TEXTS) {
		if (entry.code == dwMessageId) {
			text = entry.text;
		}
	}
	if (!text) {
		winhost_handles_local::last_error = 317; // ERROR_MR_MID_NOT_FOUND
		return 0;
	}
	std::u16string message = winhost::widen(std::string(text) + "\r\n");
	if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
		WCHAR *block = new WCHAR[message.size() + 1];
		message.copy(block, message.size());
		block[message.size()] = 0;
		*reinterpret_cast<WCHAR **>(lpBuffer) = block;
		return DWORD(message.size());
	}
	if (message.size() + 1 > nSize) {
		winhost_handles_local::last_error = ERROR_INSUFFICIENT_BUFFER;
		return 0;
	}
	return winhost::copy_out(message, lpBuffer, nSize);
}

HANDLE LocalFree(HANDLE hMem) {
	delete[] static_cast<WCHAR *>(hMem);
	return nullptr;
}
