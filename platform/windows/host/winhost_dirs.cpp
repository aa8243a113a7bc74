// Directories: creation, removal, the current directory, listings and
// volume information. Listings include "." and ".." and are sorted without
// regard to case, as on NTFS, so their order is the same on every run.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace winhost_dirs_local {

bool fill_find_data(const std::string &p_dir, const std::string &p_name, WIN32_FIND_DATAW *r_data) {
	memset(r_data, 0, sizeof(*r_data));
	std::string full = p_dir + "/" + p_name;
	struct stat st;
	if (lstat(full.c_str(), &st) == 0) {
		std::u16string wide_full = winhost::widen(full);
		r_data->dwFileAttributes = GetFileAttributesW(wide_full.c_str());
		if (r_data->dwFileAttributes == INVALID_FILE_ATTRIBUTES) {
			r_data->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE;
		}
		r_data->ftLastWriteTime = winhost::filetime_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
		r_data->ftLastAccessTime = winhost::filetime_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
		r_data->ftCreationTime = r_data->ftLastWriteTime;
		r_data->nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
		r_data->nFileSizeLow = DWORD(st.st_size);
	}
	std::u16string wide = winhost::widen(p_name);
	wide.resize(std::min<size_t>(wide.size(), MAX_PATH - 1));
	wide.copy(r_data->cFileName, wide.size());
	return true;
}

} // namespace winhost_dirs_local

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
	std::string path;
	if (winhost::injected_failure("CreateDirectoryW") || !winhost::to_host_path(lpPathName, path)) {
		return FALSE;
	}
	if (mkdir(path.c_str(), 0777) != 0) {
		return winhost::fail(errno == EEXIST
									 ? ERROR_ALREADY_EXISTS
									 : (errno == ENOENT ? ERROR_PATH_NOT_FOUND : winhost::win_error_from_errno(errno)));
	}
	return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
	std::string path;
	if (!winhost::to_host_path(lpPathName, path)) {
		return FALSE;
	}
	if (rmdir(path.c_str()) != 0) {
		return winhost::fail(errno == ENOTDIR ? ERROR_DIRECTORY : winhost::win_error_from_errno(errno));
	}
	return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
	char buffer[PATH_MAX];
	if (!getcwd(buffer, sizeof(buffer))) {
		winhost::fail_errno(errno);
		return 0;
	}
	return winhost::copy_out(winhost::to_windows_path(buffer), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
	std::string path;
	if (!winhost::to_host_path(lpPathName, path)) {
		return FALSE;
	}
	return chdir(path.c_str()) == 0 ? TRUE : winhost::fail_errno(errno);
}

DWORD GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer) {
	std::u16string path = lpszShortPath ? std::u16string(lpszShortPath) : std::u16string();
	return winhost::copy_out(path, lpszLongPath, cchBuffer);
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
	const char *tmp = getenv("TMPDIR");
	return winhost::copy_out(winhost::to_windows_path(tmp && *tmp ? tmp : "/tmp") + u"\\", lpBuffer, nBufferLength);
}

HANDLE FindFirstFileExW(LPCWSTR lpFileName, FINDEX_INFO_LEVELS, LPVOID lpFindFileData, FINDEX_SEARCH_OPS, LPVOID,
						DWORD) {
	std::string pattern;
	if (!winhost::to_host_path(lpFileName, pattern)) {
		return INVALID_HANDLE_VALUE;
	}
	size_t slash = pattern.rfind('/');
	std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
	if (pattern.substr(slash + 1) != "*") {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return INVALID_HANDLE_VALUE;
	}
	DIR *listing = opendir(dir.c_str());
	if (!listing) {
		winhost::fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : winhost::win_error_from_errno(errno));
		return INVALID_HANDLE_VALUE;
	}
	auto object = std::make_unique<winhost::HandleObject>();
	object->kind = winhost::Kind::FIND;
	object->fd = -1;
	object->path = dir;
	while (dirent *entry = readdir(listing)) {
		object->find_names.push_back(entry->d_name);
	}
	closedir(listing);
	std::sort(object->find_names.begin(), object->find_names.end(),
			  [](const std::string &a, const std::string &b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
	winhost_dirs_local::fill_find_data(dir, object->find_names[0], static_cast<WIN32_FIND_DATAW *>(lpFindFileData));
	object->find_pos = 1;
	return winhost::add_handle(std::move(object));
}

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
	std::string path;
	if (!winhost::to_host_path(lpFileName, path)) {
		return INVALID_HANDLE_VALUE;
	}
	size_t slash = path.rfind('/');
	std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
	std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
	if (name == "*") {
		return FindFirstFileExW(lpFileName, FindExInfoStandard, lpFindFileData, FindExSearchNameMatch, nullptr, 0);
	}
	DIR *listing = opendir(dir.c_str());
	if (!listing) {
		winhost::fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : winhost::win_error_from_errno(errno));
		return INVALID_HANDLE_VALUE;
	}
	std::string found;
	while (dirent *entry = readdir(listing)) {
		if (entry->d_name == name) {
			found = name;
			break;
		}
		if (found.empty() && strcasecmp(entry->d_name, name.c_str()) == 0) {
			found = entry->d_name;
		}
	}
	closedir(listing);
	if (found.empty()) {
		winhost::fail(ERROR_FILE_NOT_FOUND);
		return INVALID_HANDLE_VALUE;
	}
	winhost_dirs_local::fill_find_data(dir, found, lpFindFileData);
	auto object = std::make_unique<winhost::HandleObject>();
	object->kind = winhost::Kind::FIND;
	object->path = dir;
	return winhost::add_handle(std::move(object));
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
	winhost::HandleObject *object = winhost::get_handle(hFindFile);
	if (!object || object->kind != winhost::Kind::FIND) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	if (object->find_pos >= object->find_names.size()) {
		return winhost::fail(ERROR_NO_MORE_FILES);
	}
	winhost_dirs_local::fill_find_data(object->path, object->find_names[object->find_pos++], lpFindFileData);
	return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
	return CloseHandle(hFindFile);
}

BOOL GetVolumeInformationW(LPCWSTR lpRootPathName, LPWSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
						   LPDWORD lpVolumeSerialNumber, LPDWORD, LPDWORD, LPWSTR lpFileSystemNameBuffer,
						   DWORD nFileSystemNameSize) {
	std::string root;
	struct statfs fs;
	if (winhost::injected_failure("GetVolumeInformationW") || !winhost::to_host_path(lpRootPathName, root)) {
		return FALSE;
	}
	if (statfs(root.c_str(), &fs) != 0) {
		return winhost::fail_errno(errno);
	}
	std::string label;
	for (const winhost::Drive &drive : winhost::get_drives()) {
		if (drive.root == root || drive.root + "/" == root) {
			label = drive.label;
		}
	}
	if (lpVolumeNameBuffer &&
		winhost::copy_out(winhost::widen(label), lpVolumeNameBuffer, nVolumeNameSize) > label.size()) {
		return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
	}
	if (lpVolumeSerialNumber) {
		*lpVolumeSerialNumber = DWORD(fs.f_fsid.__val[0]);
	}
	if (lpFileSystemNameBuffer) {
		std::string name = winhost::filesystem_name(fs.f_type);
		if (winhost::copy_out(winhost::widen(name), lpFileSystemNameBuffer, nFileSystemNameSize) > name.size()) {
			return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		}
	}
	return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
						 PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
	std::string path;
	struct statvfs vfs;
	if (!winhost::to_host_path(lpDirectoryName, path)) {
		return FALSE;
	}
	if (statvfs(path.c_str(), &vfs) != 0) {
		return winhost::fail_errno(errno);
	}
	if (lpFreeBytesAvailableToCaller) {
		lpFreeBytesAvailableToCaller->QuadPart = uint64_t(vfs.f_bavail) * vfs.f_frsize;
	}
	if (lpTotalNumberOfBytes) {
		lpTotalNumberOfBytes->QuadPart = uint64_t(vfs.f_blocks) * vfs.f_frsize;
	}
	if (lpTotalNumberOfFreeBytes) {
		lpTotalNumberOfFreeBytes->QuadPart = uint64_t(vfs.f_bfree) * vfs.f_frsize;
	}
	return TRUE;
}

DWORD GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
	return GetLongPathNameW(lpszLongPath, lpszShortPath, cchBuffer);
}
