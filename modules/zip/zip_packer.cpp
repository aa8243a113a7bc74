#include "modules/zip/zip_packer.h"

#include "core/io/zip_io.h"
#include "core/os/os.h"

namespace zip_packer_local {

// The civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civil_from_days(int64_t p_days, int64_t &r_year, int &r_month, int &r_day) {
	p_days += 719468;
	const int64_t era = (p_days >= 0 ? p_days : p_days - 146096) / 146097;
	const int64_t doe = p_days - era * 146097;
	const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
	const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	const int64_t mp = (5 * doy + 2) / 153;
	r_day = int(doy - (153 * mp + 2) / 5 + 1);
	r_month = int(mp < 10 ? mp + 3 : mp - 9);
	r_year = yoe + era * 400 + (r_month <= 2 ? 1 : 0);
}

} // namespace zip_packer_local

Error ZIPPacker::open(const String &p_path, ZipAppend p_append) {
	if (fa.is_valid()) {
		close();
	}
	zlib_filefunc64_def io = zipio_create_io(&fa);
	zf = zipOpen2_64(p_path.utf8().get_data(), p_append, nullptr, &io);
	if (!zf) {
		// The library may leave the file open on a failed append.
		fa.unref();
		return FAILED;
	}
	return OK;
}

Error ZIPPacker::close() {
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPPacker cannot be closed because it is not open.");
	if (!zf) {
		return FAILED;
	}
	const int err = zipClose(zf, nullptr);
	zf = nullptr;
	fa.unref();
	if (err != ZIP_OK) {
		return FAILED;
	}
	directories.clear();
	return OK;
}

void ZIPPacker::set_compression_level(int p_compression_level) {
	ERR_FAIL_COND_MSG(p_compression_level < Z_DEFAULT_COMPRESSION || p_compression_level > Z_BEST_COMPRESSION,
					  "Invalid compression level.");
	compression_level = p_compression_level;
}

zip_fileinfo ZIPPacker::get_zip_fileinfo(uint32_t p_mode, uint64_t p_modified_time, bool p_directory) {
	uint64_t time = p_modified_time;
	const OS *os = OS::get_singleton();
	if (time == 0 && os) {
		time = uint64_t(os->get_unix_time());
	}
	const int32_t bias = os ? os->get_time_zone_info().bias : 0;
	const int64_t local = int64_t(time) + int64_t(bias * 60);
	const int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
	const int64_t seconds = local - days * 86400;
	int64_t year;
	int month, day;
	zip_packer_local::civil_from_days(days, year, month, day);

	zip_fileinfo info = {};
	info.tmz_date.tm_sec = uInt(seconds % 60);
	info.tmz_date.tm_min = uInt(seconds / 60 % 60);
	info.tmz_date.tm_hour = uInt(seconds / 3600);
	info.tmz_date.tm_mday = uInt(day);
	info.tmz_date.tm_mon = uInt(month - 1);
	info.tmz_date.tm_year = uInt(year);
	info.external_fa = (uLong(p_mode & 0xFFFF) << 16) | (p_directory ? 0x10 : 0) | ((p_mode & 0200) ? 0 : 0x01);
	return info;
}

int ZIPPacker::open_entry(const String &p_name, const zip_fileinfo &p_info) {
	return zipOpenNewFileInZip4(zf, p_name.utf8().get_data(), &p_info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
								compression_level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0x0314,
								0x0800);
}

Error ZIPPacker::add_directory(const String &p_path, uint32_t p_permissions, uint64_t p_modified_time) {
	const String name = p_path.ends_with("/") ? p_path : p_path + "/";
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPPacker must be opened before use.");
	ERR_FAIL_COND_V_MSG(directories.has(name), ERR_CANT_CREATE, vformat("Directory '%s' already exists.", name));
	const uint32_t mode = p_permissions != 0 ? (p_permissions | 040000) : 040755;
	const int err = open_entry(name, get_zip_fileinfo(mode, p_modified_time, true));
	zipCloseFileInZip(zf);
	if (err != ZIP_OK) {
		return FAILED;
	}
	directories.insert(name);
	return OK;
}

Error ZIPPacker::start_file(const String &p_path, uint32_t p_permissions, uint64_t p_modified_time) {
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPPacker must be opened before use.");
	const String parent = p_path.get_base_dir();
	if (!parent.is_empty() && !directories.has(parent + "/")) {
		add_directory(parent, 0755, p_modified_time);
	}
	const uint32_t mode = p_permissions != 0 ? (p_permissions | 0100000) : 0100644;
	return open_entry(p_path, get_zip_fileinfo(mode, p_modified_time, false)) == ZIP_OK ? OK : FAILED;
}

Error ZIPPacker::write_file(const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPPacker must be opened before use.");
	return zipWriteInFileInZip(zf, p_data.ptr(), unsigned(p_data.size())) == ZIP_OK ? OK : FAILED;
}

Error ZIPPacker::close_file() {
	ERR_FAIL_COND_V_MSG(fa.is_null(), FAILED, "ZIPPacker must be opened before use.");
	return zipCloseFileInZip(zf) == ZIP_OK ? OK : FAILED;
}

ZIPPacker::~ZIPPacker() {
	if (fa.is_valid()) {
		close();
	}
}
