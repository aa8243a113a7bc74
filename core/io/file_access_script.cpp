// The script-facing forms of FileAccess's openers and whole-file helpers. Each
// records its outcome in the calling thread's last open error, success included.

#include "core/io/file_access.h"

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"

namespace file_access_script_local {

thread_local Error last_open_error = OK;

// Wraps an opened plain file; the mode is write only for exactly WRITE.
template <typename Attach>
Ref<FileAccess> open_wrapped(const String &p_path, FileAccess::ModeFlags p_mode_flags, Attach p_attach) {
	Ref<FileAccess> plain = FileAccess::_open(p_path, p_mode_flags);
	if (plain.is_null()) {
		return plain;
	}
	Ref<FileAccessEncrypted> encrypted = memnew(FileAccessEncrypted);
	const FileAccessEncrypted::Mode mode =
			p_mode_flags == FileAccess::WRITE ? FileAccessEncrypted::MODE_WRITE_AES256 : FileAccessEncrypted::MODE_READ;
	last_open_error = p_attach(encrypted, plain, mode);
	if (last_open_error != OK) {
		return Ref<FileAccess>();
	}
	return encrypted;
}

} // namespace file_access_script_local

using file_access_script_local::last_open_error;

Ref<FileAccess> FileAccess::_open(const String &p_path, ModeFlags p_mode_flags) {
	Error err = OK;
	Ref<FileAccess> f = open(p_path, p_mode_flags, &err);
	last_open_error = err;
	return err == OK ? f : Ref<FileAccess>();
}

Ref<FileAccess> FileAccess::open_encrypted(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> &p_key,
										   const Vector<uint8_t> &p_iv) {
	return file_access_script_local::open_wrapped(
			p_path, p_mode_flags,
			[&](Ref<FileAccessEncrypted> &p_encrypted, const Ref<FileAccess> &p_plain,
				FileAccessEncrypted::Mode p_mode) {
				return p_encrypted->open_and_parse(p_plain, p_key, p_mode, true, p_iv);
			});
}

Ref<FileAccess> FileAccess::open_encrypted_with_pass(const String &p_path, ModeFlags p_mode_flags,
													 const String &p_pass) {
	return file_access_script_local::open_wrapped(
			p_path, p_mode_flags,
			[&](Ref<FileAccessEncrypted> &p_encrypted, const Ref<FileAccess> &p_plain,
				FileAccessEncrypted::Mode p_mode) {
				return p_encrypted->open_and_parse_password(p_plain, p_pass, p_mode);
			});
}

Ref<FileAccess> FileAccess::open_compressed(const String &p_path, ModeFlags p_mode_flags,
											CompressionMode p_compress_mode) {
	Ref<FileAccessCompressed> fac = memnew(FileAccessCompressed);
	fac->configure("ZCPF", Compression::Mode(p_compress_mode));
	last_open_error = fac->open_internal(p_path, p_mode_flags);
	if (last_open_error != OK) {
		return Ref<FileAccess>();
	}
	return fac;
}

Error FileAccess::get_open_error() {
	return last_open_error;
}

Ref<FileAccess> FileAccess::_create_temp(int p_mode_flags, const String &p_prefix, const String &p_extension,
										 bool p_keep) {
	return create_temp(p_mode_flags, p_prefix, p_extension, p_keep, &last_open_error);
}

Vector<uint8_t> FileAccess::_get_file_as_bytes(const String &p_path) {
	return get_file_as_bytes(p_path, &last_open_error);
}

String FileAccess::_get_file_as_string(const String &p_path) {
	return get_file_as_string(p_path, &last_open_error);
}
