#include "modules/zip/zip_reader.h"

#include "core/io/zip_io.h"

Error ZIPReader::open(const String &p_path) {
	if (fa.is_valid()) {
		close();
	}
	zlib_filefunc64_def io = zipio_create_io(&fa);
	uzf = unzOpen2_64(p_path.utf8().get_data(), &io);
	return uzf != nullptr ? OK : FAILED;
}

Error ZIPReader::close() {
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPReader cannot be closed because it is not open.");
	if (!uzf) {
		return FAILED;
	}
	unzClose(uzf);
	uzf = nullptr;
	fa.unref();
	return OK;
}

Vector<String> ZIPReader::get_files() {
	ERR_FAIL_COND_V_MSG(fa.is_null(), Vector<String>(), "ZIPReader must be opened before use.");
	unz_global_info64 gi;
	int err = unzGetGlobalInfo64(uzf, &gi);
	ERR_FAIL_COND_V(err != UNZ_OK, Vector<String>());
	if (gi.number_entry == 0) {
		return Vector<String>();
	}
	err = unzGoToFirstFile(uzf);
	ERR_FAIL_COND_V(err != UNZ_OK, Vector<String>());
	Vector<String> files;
	do {
		unz_file_info64 file_info;
		String filepath;
		if (zip_get_current_file_info(uzf, file_info, filepath) == UNZ_OK) {
			files.push_back(filepath);
		}
	} while (unzGoToNextFile(uzf) == UNZ_OK);
	return files;
}

bool ZIPReader::locate(const String &p_path, bool p_case_sensitive) {
	if (!uzf) {
		return false;
	}
	for (int err = unzGoToFirstFile(uzf); err == UNZ_OK; err = unzGoToNextFile(uzf)) {
		unz_file_info64 file_info;
		String filepath;
		if (zip_get_current_file_info(uzf, file_info, filepath) != UNZ_OK) {
			return false;
		}
		if (p_case_sensitive ? filepath == p_path : filepath.nocasecmp_to(p_path) == 0) {
			return true;
		}
	}
	return false;
}

Vector<uint8_t> ZIPReader::read_file(const String &p_path, bool p_case_sensitive) {
	ERR_FAIL_COND_V_MSG(fa.is_null(), Vector<uint8_t>(), "ZIPReader must be opened before use.");
	ERR_FAIL_COND_V_MSG(!locate(p_path, p_case_sensitive), Vector<uint8_t>(),
						"File does not exist in zip archive: " + p_path);
	ERR_FAIL_COND_V_MSG(unzOpenCurrentFile(uzf) != UNZ_OK, Vector<uint8_t>(),
						"Could not open file within zip archive.");
	unz_file_info64 info;
	ERR_FAIL_COND_V_MSG(unzGetCurrentFileInfo64(uzf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK,
						Vector<uint8_t>(), "Unable to read file information from zip archive.");
	ERR_FAIL_COND_V_MSG(info.uncompressed_size > 2147483647, Vector<uint8_t>(),
						"File contents too large to read from zip archive (>2 GB).");
	Vector<uint8_t> data;
	data.resize(int64_t(info.uncompressed_size));
	uint8_t *buffer = data.ptrw();
	int64_t to_read = data.size();
	while (to_read > 0) {
		const int bytes_read = unzReadCurrentFile(uzf, buffer, unsigned(to_read));
		ERR_FAIL_COND_V_MSG(bytes_read < 0, Vector<uint8_t>(), "IO/zlib error reading file from zip archive.");
		ERR_FAIL_COND_V_MSG(bytes_read == 0, Vector<uint8_t>(), "Incomplete file read from zip archive.");
		buffer += bytes_read;
		to_read -= bytes_read;
	}
	ERR_FAIL_COND_V_MSG(unzCloseCurrentFile(uzf) != UNZ_OK, Vector<uint8_t>(),
						"CRC error reading file from zip archive.");
	return data;
}

bool ZIPReader::file_exists(const String &p_path, bool p_case_sensitive) {
	ERR_FAIL_COND_V_MSG(fa.is_null(), false, "ZIPReader must be opened before use.");
	if (unzLocateFile(uzf, p_path.utf8().get_data(), p_case_sensitive ? 1 : 2) != UNZ_OK) {
		return false;
	}
	if (unzOpenCurrentFile(uzf) != UNZ_OK) {
		return false;
	}
	unzCloseCurrentFile(uzf);
	return true;
}

int ZIPReader::get_compression_level(const String &p_path, bool p_case_sensitive) {
	ERR_FAIL_COND_V_MSG(fa.is_null(), -1, "ZIPReader must be opened before use.");
	if (unzLocateFile(uzf, p_path.utf8().get_data(), p_case_sensitive ? 1 : 2) != UNZ_OK) {
		return -1;
	}
	int method;
	int level;
	if (unzOpenCurrentFile2(uzf, &method, &level, 1) != UNZ_OK) {
		return -1;
	}
	unzCloseCurrentFile(uzf);
	return level;
}

ZIPReader::~ZIPReader() {
	if (fa.is_valid()) {
		close();
	}
}
