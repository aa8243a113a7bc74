#include "drivers/windows/dir_access_windows.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/os/os.h"
#include "drivers/windows/file_access_windows.h"
#include "platform/windows/windows_utils.h"

#include "platform/windows/windows_system.h"

struct DirAccessWindowsPrivate {
	HANDLE h = INVALID_HANDLE_VALUE;
	WIN32_FIND_DATAW f;
};

namespace dir_access_windows_local {

Mutex cd_lock;

// The fully resolved form of a directory ("/" separators, no prefix), or the
// path itself when it cannot be opened.
String resolve_final_path(const String &p_path) {
	Char16String wide = p_path.utf16();
	HANDLE handle = CreateFileW(WindowsUtils::wide(wide), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
								nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	if (handle == INVALID_HANDLE_VALUE) {
		return WindowsUtils::strip_long_prefix(p_path);
	}
	DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, 0);
	String result = WindowsUtils::strip_long_prefix(p_path);
	if (length) {
		Char16String buffer;
		buffer.resize(int64_t(length) + 1);
		DWORD got = GetFinalPathNameByHandleW(handle, WindowsUtils::wide_w(buffer.ptrw()), length + 1, 0);
		if (got && got <= length) {
			result = WindowsUtils::strip_long_prefix(
					WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(buffer.get_data()), int(got)));
		}
	}
	CloseHandle(handle);
	return result;
}

// Whether p_path is p_base or lies below it, comparing whole components
// without regard to letter case.
bool is_inside(const String &p_path, const String &p_base) {
	String path = p_path.to_lower().trim_suffix("/");
	String base = p_base.to_lower().trim_suffix("/");
	return path == base || path.begins_with(base + "/");
}

} // namespace dir_access_windows_local

DirAccess::CreateFunc DirAccessWindows::previous_creators[DirAccess::ACCESS_MAX] = {};

template <DirAccess::AccessType KIND>
Ref<DirAccess> DirAccessWindows::create_kind() {
	return memnew(DirAccessWindows(KIND));
}

void DirAccessWindows::initialize() {
	for (int kind = 0; kind < ACCESS_MAX; kind++) {
		previous_creators[kind] = get_creator(AccessType(kind));
	}
	set_creator(ACCESS_RESOURCES, create_kind<ACCESS_RESOURCES>);
	set_creator(ACCESS_USERDATA, create_kind<ACCESS_USERDATA>);
	set_creator(ACCESS_FILESYSTEM, create_kind<ACCESS_FILESYSTEM>);
}

void DirAccessWindows::finalize() {
	for (int kind = 0; kind < ACCESS_MAX; kind++) {
		set_creator(AccessType(kind), previous_creators[kind]);
	}
}

DirAccessWindows::DirAccessWindows(AccessType p_access) : access_type(p_access) {
	find_state = memnew(DirAccessWindowsPrivate);
	current_dir = WindowsUtils::get_current_directory();
	change_dir(".");
}

DirAccessWindows::~DirAccessWindows() {
	list_dir_end();
	memdelete(find_state);
}

String DirAccessWindows::_get_root_string() const {
	switch (access_type) {
		case DirAccess::ACCESS_RESOURCES:
			return "res://";
		case DirAccess::ACCESS_USERDATA:
			return "user://";
		default:
			return String();
	}
}

String DirAccessWindows::get_base_dir() const {
	if (access_type == DirAccess::ACCESS_RESOURCES) {
		const ProjectSettings *settings = ProjectSettings::get_singleton();
		return settings ? settings->get_resource_path() : String();
	}
	if (access_type == DirAccess::ACCESS_USERDATA) {
		return OS::get_singleton()->get_user_data_dir();
	}
	return String();
}

String DirAccessWindows::normalize_path(const String &p_path) const {
	String path = WindowsUtils::strip_long_prefix(p_path);
	path = FileAccess::fix_path_for(path, FileAccess::AccessType(access_type));
	if (path.ends_with(":")) {
		path += "/";
	}
	if (!WindowsUtils::is_windows_absolute(path)) {
		path = WindowsUtils::strip_long_prefix(current_dir).path_join(path);
	}
	path = path.simplify_path().replace_char('/', '\\');
	if (!path.begins_with("\\\\")) {
		path = "\\\\?\\" + path;
	}
	return path;
}

Error DirAccessWindows::list_dir_begin() {
	cur_is_dir = false;
	cur_is_hidden = false;
	list_dir_end();
	Char16String pattern = (current_dir + "\\*").utf16();
	find_state->h = FindFirstFileExW(WindowsUtils::wide(pattern), FindExInfoStandard, &find_state->f,
									 FindExSearchNameMatch, nullptr, 0);
	return find_state->h == INVALID_HANDLE_VALUE ? ERR_CANT_OPEN : OK;
}

String DirAccessWindows::next_entry() {
	if (find_state->h == INVALID_HANDLE_VALUE) {
		return String();
	}
	cur_is_dir = find_state->f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
	cur_is_hidden = find_state->f.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
	String name = WindowsUtils::from_wide(find_state->f.cFileName);
	if (!FindNextFileW(find_state->h, &find_state->f)) {
		FindClose(find_state->h);
		find_state->h = INVALID_HANDLE_VALUE;
	}
	return name;
}

void DirAccessWindows::list_dir_end() {
	if (find_state->h != INVALID_HANDLE_VALUE) {
		FindClose(find_state->h);
		find_state->h = INVALID_HANDLE_VALUE;
	}
}

void DirAccessWindows::update_drives() {
	drives.clear();
	DWORD mask = GetLogicalDrives();
	for (int i = 0; i < 26; i++) {
		if (!(mask & (1u << i))) {
			continue;
		}
		String path = String::chr(char32_t('A' + i)) + ":";
		Char16String root = (path + "\\").utf16();
		if (GetDriveTypeW(WindowsUtils::wide(root)) == DRIVE_REMOTE) {
			drives.push_back(DriveInfo{path, "<network>"});
			continue;
		}
		Char16String label;
		label.resize(4096 + 1);
		bool ok = GetVolumeInformationW(WindowsUtils::wide(root), WindowsUtils::wide_w(label.ptrw()), 4096, nullptr,
										nullptr, nullptr, nullptr, 0);
		drives.push_back(DriveInfo{path, ok ? WindowsUtils::from_wide(reinterpret_cast<const WCHAR *>(label.get_data()))
											: String()});
	}
}

int DirAccessWindows::drive_count() {
	if (drives.is_empty()) {
		update_drives();
	}
	return int(drives.size());
}

String DirAccessWindows::drive_name(int p_drive) {
	if (drives.is_empty()) {
		update_drives();
	}
	return p_drive >= 0 && p_drive < int(drives.size()) ? drives[p_drive].path : String();
}

String DirAccessWindows::drive_label(int p_drive) {
	if (drives.is_empty()) {
		update_drives();
	}
	return p_drive >= 0 && p_drive < int(drives.size()) ? drives[p_drive].label : String();
}

Error DirAccessWindows::change_dir(const String &p_dir) {
	MutexLock lock(dir_access_windows_local::cd_lock);
	String target = normalize_path(p_dir);
	String previous = WindowsUtils::get_current_directory();
	Char16String current_wide = current_dir.utf16();
	Char16String target_wide = target.utf16();
	SetCurrentDirectoryW(WindowsUtils::wide(current_wide));
	bool counts = SetCurrentDirectoryW(WindowsUtils::wide(target_wide));
	String base = get_base_dir();
	String now = WindowsUtils::get_current_directory();
	if (counts && !base.is_empty()) {
		counts = dir_access_windows_local::is_inside(dir_access_windows_local::resolve_final_path(now),
													 dir_access_windows_local::resolve_final_path(base));
	}
	if (counts) {
		current_dir = now;
	}
	Char16String previous_wide = previous.utf16();
	SetCurrentDirectoryW(WindowsUtils::wide(previous_wide));
	return counts ? OK : ERR_INVALID_PARAMETER;
}

String DirAccessWindows::get_current_dir(bool p_include_drive) const {
	String path = WindowsUtils::strip_long_prefix(current_dir);
	String base = get_base_dir();
	if (!base.is_empty()) {
		String resolved = dir_access_windows_local::resolve_final_path(current_dir);
		String resolved_base = dir_access_windows_local::resolve_final_path(base);
		String rest = resolved.substr(MIN(resolved_base.length(), resolved.length()));
		if (rest.begins_with("/")) {
			rest = rest.substr(1);
		}
		return _get_root_string() + rest;
	}
	if (p_include_drive || !_get_root_string().is_empty()) {
		return path;
	}
	int colon = path.find(":");
	return colon == -1 ? path : path.substr(colon + 1);
}

Error DirAccessWindows::make_dir(const String &p_dir) {
	MutexLock lock(dir_access_windows_local::cd_lock);
	if (FileAccessWindows::is_reserved_path(p_dir)) {
		return ERR_INVALID_PARAMETER;
	}
	Char16String wide = normalize_path(p_dir).utf16();
	if (CreateDirectoryW(WindowsUtils::wide(wide), nullptr)) {
		return OK;
	}
	DWORD error = GetLastError();
	if (error == ERROR_ALREADY_EXISTS) {
		return ERR_ALREADY_EXISTS;
	}
	if (error == ERROR_ACCESS_DENIED) {
		// A refusal counts as "exists" only for a folder that is really there (a drive root).
		DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
		bool is_dir = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
		return is_dir ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
	}
	return ERR_CANT_CREATE;
}

bool DirAccessWindows::file_exists(const String &p_file) {
	MutexLock lock(dir_access_windows_local::cd_lock);
	Char16String wide = normalize_path(p_file).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirAccessWindows::dir_exists(const String &p_dir) {
	MutexLock lock(dir_access_windows_local::cd_lock);
	Char16String wide = normalize_path(p_dir).utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t DirAccessWindows::get_space_left() {
	String path = normalize_path(current_dir);
	if (!path.ends_with("\\")) {
		path += "\\";
	}
	Char16String wide = path.utf16();
	ULARGE_INTEGER free_bytes = {};
	return GetDiskFreeSpaceExW(WindowsUtils::wide(wide), &free_bytes, nullptr, nullptr) ? free_bytes.QuadPart : 0;
}
