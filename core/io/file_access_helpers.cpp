// Whole-file helpers, checksums, attribute queries and temporary files of
// FileAccess. Paths served by the data packs answer fixed values without
// touching the disk.

#include "core/io/file_access.h"

#include "core/io/dir_access.h"
#include "core/io/packed_data.h"
#include "core/io/temp_name.h"
#include "core/os/os.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha256.h>

namespace file_access_helpers_local {

bool is_packed(const String &p_path) {
	const PackedData *packs = PackedData::get_singleton();
	return packs && !packs->is_disabled() && (packs->has_file(p_path) || packs->has_directory(p_path));
}

String hex(const uint8_t *p_bytes, int p_count) {
	static const char digits[] = "0123456789abcdef";
	String text;
	for (int i = 0; i < p_count; i++) {
		text += char32_t(digits[p_bytes[i] >> 4]);
		text += char32_t(digits[p_bytes[i] & 0xF]);
	}
	return text;
}

// Streams the file through a digest context in 32 KiB reads.
template <typename Context, typename Start, typename Update, typename Finish>
String digest_file(const String &p_path, int p_size, Start p_start, Update p_update, Finish p_finish,
				   void (*p_init)(Context *), void (*p_free)(Context *)) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return String();
	}
	Context ctx;
	p_init(&ctx);
	p_start(&ctx);
	uint8_t buffer[32768];
	for (;;) {
		const uint64_t read = file->get_buffer(buffer, sizeof(buffer));
		if (read > 0 && read != UINT64_MAX) {
			p_update(&ctx, buffer, size_t(read));
		}
		if (read < 4096 || read == UINT64_MAX) {
			break;
		}
	}
	uint8_t out[32];
	p_finish(&ctx, out);
	p_free(&ctx);
	return hex(out, p_size);
}

// Runs an attribute operation: the packed answer, the failure answer when no
// handle can be made, else the handle's own answer.
template <typename T, typename F>
T attribute(const String &p_path, T p_packed, T p_failure, F p_op) {
	if (is_packed(p_path)) {
		return p_packed;
	}
	Ref<FileAccess> handle = FileAccess::access_for_path(p_path);
	ERR_FAIL_COND_V_MSG(handle.is_null(), p_failure, vformat("Cannot create FileAccess for path '%s'.", p_path));
	return p_op(handle);
}

} // namespace file_access_helpers_local

using namespace file_access_helpers_local;

Vector<uint8_t> FileAccess::get_file_as_bytes(const String &p_path, Error *r_error) {
	Ref<FileAccess> file = open(p_path, READ, r_error);
	if (file.is_null()) {
		if (r_error) {
			return Vector<uint8_t>();
		}
		ERR_FAIL_V_MSG(Vector<uint8_t>(), vformat("Can't open file from path '%s'.", p_path));
	}
	Vector<uint8_t> data;
	if (data.resize(int64_t(file->get_length())) != OK) {
		if (r_error) {
			*r_error = ERR_OUT_OF_MEMORY;
		}
		return Vector<uint8_t>();
	}
	const uint64_t read = file->get_buffer(data.ptrw(), uint64_t(data.size()));
	if (read < uint64_t(data.size())) {
		data.resize(int64_t(read == UINT64_MAX ? 0 : read));
	}
	return data;
}

String FileAccess::get_file_as_string(const String &p_path, Error *r_error) {
	Error err = OK;
	const Vector<uint8_t> data = get_file_as_bytes(p_path, &err);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		if (r_error) {
			return String();
		}
		ERR_FAIL_V_MSG(String(), vformat("Can't get file as string from path '%s'.", p_path));
	}
	return String::from_utf8(reinterpret_cast<const char *>(data.ptr()), int(data.size()));
}

String FileAccess::get_md5(const String &p_file) {
	return digest_file<mbedtls_md5_context>(p_file, 16, mbedtls_md5_starts_ret, mbedtls_md5_update_ret,
											mbedtls_md5_finish_ret, mbedtls_md5_init, mbedtls_md5_free);
}

String FileAccess::get_sha256(const String &p_file) {
	return digest_file<mbedtls_sha256_context>(
			p_file, 32, [](mbedtls_sha256_context *c) { return mbedtls_sha256_starts_ret(c, 0); },
			mbedtls_sha256_update_ret, mbedtls_sha256_finish_ret, mbedtls_sha256_init, mbedtls_sha256_free);
}

uint64_t FileAccess::get_modified_time(const String &p_file) {
	return attribute<uint64_t>(p_file, 0, 0, [&](const Ref<FileAccess> &f) { return f->_get_modified_time(p_file); });
}

uint64_t FileAccess::get_access_time(const String &p_file) {
	return attribute<uint64_t>(p_file, 0, 0, [&](const Ref<FileAccess> &f) { return f->_get_access_time(p_file); });
}

int64_t FileAccess::get_size(const String &p_file) {
	if (is_packed(p_file)) {
		return PackedData::get_singleton()->get_size(p_file);
	}
	return attribute<int64_t>(p_file, -1, -1, [&](const Ref<FileAccess> &f) { return f->_get_size(p_file); });
}

uint32_t FileAccess::get_unix_permissions(const String &p_file) {
	return attribute<uint32_t>(p_file, 0, 0,
							   [&](const Ref<FileAccess> &f) { return f->_get_unix_permissions(p_file); });
}

Error FileAccess::set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return attribute<Error>(p_file, ERR_UNAVAILABLE, ERR_CANT_CREATE,
							[&](const Ref<FileAccess> &f) { return f->_set_unix_permissions(p_file, p_permissions); });
}

bool FileAccess::get_hidden_attribute(const String &p_file) {
	return attribute<bool>(p_file, false, false,
						   [&](const Ref<FileAccess> &f) { return f->_get_hidden_attribute(p_file); });
}

Error FileAccess::set_hidden_attribute(const String &p_file, bool p_hidden) {
	return attribute<Error>(p_file, ERR_UNAVAILABLE, ERR_CANT_CREATE,
							[&](const Ref<FileAccess> &f) { return f->_set_hidden_attribute(p_file, p_hidden); });
}

bool FileAccess::get_read_only_attribute(const String &p_file) {
	return attribute<bool>(p_file, false, false,
						   [&](const Ref<FileAccess> &f) { return f->_get_read_only_attribute(p_file); });
}

Error FileAccess::set_read_only_attribute(const String &p_file, bool p_ro) {
	return attribute<Error>(p_file, ERR_UNAVAILABLE, ERR_CANT_CREATE,
							[&](const Ref<FileAccess> &f) { return f->_set_read_only_attribute(p_file, p_ro); });
}

Vector<uint8_t> FileAccess::get_extended_attribute(const String &p_file, const String &p_attribute_name) {
	return attribute<Vector<uint8_t>>(p_file, Vector<uint8_t>(), Vector<uint8_t>(), [&](const Ref<FileAccess> &f) {
		return f->_get_extended_attribute(p_file, p_attribute_name);
	});
}

String FileAccess::get_extended_attribute_string(const String &p_file, const String &p_attribute_name) {
	const Vector<uint8_t> data = get_extended_attribute(p_file, p_attribute_name);
	return data.is_empty() ? String() : String::from_utf8(reinterpret_cast<const char *>(data.ptr()), int(data.size()));
}

Error FileAccess::set_extended_attribute(const String &p_file, const String &p_attribute_name,
										 const Vector<uint8_t> &p_data) {
	return attribute<Error>(p_file, ERR_UNAVAILABLE, ERR_CANT_CREATE, [&](const Ref<FileAccess> &f) {
		return f->_set_extended_attribute(p_file, p_attribute_name, p_data);
	});
}

Error FileAccess::set_extended_attribute_string(const String &p_file, const String &p_attribute_name,
												const String &p_data) {
	Vector<uint8_t> bytes;
	if (!p_data.is_empty()) {
		const CharString utf8 = p_data.utf8();
		bytes.resize(utf8.length() + 1);
		memcpy(bytes.ptrw(), utf8.get_data(), size_t(utf8.length() + 1));
	}
	return set_extended_attribute(p_file, p_attribute_name, bytes);
}

Error FileAccess::remove_extended_attribute(const String &p_file, const String &p_attribute_name) {
	return attribute<Error>(p_file, ERR_UNAVAILABLE, ERR_CANT_CREATE, [&](const Ref<FileAccess> &f) {
		return f->_remove_extended_attribute(p_file, p_attribute_name);
	});
}

Vector<String> FileAccess::get_extended_attributes_list(const String &p_file) {
	return attribute<Vector<String>>(p_file, Vector<String>(), Vector<String>(), [&](const Ref<FileAccess> &f) {
		return f->_get_extended_attributes_list(p_file);
	});
}

Ref<FileAccess> FileAccess::create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension,
										bool p_keep, Error *r_error) {
	const String lead = "Error while creating temporary file";
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		*r_error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: \"%s\" is not a valid prefix.", lead, p_prefix));
	}
	if (!p_extension.is_empty() && !p_extension.is_valid_filename()) {
		*r_error = ERR_FILE_BAD_PATH;
		ERR_FAIL_V_MSG(Ref<FileAccess>(), vformat("%s: \"%s\" is not a valid extension.", lead, p_extension));
	}
	const String dir = OS::get_singleton() ? OS::get_singleton()->get_temp_dir() : String();
	const String extension = p_extension.trim_prefix(".");
	String path;
	// A candidate is taken only when neither a file nor a directory has its name,
	// so no existing file is ever truncated.
	for (uint64_t counter = 0;; counter++) {
		String name = temp_name_stamp() + (counter > 0 ? String::num_uint64(counter) : String());
		if (!p_prefix.is_empty()) {
			name = p_prefix + "-" + name;
		}
		if (!extension.is_empty()) {
			name += "." + extension;
		}
		path = dir.path_join(name);
		if (!DirAccess::can_change_into(path) && !exists(path)) {
			break;
		}
	}
	Ref<FileAccess> file = open(path, WRITE, r_error);
	ERR_FAIL_COND_V_MSG(file.is_null(), file, vformat("%s: could not create \"%s\".", lead, path));
	file->flush();
	file.unref();
	file = open(path, p_mode_flags, r_error);
	ERR_FAIL_COND_V_MSG(file.is_null(), file, vformat("%s: could not open \"%s\".", lead, path));
	file->is_temp = true;
	file->keep_temp = p_keep;
	file->temp_path = file->get_path_absolute();
	*r_error = OK;
	return file;
}
