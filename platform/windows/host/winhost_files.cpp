// Files: opening with Windows dispositions and sharing, reading, writing,
// closing, and the queries by handle. Alternate data streams ("file:name")
// are extended attributes "user.ads.<name>" of the file; a stream is read
// whole at open and written back at close.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace winhost_files_local {

constexpr const char *ADS_PREFIX = "user.ads.";

int open_flags(DWORD p_access, DWORD p_disposition) {
	int flags = O_CLOEXEC;
	bool reads = p_access & GENERIC_READ;
	bool writes = p_access & GENERIC_WRITE;
	flags |= writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
	switch (p_disposition) {
		case CREATE_NEW:
			flags |= O_CREAT | O_EXCL;
			break;
		case CREATE_ALWAYS:
			flags |= O_CREAT | O_TRUNC;
			break;
		case OPEN_ALWAYS:
			flags |= O_CREAT;
			break;
		default:
			break;
	}
	return flags;
}

HANDLE open_stream(const std::string &p_path, const std::string &p_stream, DWORD p_access, DWORD p_disposition) {
	if (p_stream == "$DATA" || p_stream == ":$DATA") {
		return nullptr; // The main stream: the caller opens the file itself.
	}
	std::string name = p_stream;
	size_t type = name.find(':');
	if (type != std::string::npos) {
		name.erase(type);
	}
	struct stat st;
	if (stat(p_path.c_str(), &st) != 0) {
		winhost::fail_errno(errno);
		return INVALID_HANDLE_VALUE;
	}
	auto object = std::make_unique<winhost::HandleObject>();
	object->kind = winhost::Kind::STREAM;
	object->path = p_path;
	object->stream_name = ADS_PREFIX + name;
	ssize_t size = getxattr(p_path.c_str(), object->stream_name.c_str(), nullptr, 0);
	if (size < 0 && errno != ENODATA) {
		winhost::fail_errno(errno);
		return INVALID_HANDLE_VALUE;
	}
	bool exists = size >= 0;
	if ((p_disposition == OPEN_EXISTING && !exists) || (p_disposition == CREATE_NEW && exists)) {
		winhost::fail(exists ? ERROR_FILE_EXISTS : ERROR_FILE_NOT_FOUND);
		return INVALID_HANDLE_VALUE;
	}
	if (exists && p_disposition != CREATE_ALWAYS) {
		object->stream_data.resize(size_t(size));
		ssize_t got = getxattr(p_path.c_str(), object->stream_name.c_str(), object->stream_data.data(), size_t(size));
		object->stream_data.resize(got < 0 ? 0 : size_t(got));
	}
	object->stream_dirty = (p_access & GENERIC_WRITE) && (!exists || p_disposition == CREATE_ALWAYS);
	return winhost::add_handle(std::move(object));
}

BOOL flush_stream(winhost::HandleObject &p_object) {
	if (!p_object.stream_dirty) {
		return TRUE;
	}
	if (setxattr(p_object.path.c_str(), p_object.stream_name.c_str(), p_object.stream_data.data(),
				 p_object.stream_data.size(), 0) != 0) {
		return winhost::fail_errno(errno);
	}
	return TRUE;
}

} // namespace winhost_files_local

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
				   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
	std::string path, stream;
	std::string name = lpFileName ? winhost::narrow(lpFileName) : std::string();
	if (name.rfind("\\\\.\\pipe\\", 0) == 0) {
		return winhost::open_pipe_client(name.substr(9));
	}
	if (winhost::injected_failure("CreateFileW") || !winhost::to_host_path(lpFileName, path, &stream)) {
		return INVALID_HANDLE_VALUE;
	}
	if (!stream.empty()) {
		HANDLE handle = winhost_files_local::open_stream(path, stream, dwDesiredAccess, dwCreationDisposition);
		if (handle) {
			return handle;
		}
	}
	struct stat st;
	bool is_dir = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
	if (is_dir && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
		winhost::fail(ERROR_ACCESS_DENIED);
		return INVALID_HANDLE_VALUE;
	}
	int flags = is_dir ? (O_RDONLY | O_CLOEXEC | O_DIRECTORY)
					   : winhost_files_local::open_flags(dwDesiredAccess, dwCreationDisposition);
	int fd = open(path.c_str(), flags, 0666);
	if (fd < 0) {
		winhost::fail_errno(errno);
		return INVALID_HANDLE_VALUE;
	}
	fstat(fd, &st);
	uint64_t share = 0;
	if (!is_dir && (dwDesiredAccess & (GENERIC_READ | GENERIC_WRITE))) {
		share = winhost::share_acquire(fd, false, dwDesiredAccess, dwShareMode);
		if (!share) {
			close(fd);
			return INVALID_HANDLE_VALUE;
		}
	}
	auto object = std::make_unique<winhost::HandleObject>();
	object->fd = fd;
	object->path = path;
	object->share_id = share;
	return winhost::add_handle(std::move(object));
}

BOOL CloseHandle(HANDLE hObject) {
	if (hObject == GetCurrentProcess() || hObject == GetCurrentThread()) {
		return TRUE;
	}
	std::unique_ptr<winhost::HandleObject> object = winhost::take_handle(hObject);
	if (!object) {
		return FALSE;
	}
	BOOL ok = TRUE;
	if (object->kind == winhost::Kind::STREAM) {
		ok = winhost_files_local::flush_stream(*object);
	}
	if (object->share_id) {
		winhost::share_release(object->share_id);
	}
	if (object->listen_fd >= 0) {
		close(object->listen_fd);
		unlink(object->pipe_path.c_str());
	}
	if (object->fd >= 0 && close(object->fd) != 0) {
		ok = winhost::fail_errno(errno);
	}
	return ok;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, void *) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	if (lpNumberOfBytesRead) {
		*lpNumberOfBytesRead = 0;
	}
	if (!object) {
		return FALSE;
	}
	if (object->kind == winhost::Kind::STREAM) {
		size_t count = std::min<size_t>(nNumberOfBytesToRead, object->stream_data.size() - object->stream_pos);
		memcpy(lpBuffer, object->stream_data.data() + object->stream_pos, count);
		object->stream_pos += count;
		*lpNumberOfBytesRead = DWORD(count);
		return TRUE;
	}
	if (object->kind == winhost::Kind::PIPE_SERVER && !winhost::pipe_accept(*object)) {
		return winhost::fail(ERROR_NO_DATA);
	}
	ssize_t got;
	do {
		got = read(object->fd, lpBuffer, nNumberOfBytesToRead);
	} while (got < 0 && errno == EINTR);
	if (got < 0) {
		return winhost::fail_errno(errno);
	}
	if (got == 0 && object->is_pipe && nNumberOfBytesToRead > 0) {
		return winhost::fail(ERROR_BROKEN_PIPE);
	}
	if (lpNumberOfBytesRead) {
		*lpNumberOfBytesRead = DWORD(got);
	}
	return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten, void *) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	if (lpNumberOfBytesWritten) {
		*lpNumberOfBytesWritten = 0;
	}
	if (!object) {
		return FALSE;
	}
	if (object->kind == winhost::Kind::STREAM) {
		object->stream_data.replace(object->stream_pos, nNumberOfBytesToWrite, static_cast<const char *>(lpBuffer),
									nNumberOfBytesToWrite);
		object->stream_pos += nNumberOfBytesToWrite;
		object->stream_dirty = true;
		*lpNumberOfBytesWritten = nNumberOfBytesToWrite;
		return TRUE;
	}
	if (object->kind == winhost::Kind::PIPE_SERVER && !winhost::pipe_accept(*object)) {
		return winhost::fail(ERROR_NO_DATA);
	}
	const char *data = static_cast<const char *>(lpBuffer);
	DWORD done = 0;
	while (done < nNumberOfBytesToWrite) {
		ssize_t put = object->is_pipe ? send(object->fd, data + done, nNumberOfBytesToWrite - done, MSG_NOSIGNAL)
									  : write(object->fd, data + done, nNumberOfBytesToWrite - done);
		if (put < 0 && errno == ENOTSOCK) {
			put = write(object->fd, data + done, nNumberOfBytesToWrite - done);
		}
		if (put < 0 && errno == EINTR) {
			continue;
		}
		if (put < 0) {
			return winhost::fail_errno(errno);
		}
		done += DWORD(put);
	}
	if (lpNumberOfBytesWritten) {
		*lpNumberOfBytesWritten = done;
	}
	return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	struct stat st;
	if (!object || object->fd < 0 || fstat(object->fd, &st) != 0) {
		return FILE_TYPE_UNKNOWN;
	}
	if (object->kind == winhost::Kind::STD && object->fd > 0 && winhost::is_virtual_console()) {
		return FILE_TYPE_CHAR;
	}
	if (S_ISCHR(st.st_mode)) {
		return FILE_TYPE_CHAR;
	}
	if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
		return FILE_TYPE_PIPE;
	}
	return FILE_TYPE_DISK;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	struct statx stx;
	if (!object) {
		return FALSE;
	}
	if (statx(object->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) {
		return winhost::fail_errno(errno);
	}
	statx_timestamp created = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
	if (lpCreationTime) {
		*lpCreationTime = winhost::filetime_from_unix(created.tv_sec, created.tv_nsec);
	}
	if (lpLastAccessTime) {
		*lpLastAccessTime = winhost::filetime_from_unix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
	}
	if (lpLastWriteTime) {
		*lpLastWriteTime = winhost::filetime_from_unix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
	}
	return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	struct stat st;
	if (!object) {
		return FALSE;
	}
	if (fstat(object->fd, &st) != 0) {
		return winhost::fail_errno(errno);
	}
	lpFileSize->QuadPart = st.st_size;
	return TRUE;
}
