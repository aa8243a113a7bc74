// The run-time library's stream helpers. Streams opened with _wfsopen take part
// in the sharing table for as long as they are open: they are cookie streams
// over a descriptor whose close function releases the table entry.

#include "platform/windows/host/winhost.h"

#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winhost_crt_local {

struct Cookie {
	int fd;
	uint64_t share_id;
	FILE *stream;
};

std::mutex streams_mutex;
std::map<FILE *, int> stream_fds;

ssize_t cookie_read(void *p_cookie, char *p_buffer, size_t p_size) {
	return read(static_cast<Cookie *>(p_cookie)->fd, p_buffer, p_size);
}

ssize_t cookie_write(void *p_cookie, const char *p_buffer, size_t p_size) {
	ssize_t put = write(static_cast<Cookie *>(p_cookie)->fd, p_buffer, p_size);
	return put < 0 ? 0 : put;
}

int cookie_seek(void *p_cookie, off64_t *p_offset, int p_whence) {
	off_t result = lseek(static_cast<Cookie *>(p_cookie)->fd, *p_offset, p_whence);
	if (result < 0) {
		return -1;
	}
	*p_offset = result;
	return 0;
}

int cookie_close(void *p_cookie) {
	Cookie *cookie = static_cast<Cookie *>(p_cookie);
	{
		std::lock_guard lock(streams_mutex);
		stream_fds.erase(cookie->stream);
	}
	winhost::share_release(cookie->share_id);
	int result = close(cookie->fd);
	delete cookie;
	return result;
}

int share_flags(int p_shflag) {
	switch (p_shflag) {
		case _SH_DENYRW:
			return 0;
		case _SH_DENYWR:
			return FILE_SHARE_READ;
		case _SH_DENYRD:
			return FILE_SHARE_WRITE;
		default:
			return FILE_SHARE_READ | FILE_SHARE_WRITE;
	}
}

} // namespace winhost_crt_local

using namespace winhost_crt_local;

FILE *_wfsopen(const WCHAR *p_filename, const WCHAR *p_mode, int p_shflag) {
	std::string path;
	std::string mode = winhost::narrow(p_mode);
	if (!winhost::to_host_path(p_filename, path)) {
		errno = ENOENT;
		return nullptr;
	}
	bool plus = mode.find('+') != std::string::npos;
	int flags = O_CLOEXEC | (plus ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY));
	if (mode[0] == 'w') {
		flags |= O_CREAT;
	}
	DWORD access = (mode[0] == 'r' || plus ? GENERIC_READ : 0) | (mode[0] == 'w' || plus ? GENERIC_WRITE : 0);
	int fd = open(path.c_str(), flags, 0666);
	if (fd < 0) {
		return nullptr;
	}
	struct stat st;
	fstat(fd, &st);
	uint64_t share = winhost::share_acquire(st.st_dev, st.st_ino, access, share_flags(p_shflag));
	if (!share) {
		close(fd);
		errno = EACCES;
		return nullptr;
	}
	// Truncation waits until the sharing check has passed, as on Windows.
	if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
		int error = errno;
		winhost::share_release(share);
		close(fd);
		errno = error;
		return nullptr;
	}
	Cookie *cookie = new Cookie{fd, share, nullptr};
	cookie_io_functions_t functions = {cookie_read, cookie_write, cookie_seek, cookie_close};
	FILE *stream = fopencookie(cookie, mode.c_str(), functions);
	if (!stream) {
		cookie_close(cookie);
		return nullptr;
	}
	std::lock_guard lock(streams_mutex);
	cookie->stream = stream;
	stream_fds[stream] = fd;
	return stream;
}

int _fseeki64(FILE *p_stream, int64_t p_offset, int p_origin) {
	return fseeko(p_stream, p_offset, p_origin);
}

int64_t _ftelli64(FILE *p_stream) {
	return ftello(p_stream);
}

int _fileno(FILE *p_stream) {
	std::lock_guard lock(streams_mutex);
	auto found = stream_fds.find(p_stream);
	return found != stream_fds.end() ? found->second : fileno(p_stream);
}

int _chsize_s(int p_fd, int64_t p_size) {
	if (p_size < 0) {
		return EINVAL;
	}
	return ftruncate(p_fd, p_size) == 0 ? 0 : errno;
}

int _setmaxstdio(int p_new_max) {
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
		return -1;
	}
	rlim_t wanted = rlim_t(p_new_max);
	limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || wanted <= limit.rlim_max ? wanted : limit.rlim_max;
	return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? int(limit.rlim_cur) : -1;
}

int _getmaxstdio() {
	struct rlimit limit;
	return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? int(limit.rlim_cur) : -1;
}
