// Renaming, removal, links and volume questions of the Windows directory access.

#include "drivers/windows/dir_access_windows.h"

#include "core/os/os.h"
#include "platform/windows/windows_utils.h"

#include "platform/windows/windows_system.h"
#include <winternl.h>

#include <cstring>

namespace dir_access_windows_entries_local {

HANDLE open_for_identity(const String &p_path, DWORD p_access) {
	Char16String wide = p_path.utf16();
	return CreateFileW(WindowsUtils::wide(wide), p_access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
					   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

typedef NTSTATUS(WINAPI *NtQueryInformationFileFn)(HANDLE, PIO_STATUS_BLOCK, void *, ULONG, int);
constexpr int FILE_CASE_SENSITIVE_INFORMATION = 71;
constexpr ULONG FILE_CS_FLAG_CASE_SENSITIVE_DIR = 1;

} // namespace dir_access_windows_entries_local

Error DirAccessWindows::rename_case(const String &p_from, const String &p_to) {
	Char16String from = p_from.utf16();
	Char16String to = p_to.utf16();
	if (dir_exists(p_from)) {
		return MoveFileW(WindowsUtils::wide(from), WindowsUtils::wide(to)) ? OK : FAILED;
	}
	uint64_t counter = OS::get_singleton()->get_ticks_usec();
	String temporary;
	while (true) {
		temporary = p_from + String::num_uint64(counter) + ".tmp";
		Char16String wide = temporary.utf16();
		HANDLE handle = CreateFileW(WindowsUtils::wide(wide), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
									FILE_ATTRIBUTE_NORMAL, nullptr);
		if (handle != INVALID_HANDLE_VALUE) {
			CloseHandle(handle);
			break;
		}
		DWORD error = GetLastError();
		if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) {
			return FAILED;
		}
		counter++;
	}
	Char16String temporary_wide = temporary.utf16();
	if (!ReplaceFileW(WindowsUtils::wide(temporary_wide), WindowsUtils::wide(from), nullptr, 0, nullptr, nullptr)) {
		DeleteFileW(WindowsUtils::wide(temporary_wide));
		return FAILED;
	}
	return MoveFileW(WindowsUtils::wide(temporary_wide), WindowsUtils::wide(to)) ? OK : FAILED;
}

Error DirAccessWindows::rename(const String &p_path, const String &p_new_path) {
	String from = normalize_path(p_path);
	String to = normalize_path(p_new_path);
	if (from.to_lower() == to.to_lower()) {
		return rename_case(from, to);
	}
	// Replaced in one step, so a failed move leaves an existing target untouched.
	Char16String from_wide = from.utf16();
	Char16String to_wide = to.utf16();
	DWORD flags = file_exists(to) ? MOVEFILE_REPLACE_EXISTING : 0;
	return MoveFileExW(WindowsUtils::wide(from_wide), WindowsUtils::wide(to_wide), flags) ? OK : FAILED;
}

Error DirAccessWindows::remove(const String &p_path) {
	Char16String wide = normalize_path(p_path).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	if (attributes == INVALID_FILE_ATTRIBUTES) {
		return FAILED;
	}
	BOOL ok = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(WindowsUtils::wide(wide))
													  : DeleteFileW(WindowsUtils::wide(wide));
	return ok ? OK : FAILED;
}

bool DirAccessWindows::is_link(const String &p_file) {
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

String DirAccessWindows::read_link(const String &p_file) {
	String path = normalize_path(p_file);
	// Every answer is in the engine's form: "/" separators, no extended-length prefix.
	String fallback = WindowsUtils::strip_long_prefix(path);
	Char16String wide = path.utf16();
	HANDLE handle = CreateFileW(WindowsUtils::wide(wide), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
								FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	if (handle == INVALID_HANDLE_VALUE) {
		return fallback;
	}
	DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, 0);
	if (length == 0) {
		CloseHandle(handle);
		return fallback;
	}
	Char16String buffer;
	buffer.resize(int64_t(length) + 1);
	DWORD got = GetFinalPathNameByHandleW(handle, WindowsUtils::wide_w(buffer.ptrw()), length + 1, 0);
	CloseHandle(handle);
	if (got == 0 || got > length) {
		return fallback;
	}
	return WindowsUtils::strip_long_prefix(
			WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(buffer.get_data()), int(got)));
}

Error DirAccessWindows::create_link(const String &p_source, const String &p_target) {
	Char16String source = normalize_path(p_source).utf16();
	Char16String target = normalize_path(p_target).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(source));
	DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
	if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
		flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
	}
	return CreateSymbolicLinkW(WindowsUtils::wide(target), WindowsUtils::wide(source), flags) ? OK : FAILED;
}

String DirAccessWindows::get_filesystem_type() const {
	String path = current_dir.begins_with("\\\\?\\") ? current_dir.substr(4) : current_dir;
	if (path.begins_with("//") || path.begins_with("\\\\")) {
		return "Network Share";
	}
	int unit_end = path.find(":");
	ERR_FAIL_COND_V(unit_end == -1, String());
	Char16String root = (path.substr(0, unit_end + 1) + "\\").utf16();
	WCHAR volume_name[200];
	WCHAR filesystem_name[20];
	BOOL ok = GetVolumeInformationW(WindowsUtils::wide(root), volume_name, 200, nullptr, nullptr, nullptr,
									filesystem_name, 20);
	if (ok != TRUE) {
		ERR_FAIL_V("");
	}
	return WindowsUtils::from_wide(filesystem_name).to_upper();
}

bool DirAccessWindows::is_case_sensitive(const String &p_path) const {
	HANDLE handle = dir_access_windows_entries_local::open_for_identity(normalize_path(p_path), 0);
	if (handle == INVALID_HANDLE_VALUE) {
		return false;
	}
	HMODULE ntdll = LoadLibraryW(WindowsUtils::wide(Char16String(u"ntdll.dll")));
	dir_access_windows_entries_local::NtQueryInformationFileFn query =
			ntdll ? reinterpret_cast<dir_access_windows_entries_local::NtQueryInformationFileFn>(
							reinterpret_cast<void *>(GetProcAddress(ntdll, "NtQueryInformationFile")))
				  : nullptr;
	ULONG flags = 0;
	IO_STATUS_BLOCK status = {};
	bool sensitive = query &&
					 query(handle, &status, &flags, sizeof(flags),
						   dir_access_windows_entries_local::FILE_CASE_SENSITIVE_INFORMATION) >= 0 &&
					 (flags & dir_access_windows_entries_local::FILE_CS_FLAG_CASE_SENSITIVE_DIR);
	CloseHandle(handle);
	if (ntdll) {
		FreeLibrary(ntdll);
	}
	return sensitive;
}

bool DirAccessWindows::is_equivalent(const String &p_path_a, const String &p_path_b) const {
	HANDLE a = dir_access_windows_entries_local::open_for_identity(normalize_path(p_path_a), FILE_READ_ATTRIBUTES);
	HANDLE b = dir_access_windows_entries_local::open_for_identity(normalize_path(p_path_b), FILE_READ_ATTRIBUTES);
	FILE_ID_INFO info_a = {}, info_b = {};
	bool opened = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE;
	bool read = opened && GetFileInformationByHandleEx(a, FileIdInfo, &info_a, sizeof(info_a)) &&
				GetFileInformationByHandleEx(b, FileIdInfo, &info_b, sizeof(info_b));
	if (a != INVALID_HANDLE_VALUE) {
		CloseHandle(a);
	}
	if (b != INVALID_HANDLE_VALUE) {
		CloseHandle(b);
	}
	if (!opened) {
		return p_path_a == p_path_b;
	}
	return read && info_a.VolumeSerialNumber == info_b.VolumeSerialNumber &&
		   memcmp(&info_a.FileId, &info_b.FileId, sizeof(info_a.FileId)) == 0;
}
