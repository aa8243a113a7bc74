// Operations on files by path: attributes, deletion, moving and replacing,
// links, and the information queries by handle. The hidden attribute lives in
// the extended attribute "user.winhost.attrib"; read-only is the absence of
// write permission.

#include "platform/windows/host/winhost.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace winhost_file_ops_local {

constexpr const char *HIDDEN_ATTRIBUTE = "user.winhost.attrib";

bool host_path(LPCWSTR p_path, std::string &r_path, std::string *r_stream = nullptr) {
	return winhost::to_host_path(p_path, r_path, r_stream);
}

DWORD attributes_of(const std::string &p_path) {
	struct stat link_st, st;
	if (lstat(p_path.c_str(), &link_st) != 0) {
		winhost::fail_errno(errno);
		return INVALID_FILE_ATTRIBUTES;
	}
	bool target_ok = stat(p_path.c_str(), &st) == 0;
	const struct stat &info = target_ok ? st : link_st;
	DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
	if (S_ISLNK(link_st.st_mode)) {
		attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
	}
	if (!S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR)) {
		attributes |= FILE_ATTRIBUTE_READONLY;
	}
	char flag = 0;
	if (getxattr(p_path.c_str(), HIDDEN_ATTRIBUTE, &flag, 1) == 1 && flag == '1') {
		attributes |= FILE_ATTRIBUTE_HIDDEN;
	}
	return attributes;
}

BOOL rename_checked(const std::string &p_from, const std::string &p_to, bool p_replace) {
	if (!winhost::share_allows_delete(p_from) || (p_replace && !winhost::share_allows_delete(p_to))) {
		return winhost::fail(ERROR_SHARING_VIOLATION);
	}
	unsigned flags = p_replace ? 0 : RENAME_NOREPLACE;
	if (renameat2(AT_FDCWD, p_from.c_str(), AT_FDCWD, p_to.c_str(), flags) != 0) {
		if (errno == EEXIST || (p_replace && errno == EISDIR)) {
			return winhost::fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
		}
		return winhost::fail_errno(errno);
	}
	return TRUE;
}

std::string final_path_of(winhost::HandleObject &p_object) {
	char buffer[PATH_MAX];
	if (!realpath(p_object.path.c_str(), buffer)) {
		return std::string();
	}
	return buffer;
}

} // namespace winhost_file_ops_local

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
	std::string path;
	if (winhost::injected_failure("GetFileAttributesW") || !winhost_file_ops_local::host_path(lpFileName, path)) {
		return INVALID_FILE_ATTRIBUTES;
	}
	return winhost_file_ops_local::attributes_of(path);
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
	std::string path;
	struct stat st;
	if (winhost::injected_failure("SetFileAttributesW") || !winhost_file_ops_local::host_path(lpFileName, path)) {
		return FALSE;
	}
	if (stat(path.c_str(), &st) != 0) {
		return winhost::fail_errno(errno);
	}
	if (!S_ISDIR(st.st_mode)) {
		mode_t mode =
				(dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
		if (chmod(path.c_str(), mode & 07777) != 0) {
			return winhost::fail_errno(errno);
		}
	}
	int result = (dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)
						 ? setxattr(path.c_str(), winhost_file_ops_local::HIDDEN_ATTRIBUTE, "1", 1, 0)
						 : removexattr(path.c_str(), winhost_file_ops_local::HIDDEN_ATTRIBUTE);
	if (result != 0 && errno != ENODATA) {
		return winhost::fail_errno(errno);
	}
	return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
	std::string path, stream;
	if (!winhost_file_ops_local::host_path(lpFileName, path, &stream)) {
		return FALSE;
	}
	if (!stream.empty() && stream != "$DATA" && stream != ":$DATA") {
		std::string name = "user.ads." + stream.substr(0, stream.find(':'));
		return removexattr(path.c_str(), name.c_str()) == 0 ? TRUE
															: winhost::fail_errno(errno == ENODATA ? ENOENT : errno);
	}
	struct stat st;
	if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
		return winhost::fail(ERROR_ACCESS_DENIED);
	}
	if (!winhost::share_allows_delete(path)) {
		return winhost::fail(ERROR_SHARING_VIOLATION);
	}
	return unlink(path.c_str()) == 0 ? TRUE : winhost::fail_errno(errno);
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
	return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
	std::string from, to;
	if (winhost::injected_failure("MoveFileExW") || !winhost_file_ops_local::host_path(lpExistingFileName, from) ||
		!winhost_file_ops_local::host_path(lpNewFileName, to)) {
		return FALSE;
	}
	return winhost_file_ops_local::rename_checked(from, to, dwFlags & MOVEFILE_REPLACE_EXISTING);
}

BOOL ReplaceFileW(LPCWSTR lpReplacedFileName, LPCWSTR lpReplacementFileName, LPCWSTR, DWORD, LPVOID, LPVOID) {
	std::string replaced, replacement;
	struct stat st;
	if (winhost::injected_failure("ReplaceFileW") || !winhost_file_ops_local::host_path(lpReplacedFileName, replaced) ||
		!winhost_file_ops_local::host_path(lpReplacementFileName, replacement)) {
		return FALSE;
	}
	if (stat(replaced.c_str(), &st) != 0) {
		return winhost::fail(ERROR_FILE_NOT_FOUND);
	}
	return winhost_file_ops_local::rename_checked(replacement, replaced, true);
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
	std::string from, to;
	if (!winhost_file_ops_local::host_path(lpExistingFileName, from) ||
		!winhost_file_ops_local::host_path(lpNewFileName, to)) {
		return FALSE;
	}
	int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
	if (in < 0) {
		return winhost::fail_errno(errno);
	}
	int out = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (bFailIfExists ? O_EXCL : O_TRUNC), 0755);
	if (out < 0) {
		int error = errno;
		close(in);
		return winhost::fail_errno(error);
	}
	char buffer[65536];
	ssize_t got;
	BOOL ok = TRUE;
	while ((got = read(in, buffer, sizeof(buffer))) > 0) {
		if (write(out, buffer, size_t(got)) != got) {
			ok = winhost::fail_errno(errno);
			break;
		}
	}
	close(in);
	close(out);
	return ok;
}

BOOLEAN CreateSymbolicLinkW(LPCWSTR lpSymlinkFileName, LPCWSTR lpTargetFileName, DWORD) {
	std::string link, target;
	if (!winhost_file_ops_local::host_path(lpSymlinkFileName, link) ||
		!winhost_file_ops_local::host_path(lpTargetFileName, target)) {
		return FALSE;
	}
	return symlink(target.c_str(), link.c_str()) == 0 ? TRUE : winhost::fail_errno(errno);
}

BOOL GetFileInformationByHandleEx(HANDLE hFile, FILE_INFO_BY_HANDLE_CLASS FileInformationClass,
								  LPVOID lpFileInformation, DWORD dwBufferSize) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	struct stat st;
	if (!object) {
		return FALSE;
	}
	if (stat(object->path.c_str(), &st) != 0) {
		return winhost::fail_errno(errno);
	}
	if (FileInformationClass == FileIdInfo) {
		if (dwBufferSize < sizeof(FILE_ID_INFO)) {
			return winhost::fail(ERROR_INSUFFICIENT_BUFFER);
		}
		FILE_ID_INFO info = {};
		info.VolumeSerialNumber = st.st_dev;
		uint64_t inode = st.st_ino;
		memcpy(info.FileId.Identifier, &inode, sizeof(inode));
		memcpy(lpFileInformation, &info, sizeof(info));
		return TRUE;
	}
	if (FileInformationClass != FileStreamInfo) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	std::vector<std::string> names = {"::$DATA"};
	char list[65536];
	ssize_t length = listxattr(object->path.c_str(), list, sizeof(list));
	for (ssize_t i = 0; i < length; i += ssize_t(strlen(list + i)) + 1) {
		if (strncmp(list + i, "user.ads.", 9) == 0) {
			names.push_back(std::string(":") + (list + i + 9) + ":$DATA");
		}
	}
	char *out = static_cast<char *>(lpFileInformation);
	size_t offset = 0;
	FILE_STREAM_INFO *previous = nullptr;
	for (const std::string &name : names) {
		std::u16string wide = winhost::widen(name);
		size_t record = (offsetof(FILE_STREAM_INFO, StreamName) + wide.size() * 2 + 7) & ~size_t(7);
		if (offset + record > dwBufferSize) {
			return winhost::fail(ERROR_MORE_DATA);
		}
		FILE_STREAM_INFO *info = reinterpret_cast<FILE_STREAM_INFO *>(out + offset);
		info->NextEntryOffset = 0;
		info->StreamNameLength = DWORD(wide.size() * 2);
		info->StreamSize.QuadPart = name == "::$DATA" ? st.st_size : 0;
		info->StreamAllocationSize.QuadPart = info->StreamSize.QuadPart;
		memcpy(info->StreamName, wide.data(), wide.size() * 2);
		if (previous) {
			previous->NextEntryOffset = DWORD(reinterpret_cast<char *>(info) - reinterpret_cast<char *>(previous));
		}
		previous = info;
		offset += record;
	}
	return TRUE;
}

DWORD GetFinalPathNameByHandleW(HANDLE hFile, LPWSTR lpszFilePath, DWORD cchFilePath, DWORD) {
	winhost::HandleObject *object = winhost::get_handle(hFile);
	if (!object) {
		return 0;
	}
	std::string resolved = winhost_file_ops_local::final_path_of(*object);
	if (resolved.empty()) {
		winhost::fail_errno(errno);
		return 0;
	}
	return winhost::copy_out(u"\\\\?\\" + winhost::to_windows_path(resolved), lpszFilePath, cchFilePath);
}
