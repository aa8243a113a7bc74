// The sharing table: which files are open in this process with which access
// and sharing, so that conflicting opens fail as they do on Windows.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace winhost_share_local {

struct Opener {
	dev_t dev;
	ino_t ino;
	DWORD access;
	DWORD share;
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

} // namespace winhost_share_local

using namespace winhost_share_local;

namespace winhost {

uint64_t share_acquire(dev_t p_dev, ino_t p_ino, DWORD p_access, DWORD p_share) {
	std::lock_guard lock(mutex);
	for (const auto &[id, opener] : openers) {
		if (opener.dev == p_dev && opener.ino == p_ino && conflicts(opener, p_access, p_share)) {
			fail(ERROR_SHARING_VIOLATION);
			return 0;
		}
	}
	uint64_t id = next_id++;
	openers[id] = Opener{p_dev, p_ino, p_access, p_share};
	return id;
}

void share_release(uint64_t p_id) {
	std::lock_guard lock(mutex);
	openers.erase(p_id);
}

bool share_allows_delete(const std::string &p_host_path) {
	struct stat st;
	if (lstat(p_host_path.c_str(), &st) != 0) {
		return true;
	}
	std::lock_guard lock(mutex);
	for (const auto &[id, opener] : openers) {
		if (opener.dev == st.st_dev && opener.ino == st.st_ino && !(opener.share & FILE_SHARE_DELETE)) {
			return false;
		}
	}
	return true;
}

} // namespace winhost
