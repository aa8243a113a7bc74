#include "core/io/logger.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/memory.h"
#include "core/os/time.h"
#include "core/string/char_utils.h"
#include "core/templates/rb_set.h"

#include <cstdio>

namespace {

constexpr int LINE_BUFFER_SIZE = 512;

// "YYYY-MM-DDTHH.MM.SS": the date-time stamp of a backup name.
constexpr const char *STAMP_SHAPE = "dddd-dd-ddTdd.dd.dd";
constexpr int STAMP_LENGTH = 19;

bool matches_stamp(const char32_t *p_text) {
	for (int i = 0; i < STAMP_LENGTH; i++) {
		const bool ok = STAMP_SHAPE[i] == 'd' ? is_digit(p_text[i]) : p_text[i] == char32_t(STAMP_SHAPE[i]);
		if (!ok) {
			return false;
		}
	}
	return true;
}

// The backup name of the log: its path without extension, the local date-time
// stamp, and the extension again. Empty when the time cannot be read.
String make_backup_name(const String &p_log_path) {
	const Time *time = Time::get_singleton();
	ERR_FAIL_NULL_V(time, String());
	const String stamp = time->get_datetime_string_from_system(false, false).replace(":", ".");
	if (stamp.is_empty()) {
		return String();
	}
	const String extension = p_log_path.get_extension();
	return p_log_path.get_basename() + stamp + (extension.is_empty() ? String() : "." + extension);
}

// Copies the existing log to its backup; false when no backup could be made.
bool back_up_log(const String &p_log_path, const String &p_backup_path) {
	if (p_backup_path.is_empty()) {
		return false;
	}
	Ref<DirAccess> da = DirAccess::open(p_log_path.get_base_dir());
	if (da.is_null()) {
		return false;
	}
	return da->copy(p_log_path, p_backup_path) == OK;
}

} // namespace

String RotatedFileLogger::strip_ansi_sequences(const String &p_text) {
	const char32_t *text = p_text.ptr();
	const int length = p_text.length();
	String result;
	int plain_start = 0;
	for (int i = 0; i + 1 < length; i++) {
		if (text[i] != 0x1b || text[i + 1] != '[') {
			continue;
		}
		int end = i + 2;
		while (end < length && (is_digit(text[end]) || text[end] == ';')) {
			end++;
		}
		if (end < length && is_ascii_letter(text[end])) {
			result += p_text.substr(plain_start, i - plain_start);
			plain_start = end + 1;
			i = end;
		}
	}
	return plain_start == 0 ? p_text : result + p_text.substr(plain_start);
}

bool RotatedFileLogger::is_backup_name(const String &p_file_name) const {
	const String base_name = log_path.get_file().get_basename();
	const String extension = log_path.get_extension();
	const String suffix = extension.is_empty() ? String() : "." + extension;
	if (p_file_name.length() != base_name.length() + STAMP_LENGTH + suffix.length()) {
		return false;
	}
	return p_file_name.begins_with(base_name) && p_file_name.ends_with(suffix) &&
		   matches_stamp(p_file_name.ptr() + base_name.length());
}

void RotatedFileLogger::clear_old_backups() {
	Ref<DirAccess> da = DirAccess::open(log_path.get_base_dir());
	if (da.is_null()) {
		return;
	}
	RBSet<String> backups;
	da->list_dir_begin();
	for (String name = da->get_next(); !name.is_empty(); name = da->get_next()) {
		if (!da->current_is_dir() && is_backup_name(name)) {
			backups.insert(name);
		}
	}
	da->list_dir_end();
	int surplus = backups.size() - (max_log_files - 1);
	for (RBSet<String>::Element *E = backups.front(); E && surplus > 0; E = E->next(), surplus--) {
		da->remove(E->get());
	}
}

void RotatedFileLogger::rotate_file() {
	release_file();
	int mode = FileAccess::WRITE;
	if (FileAccess::exists(log_path)) {
		if (max_log_files > 1) {
			const String backup_path = make_backup_name(log_path);
			if (back_up_log(log_path, backup_path)) {
				clear_old_backups();
			} else {
				// Truncating now would lose the only copy of the previous log.
				ERR_PRINT("Could not back up the log file \"" + log_path +
						  "\"; keeping it and appending the new log to it.");
				mode = FileAccess::READ_WRITE;
			}
		}
	} else {
		Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
		if (da.is_valid()) {
			da->make_dir_recursive(log_path.get_base_dir());
		}
	}
	Ref<FileAccess> opened = FileAccess::open(log_path, mode);
	// The logger keeps the handle by a counted raw pointer, so its header stays light.
	if (opened.is_valid() && opened->reference()) {
		file = opened.ptr();
	}
	if (!file) {
		err_print_error_with_message(FUNCTION_STR, __FILE__, __LINE__, "Condition \"file.is_null()\" is true.",
									 "Failed to open log file for writing: " + log_path);
		return;
	}
	if (mode == FileAccess::READ_WRITE) {
		file->seek_end();
	}
}

void RotatedFileLogger::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err) || !file) {
		return;
	}
	char buffer[LINE_BUFFER_SIZE];
	va_list list_copy;
	va_copy(list_copy, p_list);
	const int length = vsnprintf(buffer, LINE_BUFFER_SIZE, p_format, list_copy);
	va_end(list_copy);
	if (length < 0) {
		return;
	}
	String line;
	if (length < LINE_BUFFER_SIZE) {
		line = String::from_utf8(buffer, length);
	} else {
		char *long_buffer = static_cast<char *>(Memory::alloc_static(size_t(length) + 1));
		ERR_FAIL_NULL(long_buffer);
		vsnprintf(long_buffer, size_t(length) + 1, p_format, p_list);
		line = String::from_utf8(long_buffer, length);
		Memory::free_static(long_buffer);
	}
	file->store_string(strip_ansi_sequences(line));
	if (p_err || is_flush_on_print()) {
		file->flush();
	}
}

RotatedFileLogger::RotatedFileLogger(const String &p_log_path, int p_max_log_files)
	: log_path(p_log_path.simplify_path()), max_log_files(MAX(1, p_max_log_files)) {
	rotate_file();
}

void RotatedFileLogger::release_file() {
	if (file && file->unreference()) {
		memdelete(file);
	}
	file = nullptr;
}

RotatedFileLogger::~RotatedFileLogger() {
	release_file();
}
