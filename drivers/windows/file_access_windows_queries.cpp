// The queries by path of the Windows file access: existence, times, size,
// attributes and the alternate data streams that carry extended attributes.

#include "drivers/windows/file_access_windows.h"

#include "platform/windows/windows_utils.h"

#include "platform/windows/windows_system.h"

#include <cstring>

namespace file_access_windows_queries_local {

constexpr uint64_t FILETIME_UNIX_EPOCH = 116444736000000000ull;
constexpr DWORD STREAM_INFO_SIZE = 65536;
constexpr DWORD CHUNK = 4096;

HANDLE open_for_times(const String &p_path) {
	Char16String wide = p_path.utf16();
	return CreateFileW(WindowsUtils::wide(wide), FILE_READ_ATTRIBUTES,
					   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
					   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

uint64_t ticks_of(const FILETIME &p_time) {
	return (uint64_t(p_time.dwHighDateTime) << 32) | p_time.dwLowDateTime;
}

// Seconds since 1970 of the wanted time, or of the creation time when the wanted one is zero.
uint64_t file_time(const String &p_path, bool p_access, bool &r_ok) {
	String path = p_path;
	if (path.ends_with("\\") && path != "\\") {
		path = path.substr(0, path.length() - 1);
	}
	r_ok = false;
	HANDLE handle = open_for_times(path);
	if (handle == INVALID_HANDLE_VALUE) {
		return 0;
	}
	FILETIME created = {}, wanted = {};
	BOOL ok = p_access ? GetFileTime(handle, &created, &wanted, nullptr)
					   : GetFileTime(handle, &created, nullptr, &wanted);
	CloseHandle(handle);
	if (!ok) {
		return 0;
	}
	r_ok = true;
	uint64_t ticks = ticks_of(wanted) ? ticks_of(wanted) : ticks_of(created);
	return ticks < FILETIME_UNIX_EPOCH ? 0 : (ticks - FILETIME_UNIX_EPOCH) / 10000000;
}

bool is_valid_stream_name(const String &p_name) {
	for (int i = 0; i < p_name.length(); i++) {
		char32_t c = p_name[i];
		if (c == ':' || c == '\\' || c == '/' || c == 0) {
			return false;
		}
	}
	return true;
}

} // namespace file_access_windows_queries_local

bool FileAccessWindows::file_exists(const String &p_name) {
	if (is_reserved_path(p_name)) {
		return false;
	}
	Char16String wide = normalize_path(p_name).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t FileAccessWindows::_get_modified_time(const String &p_file) {
	if (is_reserved_path(p_file)) {
		return 0;
	}
	bool ok;
	return file_access_windows_queries_local::file_time(normalize_path(p_file), false, ok);
}

uint64_t FileAccessWindows::_get_access_time(const String &p_file) {
	if (is_reserved_path(p_file)) {
		return 0;
	}
	bool ok;
	uint64_t time = file_access_windows_queries_local::file_time(normalize_path(p_file), true, ok);
	ERR_FAIL_COND_V_MSG(!ok, 0, "Failed to get access time for: " + p_file);
	return time;
}

int64_t FileAccessWindows::_get_size(const String &p_file) {
	if (is_reserved_path(p_file)) {
		return 0;
	}
	String path = normalize_path(p_file);
	Char16String wide = path.utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	HANDLE handle = file_access_windows_queries_local::open_for_times(path);
	LARGE_INTEGER size = {};
	bool ok = handle != INVALID_HANDLE_VALUE && attributes != INVALID_FILE_ATTRIBUTES &&
			  !(attributes & FILE_ATTRIBUTE_DIRECTORY) && GetFileSizeEx(handle, &size);
	if (handle != INVALID_HANDLE_VALUE) {
		CloseHandle(handle);
	}
	if (!ok) {
		ERR_FAIL_V_MSG(-1, "Failed to get size for: " + p_file);
	}
	return size.QuadPart;
}

bool FileAccessWindows::_get_hidden_attribute(const String &p_file) {
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attrib = GetFileAttributesW(WindowsUtils::wide(wide));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), false, "Failed to get attributes for: " + p_file);
	return attrib & FILE_ATTRIBUTE_HIDDEN;
}

Error FileAccessWindows::_set_hidden_attribute(const String &p_file, bool p_hidden) {
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attrib = GetFileAttributesW(WindowsUtils::wide(wide));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), FAILED, "Failed to get attributes for: " + p_file);
	attrib = p_hidden ? (attrib | FILE_ATTRIBUTE_HIDDEN) : (attrib & ~DWORD(FILE_ATTRIBUTE_HIDDEN));
	BOOL ok = SetFileAttributesW(WindowsUtils::wide(wide), attrib);
	ERR_FAIL_COND_V_MSG(!ok, FAILED, "Failed to set attributes for: " + p_file);
	return OK;
}

bool FileAccessWindows::_get_read_only_attribute(const String &p_file) {
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attrib = GetFileAttributesW(WindowsUtils::wide(wide));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), false, "Failed to get attributes for: " + p_file);
	return attrib & FILE_ATTRIBUTE_READONLY;
}

Error FileAccessWindows::_set_read_only_attribute(const String &p_file, bool p_ro) {
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attrib = GetFileAttributesW(WindowsUtils::wide(wide));
	ERR_FAIL_COND_V_MSG(attrib == ((DWORD)-1), FAILED, "Failed to get attributes for: " + p_file);
	attrib = p_ro ? (attrib | FILE_ATTRIBUTE_READONLY) : (attrib & ~DWORD(FILE_ATTRIBUTE_READONLY));
	BOOL ok = SetFileAttributesW(WindowsUtils::wide(wide), attrib);
	ERR_FAIL_COND_V_MSG(!ok, FAILED, "Failed to set attributes for: " + p_file);
	return OK;
}

Vector<uint8_t> FileAccessWindows::_get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), Vector<uint8_t>());
	ERR_FAIL_COND_V_MSG(!file_access_windows_queries_local::is_valid_stream_name(p_attribute_name), Vector<uint8_t>(),
						"Invalid extended attribute name: " + p_attribute_name);
	Char16String wide = (normalize_path(p_file) + ":" + p_attribute_name).utf16();
	HANDLE handle = CreateFileW(WindowsUtils::wide(wide), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
								FILE_ATTRIBUTE_NORMAL, nullptr);
	if (handle == INVALID_HANDLE_VALUE) {
		return Vector<uint8_t>();
	}
	Vector<uint8_t> data;
	int64_t filled = 0;
	while (true) {
		data.resize(filled + file_access_windows_queries_local::CHUNK);
		DWORD got = 0;
		if (!ReadFile(handle, data.ptrw() + filled, file_access_windows_queries_local::CHUNK, &got, nullptr) ||
			got == 0) {
			break;
		}
		filled += got;
	}
	data.resize(filled);
	CloseHandle(handle);
	return data;
}

Error FileAccessWindows::_set_extended_attribute(const String &p_file, const String &p_attribute_name,
												 const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	ERR_FAIL_COND_V_MSG(!file_access_windows_queries_local::is_valid_stream_name(p_attribute_name), FAILED,
						"Invalid extended attribute name: " + p_attribute_name);
	Char16String wide = (normalize_path(p_file) + ":" + p_attribute_name).utf16();
	HANDLE handle = CreateFileW(WindowsUtils::wide(wide), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
								FILE_ATTRIBUTE_NORMAL, nullptr);
	if (handle == INVALID_HANDLE_VALUE) {
		return FAILED;
	}
	DWORD written = 0;
	BOOL ok = TRUE;
	if (!p_data.is_empty()) {
		ok = WriteFile(handle, p_data.ptr(), DWORD(p_data.size()), &written, nullptr);
	}
	ok = CloseHandle(handle) && ok;
	ERR_FAIL_COND_V_MSG(!ok || written != p_data.size(), FAILED, "Failed to set extended attributes for: " + p_file);
	return OK;
}

Error FileAccessWindows::_remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	ERR_FAIL_COND_V(p_attribute_name.is_empty(), FAILED);
	ERR_FAIL_COND_V_MSG(!file_access_windows_queries_local::is_valid_stream_name(p_attribute_name), FAILED,
						"Invalid extended attribute name: " + p_attribute_name);
	Char16String wide = (normalize_path(p_file) + ":" + p_attribute_name).utf16();
	return DeleteFileW(WindowsUtils::wide(wide)) ? OK : FAILED;
}

Vector<String> FileAccessWindows::_get_extended_attributes_list(const String &p_file) {
	Vector<String> names;
	Char16String wide = normalize_path(p_file).utf16();
	HANDLE handle = CreateFileW(WindowsUtils::wide(wide), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
								0, nullptr);
	if (handle == INVALID_HANDLE_VALUE) {
		return names;
	}
	Vector<uint8_t> buffer;
	buffer.resize(file_access_windows_queries_local::STREAM_INFO_SIZE);
	memset(buffer.ptrw(), 0, file_access_windows_queries_local::STREAM_INFO_SIZE);
	BOOL ok = GetFileInformationByHandleEx(handle, FileStreamInfo, buffer.ptrw(),
										   file_access_windows_queries_local::STREAM_INFO_SIZE);
	CloseHandle(handle);
	if (!ok) {
		return names;
	}
	const uint8_t *record = buffer.ptr();
	while (true) {
		const FILE_STREAM_INFO *info = reinterpret_cast<const FILE_STREAM_INFO *>(record);
		String name = WindowsUtils::from_wide(info->StreamName, int(info->StreamNameLength / sizeof(WCHAR)));
		if (name.length() >= 6 && name.ends_with(":$DATA")) {
			name = name.trim_prefix(":").trim_suffix(":$DATA");
			if (!name.is_empty()) {
				names.push_back(name);
			}
		}
		if (info->NextEntryOffset == 0) {
			break;
		}
		record += info->NextEntryOffset;
	}
	return names;
}
