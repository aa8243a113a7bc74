#include "drivers/windows/file_access_windows_pipe.h"

#include "platform/windows/windows_utils.h"

#include "platform/windows/windows_system.h"

#include <sddl.h>

namespace file_access_windows_pipe_local {

// Full access for the pipe's owner and nobody else.
constexpr const char16_t *OWNER_ONLY = u"D:P(A;;GA;;;OW)";

// Whether the process at the other end runs in this process's session.
bool is_same_session(DWORD p_peer) {
	DWORD ours = 0, theirs = 0;
	return ProcessIdToSessionId(GetCurrentProcessId(), &ours) && ProcessIdToSessionId(p_peer, &theirs) &&
		   ours == theirs;
}

HANDLE connect_existing(const Char16String &p_name) {
	HANDLE pipe = CreateFileW(WindowsUtils::wide(p_name), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
							  FILE_ATTRIBUTE_NORMAL, nullptr);
	if (pipe == INVALID_HANDLE_VALUE) {
		return nullptr;
	}
	ULONG server = 0;
	if (!GetNamedPipeServerProcessId(pipe, &server) || !is_same_session(server)) {
		CloseHandle(pipe);
		return nullptr;
	}
	return pipe;
}

HANDLE create_owned(const Char16String &p_name) {
	SECURITY_ATTRIBUTES sa = {};
	sa.nLength = sizeof(SECURITY_ATTRIBUTES);
	if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<LPCWSTR>(OWNER_ONLY), SDDL_REVISION_1,
															  &sa.lpSecurityDescriptor, nullptr)) {
		return nullptr;
	}
	HANDLE pipe = CreateNamedPipeW(WindowsUtils::wide(p_name), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
								   PIPE_NOWAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, &sa);
	LocalFree(sa.lpSecurityDescriptor);
	if (pipe == INVALID_HANDLE_VALUE) {
		return nullptr;
	}
	ConnectNamedPipe(pipe, nullptr);
	return pipe;
}

} // namespace file_access_windows_pipe_local

Ref<FileAccess> FileAccessWindowsPipe::create() {
	return memnew(FileAccessWindowsPipe);
}

String FileAccessWindowsPipe::pipe_name(const String &p_path) {
	return "\\\\.\\pipe\\LOCAL\\" + p_path.replace("pipe://", "").replace("/", "_");
}

void FileAccessWindowsPipe::_close() {
	if (fd[0] == nullptr) {
		return;
	}
	if (fd[1] != fd[0]) {
		CloseHandle(fd[1]);
	}
	CloseHandle(fd[0]);
	fd[0] = nullptr;
	fd[1] = nullptr;
}

Error FileAccessWindowsPipe::open_internal(const String &p_path, int) {
	_close();
	given_path = p_path;
	ERR_FAIL_COND_V_MSG(fd[0] != nullptr || fd[1] != nullptr, ERR_ALREADY_IN_USE, "Pipe is already in use.");
	opened_path = pipe_name(p_path);
	Char16String name = opened_path.utf16();
	HANDLE pipe = file_access_windows_pipe_local::connect_existing(name);
	if (!pipe) {
		pipe = file_access_windows_pipe_local::create_owned(name);
	}
	if (!pipe) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	fd[0] = pipe;
	fd[1] = pipe;
	last_error = OK;
	return OK;
}

Error FileAccessWindowsPipe::open_existing(void *p_rfd, void *p_wfd, bool p_blocking) {
	_close();
	given_path = String();
	ERR_FAIL_COND_V_MSG(fd[0] != nullptr || fd[1] != nullptr, ERR_ALREADY_IN_USE, "Pipe is already in use.");
	fd[0] = p_rfd;
	fd[1] = p_wfd;
	if (!p_blocking) {
		DWORD mode = PIPE_NOWAIT;
		SetNamedPipeHandleState(fd[0], &mode, nullptr, nullptr);
		SetNamedPipeHandleState(fd[1], &mode, nullptr, nullptr);
	}
	last_error = OK;
	return OK;
}

uint64_t FileAccessWindowsPipe::get_length() const {
	ERR_FAIL_COND_V_MSG(fd[0] == nullptr, -1, "Pipe must be opened before use.");
	DWORD buf_rem = 0;
	ERR_FAIL_COND_V(!PeekNamedPipe(fd[0], nullptr, 0, nullptr, &buf_rem, nullptr), 0);
	return buf_rem;
}

uint64_t FileAccessWindowsPipe::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(fd[0] == nullptr, -1, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	DWORD read = 0;
	if (!ReadFile(fd[0], p_dst, DWORD(p_length), &read, nullptr) || read != p_length) {
		last_error = ERR_FILE_CANT_READ;
	} else {
		last_error = OK;
	}
	return read;
}

bool FileAccessWindowsPipe::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V_MSG(fd[1] == nullptr, false, "Pipe must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	DWORD written = 0;
	if (!WriteFile(fd[1], p_src, DWORD(p_length), &written, nullptr) || written != p_length) {
		last_error = ERR_FILE_CANT_WRITE;
		return false;
	}
	last_error = OK;
	return true;
}

FileAccessWindowsPipe::~FileAccessWindowsPipe() {
	_close();
}
