#include "core/io/pck_packer.h"

#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/string/print_string.h"

#include <mbedtls/md5.h>

namespace pck_packer_local {

String normalize(const String &p_path) {
	return p_path.simplify_path().trim_prefix("res://");
}

} // namespace pck_packer_local

bool PCKPacker::has_explicit_key() const {
	for (const uint8_t byte : key) {
		if (byte != 0) {
			return true;
		}
	}
	return false;
}

bool PCKPacker::pad_to_alignment() {
	bool ok = true;
	while (file->get_position() % uint64_t(alignment)) {
		ok = ok && file->store_8(0);
	}
	return ok;
}

void PCKPacker::abandon() {
	file.unref();
	if (save) {
		memdelete(save);
		save = nullptr;
	}
}

Error PCKPacker::pck_start(const String &p_pck_path, int p_alignment, const String &p_key, bool p_encrypt_directory) {
	ERR_FAIL_COND_V_MSG(p_key.is_empty() || !p_key.is_valid_hex_number(false) || p_key.length() != 64, ERR_CANT_CREATE,
						"Invalid Encryption Key (must be 64 characters long).");
	ERR_FAIL_COND_V_MSG(p_alignment <= 0, ERR_CANT_CREATE, "Invalid alignment, must be greater then 0.");
	key = p_key.to_lower().hex_decode();
	encrypt_directory = p_encrypt_directory;
	ERR_FAIL_COND_V_MSG(encrypt_directory && !has_explicit_key(), ERR_CANT_CREATE,
						"Encrypting a pack needs an explicit key; the all-zero default key is refused.");
	abandon();
	save = memnew(FileAccessSafeSave);
	const Error err = save->open(p_pck_path);
	file = save->get_file();
	if (err != OK || file.is_null()) {
		abandon();
		ERR_FAIL_V_MSG(ERR_CANT_CREATE, vformat("Can't open file to write: '%s'.", p_pck_path));
	}
	alignment = p_alignment;
	write_failed = false;
	bool ok = file->store_32(PACK_HEADER_MAGIC) && file->store_32(PACK_FORMAT_VERSION) && file->store_32(4) &&
			  file->store_32(7) && file->store_32(2);
	ok = ok && file->store_32(PACK_REL_FILEBASE | (encrypt_directory ? uint32_t(PACK_DIR_ENCRYPTED) : 0u));
	file_base_field_position = file->get_position();
	ok = ok && file->store_64(0);
	directory_offset_field_position = file->get_position();
	ok = ok && file->store_64(0);
	for (int i = 0; i < 16; i++) {
		ok = ok && file->store_32(0);
	}
	ok = ok && pad_to_alignment();
	file_base = file->get_position();
	file->seek(file_base_field_position);
	ok = ok && file->store_64(file_base);
	file->seek(file_base);
	write_failed = !ok;
	files.clear();
	return OK;
}

Error PCKPacker::add_file(const String &p_target_path, const String &p_source_path, bool p_encrypt) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	Error err;
	const Vector<uint8_t> data = FileAccess::get_file_as_bytes(p_source_path, &err);
	if (err != OK) {
		return ERR_FILE_CANT_OPEN;
	}
	return _add_file(p_target_path, p_source_path, data, p_encrypt);
}

Error PCKPacker::add_file_from_buffer(const String &p_target_path, const Vector<uint8_t> &p_data, bool p_encrypt) {
	return _add_file(p_target_path, "<PackedByteArray>", p_data, p_encrypt);
}

Error PCKPacker::_add_file(const String &p_target_path, const String &p_source_path, const Vector<uint8_t> &p_data,
						   bool p_encrypt) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(p_encrypt && !has_explicit_key(), ERR_CANT_CREATE,
						"Encrypting a file needs an explicit key; the all-zero default key is refused.");
	File record;
	record.path = pck_packer_local::normalize(p_target_path);
	record.source_path = p_source_path;
	record.offset = file->get_position();
	record.size = uint64_t(p_data.size());
	record.encrypted = p_encrypt;
	mbedtls_md5_ret(p_data.ptr(), size_t(p_data.size()), record.md5);
	bool ok = true;
	if (p_encrypt) {
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ERR_FAIL_COND_V(fae.is_null(), ERR_CANT_CREATE);
		const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::MODE_WRITE_AES256, false);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
		ok = fae->store_buffer(p_data);
		fae->close();
	} else {
		ok = file->store_buffer(p_data);
	}
	ok = ok && pad_to_alignment();
	write_failed = write_failed || !ok;
	files.push_back(record);
	return OK;
}

Error PCKPacker::add_file_removal(const String &p_target_path) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	File record;
	record.path = pck_packer_local::normalize(p_target_path);
	record.offset = file->get_position();
	record.removal = true;
	files.push_back(record);
	return OK;
}

Error PCKPacker::flush(bool p_verbose) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");
	bool ok = pad_to_alignment();
	const uint64_t dir_offset = file->get_position();
	file->seek(directory_offset_field_position);
	ok = ok && file->store_64(dir_offset);
	file->seek(dir_offset);
	ok = ok && file->store_32(uint32_t(files.size()));

	Ref<FileAccess> dir = file;
	Ref<FileAccessEncrypted> fae;
	if (encrypt_directory) {
		fae = memnew(FileAccessEncrypted);
		ERR_FAIL_COND_V(fae.is_null(), ERR_CANT_CREATE);
		const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::MODE_WRITE_AES256, false);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
		dir = fae;
	}
	for (int i = 0; i < files.size(); i++) {
		const File &entry = files[i];
		const CharString utf8 = entry.path.utf8();
		const uint32_t pad = (4 - uint32_t(utf8.length()) % 4) % 4;
		ok = ok && dir->store_32(uint32_t(utf8.length()) + pad) &&
			 dir->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), uint64_t(utf8.length()));
		for (uint32_t j = 0; j < pad; j++) {
			ok = ok && dir->store_8(0);
		}
		ok = ok && dir->store_64(entry.offset - file_base) && dir->store_64(entry.size) &&
			 dir->store_buffer(entry.md5, 16) &&
			 dir->store_32((entry.encrypted ? uint32_t(PACK_FILE_ENCRYPTED) : 0u) |
						   (entry.removal ? uint32_t(PACK_FILE_REMOVAL) : 0u));
		if (p_verbose) {
			const int percent = int(float(i + 1) / float(files.size()) * 100.0f);
			print_line(vformat("[%d/%d - %d%%] PCKPacker flush: %s -> %s", i + 1, files.size(), percent,
							   entry.source_path, entry.path));
		}
	}
	if (fae.is_valid()) {
		fae->close();
		fae.unref();
	}
	dir.unref();
	file.unref();
	Error err = ok && !write_failed ? save->commit() : ERR_FILE_CANT_WRITE;
	abandon();
	return err;
}

PCKPacker::~PCKPacker() {
	if (file.is_valid()) {
		flush(false);
	}
	abandon();
}
