#include "core/io/file_access_safe_save.h"

#include "core/io/dir_access.h"
#include "core/io/temp_name.h"

Error FileAccessSafeSave::open(const String &p_path) {
	target = p_path;
	temp = p_path + "." + temp_name_stamp() + ".tmp";
	Error err;
	file = FileAccess::open(temp, FileAccess::WRITE, &err);
	return err;
}

Error FileAccessSafeSave::commit() {
	ERR_FAIL_COND_V(file.is_null(), ERR_FILE_CANT_WRITE);
	file->close();
	const Error err = file->get_error();
	file.unref();
	Ref<DirAccess> dir = DirAccess::access_for_path(target);
	if ((err != OK && err != ERR_FILE_EOF) || dir.is_null()) {
		DirAccess::remove_absolute(temp);
		return ERR_FILE_CANT_WRITE;
	}
	const Error moved = dir->rename(temp, target);
	if (moved != OK) {
		dir->remove(temp);
		return ERR_FILE_CANT_WRITE;
	}
	temp = String();
	return OK;
}

FileAccessSafeSave::~FileAccessSafeSave() {
	if (file.is_valid()) {
		file->close();
		file.unref();
	}
	if (!temp.is_empty() && FileAccess::exists(temp)) {
		DirAccess::remove_absolute(temp);
	}
}
