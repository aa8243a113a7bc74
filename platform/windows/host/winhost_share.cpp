// The sharing table: which files are open in this process with which access
// and sharing, so that conflicting opens fail as they do on Windows.
//
// Entries of handles are released when the handle closes. Entries of run-time
// library streams are plain standard streams, whose closing the table does not
// see, so they name their descriptor and count only while that descriptor still
// refers to the same file; a descriptor number handed out again by a later open
// through this layer retires the old entry at once.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace winhost_share_local {

struct Opener {
	dev_t dev;
	ino_t ino;
	DWORD access;
	DWORD share;
	int stream_fd; // -1 for handles.
};

std::mutex mutex;
std::map<uint64_t, Opener> openers;
uint64_t next_id = 1;

bool conflicts(const Opener &p_a, DWORD p_access, DWORD p_share) {
	bool reads = p_access & GENERIC_READ;
	bool writes = p_access & GENERIC_WRITE;
	bool other_reads = p_a.access & GENERIC_READ;
	bool other_writes = p_a.access & GENERIC_WRITE;
	return (reads && !(p_a.share & FILE_SHARE_READ)) || (writes && !(p_a.share & FILE_SHARE_WRITE)) ||
		   (other_reads && !(p_share & FILE_SHARE_READ)) || (other_writes && !(p_share & FILE_SHARE_WRITE));
}

// Drops stream entries whose descriptor was closed or now refers to another
// file, and any stream entry on the descriptor number p_reused.
void retire_stale(int p_reused) {
	for (auto it = openers.begin(); it != openers.end();) {
		const Opener &opener = it->second;
		struct stat st;
		bool stale = opener.stream_fd >= 0 && (opener.stream_fd == p_reused || fstat(opener.stream_fd, &st) != 0 ||
											   st.st_dev != opener.dev || st.st_ino != opener.ino);
		it = stale ? openers.erase(it) : std::next(it);
	}
}

} // namespace winhost_share_local

namespace winhost {

uint64_t share_acquire(int p_fd, bool p_stream, DWORD p_access, DWORD p_share) {
	struct stat st;
	if (fstat(p_fd, &st) != 0) {
		fail_errno(errno);
		return 0;
	}
	dev_t p_dev = st.st_dev;
	ino_t p_ino = st.st_ino;
	std::lock_guard lock(winhost_share_local::mutex);
	winhost_share_local::retire_stale(p_fd);
	for (const auto &[id, opener] : winhost_share_local::openers) {
		if (opener.dev == p_dev && opener.ino == p_ino && winhost_share_local::conflicts(opener, p_access, p_share)) {
			fail(ERROR_SHARING_VIOLATION);
			return 0;
		}
	}
	uint64_t id = winhost_share_local::next_id++;
	winhost_share_local::openers[id] =
			winhost_share_local::Opener{p_dev, p_ino, p_access, p_share, p_stream ? p_fd : -1};
	return id;
}

void share_release(uint64_t p_id) {
	std::lock_guard lock(winhost_share_local::mutex);
	winhost_share_local::openers.erase(p_id);
}

bool share_allows_delete(const std::string &p_host_path) {
	struct stat st;
	if (lstat(p_host_path.c_str(), &st) != 0) {
		return true;
	}
	std::lock_guard lock(winhost_share_local::mutex);
	winhost_share_local::retire_stale(-1);
	for (const auto &[id, opener] : winhost_share_local::openers) {
		if (opener.dev == st.st_dev && opener.ino == st.st_ino && !(opener.share & FILE_SHARE_DELETE)) {
			return false;
		}
	}
	return true;
}

} // namespace winhost
