#include "core/io/file_access_zip.h"

#include "core/io/zip_io.h"

ZipArchive *ZipArchive::instance = nullptr;

ZipArchive *ZipArchive::get_singleton() {
	if (!instance) {
		instance = memnew(ZipArchive);
	}
	return instance;
}

bool ZipArchive::try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	ERR_FAIL_COND_V_MSG(p_offset != 0, false,
						"Invalid PCK data. Note that loading files with a non-zero offset isn't supported with ZIP "
						"archives.");
	const String ext = p_path.get_extension().to_lower();
	if (ext != "zip" && ext != "pcz") {
		return false;
	}
	zlib_filefunc64_def io = zorva_create_io();
	unzFile zfile = unzOpen2_64(p_path.utf8().get_data(), &io);
	ERR_FAIL_NULL_V(zfile, false);

	// Every entry is read and checked before any is registered.
	struct Entry {
		String name;
		File file;
	};
	Vector<Entry> entries;
	const int package = packages.size();
	for (int err = unzGoToFirstFile(zfile); err == UNZ_OK; err = unzGoToNextFile(zfile)) {
		unz_file_info64 info;
		Entry entry;
		if (zip_get_current_file_info(zfile, info, entry.name) != UNZ_OK) {
			continue;
		}
		if (!PackedData::is_safe_entry_path(entry.name)) {
			unzClose(zfile);
			ERR_FAIL_V_MSG(false, vformat("ZIP entry '%s' is outside the project.", entry.name));
		}
		entry.file.package = package;
		unzGetFilePos64(zfile, &entry.file.file_pos);
		entries.push_back(entry);
	}
	unzClose(zfile);
	packages.push_back(p_path);
	for (const Entry &entry : entries) {
		const String name = "res://" + entry.name;
		files[name] = entry.file;
		PackedData::get_singleton()->register_file(p_path, name, 1, 0, nullptr, this, p_replace_files);
	}
	return true;
}

Ref<FileAccess> ZipArchive::get_file(const String &p_path, PackedData::PackedFile *) {
	Ref<FileAccess> f = memnew(FileAccessZip);
	f->open_internal(p_path, FileAccess::READ);
	return f;
}

bool ZipArchive::file_exists(const String &p_name) const {
	return files.has(p_name);
}

unzFile ZipArchive::get_file_handle(const String &p_file) const {
	ERR_FAIL_COND_V_MSG(!file_exists(p_file), nullptr, vformat("File '%s' doesn't exist.", p_file));
	File file = files[p_file];
	zlib_filefunc64_def io = zorva_create_io();
	unzFile pkg = unzOpen2_64(packages[file.package].utf8().get_data(), &io);
	ERR_FAIL_NULL_V_MSG(pkg, nullptr, vformat("Cannot open file '%s'.", packages[file.package]));
	if (unzGoToFilePos64(pkg, &file.file_pos) != UNZ_OK || unzOpenCurrentFile(pkg) != UNZ_OK) {
		unzClose(pkg);
		ERR_FAIL_V(nullptr);
	}
	return pkg;
}

void ZipArchive::close_handle(unzFile p_file) const {
	ERR_FAIL_NULL_MSG(p_file, "Cannot close a file if none is open.");
	unzCloseCurrentFile(p_file);
	unzClose(p_file);
}

ZipArchive::ZipArchive() {
	instance = this;
}

ZipArchive::~ZipArchive() {
	if (instance == this) {
		instance = nullptr;
	}
}

Error FileAccessZip::open_internal(const String &p_path, int p_mode_flags) {
	_close();
	ERR_FAIL_COND_V(p_mode_flags & FileAccess::WRITE, FAILED);
	ZipArchive *arch = ZipArchive::get_singleton();
	ERR_FAIL_NULL_V(arch, FAILED);
	zfile = arch->get_file_handle(p_path);
	ERR_FAIL_NULL_V(zfile, FAILED);
	const int err = unzGetCurrentFileInfo64(zfile, &file_info, nullptr, 0, nullptr, 0, nullptr, 0);
	ERR_FAIL_COND_V(err != UNZ_OK, FAILED);
	at_eof = false;
	return OK;
}

void FileAccessZip::_close() {
	if (!zfile) {
		return;
	}
	ZipArchive::get_singleton()->close_handle(zfile);
	zfile = nullptr;
}

void FileAccessZip::skip_to(uint64_t p_position) {
	uint8_t scratch[512];
	while (uint64_t(unztell64(zfile)) < p_position) {
		const uint64_t chunk = MIN(uint64_t(sizeof(scratch)), p_position - uint64_t(unztell64(zfile)));
		if (unzReadCurrentFile(zfile, scratch, unsigned(chunk)) <= 0) {
			break;
		}
	}
}

void FileAccessZip::seek(uint64_t p_position) {
	ERR_FAIL_NULL(zfile);
	// This library has no seek inside an entry: a backward seek restarts the entry.
	if (p_position < uint64_t(unztell64(zfile))) {
		unzCloseCurrentFile(zfile);
		unzOpenCurrentFile(zfile);
	}
	skip_to(MIN(p_position, uint64_t(file_info.uncompressed_size)));
	at_eof = false;
}

void FileAccessZip::seek_end(int64_t p_position) {
	ERR_FAIL_NULL(zfile);
	seek(uint64_t(int64_t(get_length()) + p_position));
}

uint64_t FileAccessZip::get_position() const {
	ERR_FAIL_NULL_V(zfile, 0);
	return uint64_t(unztell64(zfile));
}

uint64_t FileAccessZip::get_length() const {
	ERR_FAIL_NULL_V(zfile, 0);
	return file_info.uncompressed_size;
}

bool FileAccessZip::eof_reached() const {
	ERR_FAIL_NULL_V(zfile, true);
	return at_eof;
}

uint64_t FileAccessZip::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, UINT64_MAX);
	ERR_FAIL_NULL_V(zfile, UINT64_MAX);
	at_eof = unzeof(zfile) != 0;
	if (at_eof) {
		return 0;
	}
	const int64_t read = unzReadCurrentFile(zfile, p_dst, unsigned(MIN(p_length, uint64_t(0x7FFFFFFF))));
	ERR_FAIL_COND_V(read < 0, UINT64_MAX);
	if (uint64_t(read) < p_length) {
		at_eof = true;
	}
	return uint64_t(read);
}

Error FileAccessZip::get_error() const {
	if (!zfile) {
		return ERR_UNCONFIGURED;
	}
	return at_eof ? ERR_FILE_EOF : OK;
}

void FileAccessZip::flush() {
	ERR_FAIL();
}

bool FileAccessZip::store_buffer(const uint8_t *, uint64_t) {
	ERR_FAIL_V(false);
}

FileAccessZip::~FileAccessZip() {
	_close();
}
