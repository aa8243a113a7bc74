#include "drivers/windows/file_access_windows.h"

#include "drivers/windows/file_access_windows_pipe.h"

#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"
#include "platform/windows/windows_utils.h"

#include "platform/windows/windows_system.h"

#include <io.h>
#include <share.h>

#include <cerrno>
#include <cstdio>

namespace file_access_windows_local {

HashSet<String> reserved_names;

const char *const RESERVED_NAMES[] = {
		"con",		   "prn",  "aux",  "nul",		  "com0",		 "com1",		"com2",		   "com3",
		"com4",		   "com5", "com6", "com7",		  "com8",		 "com9",		"com\xC2\xB9", "com\xC2\xB2",
		"com\xC2\xB3", "lpt0", "lpt1", "lpt2",		  "lpt3",		 "lpt4",		"lpt5",		   "lpt6",
		"lpt7",		   "lpt8", "lpt9", "lpt\xC2\xB9", "lpt\xC2\xB2", "lpt\xC2\xB3",
};

constexpr int SWAP_ATTEMPTS = 1000;

} // namespace file_access_windows_local

FileAccess::CreateFunc FileAccessWindows::previous_creators[FileAccess::ACCESS_MAX] = {};

template <FileAccess::AccessType KIND>
Ref<FileAccess> FileAccessWindows::create_kind() {
	return memnew(FileAccessWindows(KIND));
}

void FileAccessWindows::initialize() {
	for (const char *name : file_access_windows_local::RESERVED_NAMES) {
		file_access_windows_local::reserved_names.insert(String::from_utf8(name));
	}
	_setmaxstdio(8192);
	print_verbose("Maximum number of file handles: " + itos(_getmaxstdio()));
	for (int kind = 0; kind < ACCESS_MAX; kind++) {
		previous_creators[kind] = get_creator(AccessType(kind));
	}
	set_creator(ACCESS_RESOURCES, create_kind<ACCESS_RESOURCES>);
	set_creator(ACCESS_USERDATA, create_kind<ACCESS_USERDATA>);
	set_creator(ACCESS_FILESYSTEM, create_kind<ACCESS_FILESYSTEM>);
	set_creator(ACCESS_PIPE, FileAccessWindowsPipe::create);
}

void FileAccessWindows::finalize() {
	file_access_windows_local::reserved_names.clear();
	for (int kind = 0; kind < ACCESS_MAX; kind++) {
		set_creator(AccessType(kind), previous_creators[kind]);
	}
}

bool FileAccessWindows::is_reserved_path(const String &p_path) {
	String file = p_path;
	int slash = MAX(file.rfind("/"), file.rfind("\\"));
	if (slash != -1) {
		file = file.substr(slash + 1);
	}
	file = file.to_lower();
	if (file.ends_with(".") || file.ends_with(" ")) {
		return true;
	}
	int dot = file.find(".");
	if (dot != -1) {
		file = file.substr(0, dot);
	}
	return file_access_windows_local::reserved_names.has(file);
}

String FileAccessWindows::normalize_path(const String &p_path) const {
	String path = FileAccess::fix_path_for(p_path, access_type);
	if (!WindowsUtils::is_windows_absolute(path)) {
		path = WindowsUtils::strip_long_prefix(WindowsUtils::get_current_directory()).path_join(path);
	}
	path = path.simplify_path().replace_char('/', '\\');
	if (!path.begins_with("\\\\")) {
		path = "\\\\?\\" + path;
	}
	return path;
}

String FileAccessWindows::get_path_absolute() const {
	return WindowsUtils::strip_long_prefix(opened_path);
}

Error FileAccessWindows::prepare_swap_file() {
	swap_target = opened_path;
	uint64_t counter = OS::get_singleton()->get_ticks_usec();
	while (true) {
		String candidate = opened_path + String::num_uint64(counter) + ".tmp";
		Char16String wide = candidate.utf16();
		HANDLE handle = CreateFileW(WindowsUtils::wide(wide), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
									FILE_ATTRIBUTE_NORMAL, nullptr);
		if (handle != INVALID_HANDLE_VALUE) {
			CloseHandle(handle);
			opened_path = candidate;
			return OK;
		}
		DWORD error = GetLastError();
		if (error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION) {
			swap_target = String();
			return FAILED;
		}
		counter++;
	}
}

Error FileAccessWindows::open_internal(const String &p_path, int p_mode_flags) {
	if (is_reserved_path(p_path)) {
		return ERR_INVALID_PARAMETER;
	}
	_close();
	given_path = p_path;
	opened_path = normalize_path(p_path);

	const char16_t *mode = nullptr;
	switch (p_mode_flags) {
		case FileAccess::READ:
			mode = u"rb";
			break;
		case FileAccess::WRITE:
			mode = u"wb";
			break;
		case FileAccess::READ_WRITE:
			mode = u"rb+";
			break;
		case FileAccess::WRITE_READ:
			mode = u"wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}
	if (opened_path.ends_with(":\\") || opened_path.ends_with(":")) {
		return ERR_FILE_CANT_OPEN;
	}
	Char16String wide = opened_path.utf16();
	DWORD attributes = GetFileAttributesW(WindowsUtils::wide(wide));
	if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
		return ERR_FILE_CANT_OPEN;
	}
	const bool save_and_swap = FileAccess::is_save_and_swap_enabled();
	if (save_and_swap && p_mode_flags == FileAccess::WRITE && prepare_swap_file() != OK) {
		last_error = ERR_FILE_CANT_WRITE;
		return FAILED;
	}
	int share = _SH_DENYNO;
	if (save_and_swap) {
		share = p_mode_flags == FileAccess::READ ? _SH_DENYWR : _SH_DENYRW;
	}
	wide = opened_path.utf16();
	f = _wfsopen(WindowsUtils::wide(wide), reinterpret_cast<const WCHAR *>(mode), share);
	if (f == nullptr) {
		last_error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		return last_error;
	}
	last_error = OK;
	open_mode = p_mode_flags;
	last_op = 0;
	return OK;
}

void FileAccessWindows::_close() {
	if (!f) {
		return;
	}
	fclose(f);
	f = nullptr;
	if (swap_target.is_empty()) {
		return;
	}
	Char16String target = swap_target.utf16();
	Char16String temporary = opened_path.utf16();
	bool rename_error = true;
	for (int attempt = 0; attempt < file_access_windows_local::SWAP_ATTEMPTS && rename_error; attempt++) {
		if (ReplaceFileW(WindowsUtils::wide(target), WindowsUtils::wide(temporary), nullptr,
						 REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr) ||
			MoveFileW(WindowsUtils::wide(temporary), WindowsUtils::wide(target))) {
			rename_error = false;
		} else {
			OS::get_singleton()->delay_usec(1000);
		}
	}
	swap_target = String();
	ERR_FAIL_COND_MSG(rename_error,
					  "Safe save failed. This may be a permissions problem, but also may happen because you are "
					  "running a paranoid antivirus. If this is the case, please switch to Windows Defender or "
					  "disable the 'safe save' option in editor settings. This makes it work, but increases the risk "
					  "of file corruption in a crash.");
}

void FileAccessWindows::check_errors() const {
	ERR_FAIL_NULL(f);
	last_error = OK;
	if (ferror(f)) {
		last_error = ERR_FILE_CANT_READ;
	}
	if (feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

void FileAccessWindows::seek(uint64_t p_position) {
	ERR_FAIL_NULL(f);
	if (_fseeki64(f, int64_t(p_position), SEEK_SET)) {
		check_errors();
	}
	last_op = 0;
}

void FileAccessWindows::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(f);
	if (_fseeki64(f, p_position, SEEK_END)) {
		check_errors();
	}
	last_op = 0;
}

uint64_t FileAccessWindows::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	int64_t position = _ftelli64(f);
	if (position < 0) {
		check_errors();
	}
	return uint64_t(position);
}

uint64_t FileAccessWindows::get_length() const {
	ERR_FAIL_NULL_V(f, 0);
	uint64_t position = get_position();
	_fseeki64(f, 0, SEEK_END);
	uint64_t length = get_position();
	_fseeki64(f, int64_t(position), SEEK_SET);
	return length;
}

bool FileAccessWindows::eof_reached() const {
	return f && feof(f);
}

uint64_t FileAccessWindows::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	ERR_FAIL_NULL_V(f, -1);
	if (open_mode == FileAccess::READ_WRITE || open_mode == FileAccess::WRITE_READ) {
		if (last_op == 2) {
			fflush(f);
		}
		last_op = 1;
	}
	uint64_t read = fread(p_dst, 1, p_length, f);
	check_errors();
	return read;
}

bool FileAccessWindows::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	ERR_FAIL_NULL_V(f, false);
	if (open_mode == FileAccess::READ_WRITE || open_mode == FileAccess::WRITE_READ) {
		if (last_op == 1 && last_error != ERR_FILE_EOF) {
			fseek(f, 0, SEEK_CUR);
		}
		last_op = 2;
	}
	bool complete = fwrite(p_src, 1, p_length, f) == p_length;
	last_error = ferror(f) ? ERR_FILE_CANT_WRITE : OK;
	return complete;
}

Error FileAccessWindows::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	fflush(f);
	switch (_chsize_s(_fileno(f), p_length)) {
		case 0:
			return OK;
		case EACCES:
		case EBADF:
			return ERR_FILE_CANT_OPEN;
		case EINVAL:
			return ERR_INVALID_PARAMETER;
		case ENOSPC:
			return ERR_OUT_OF_MEMORY;
		default:
			return FAILED;
	}
}

void FileAccessWindows::flush() {
	ERR_FAIL_NULL(f);
	fflush(f);
	if (last_op == 2) {
		last_op = 0;
	}
}

FileAccessWindows::~FileAccessWindows() {
	_close();
}
