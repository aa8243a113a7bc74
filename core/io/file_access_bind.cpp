// What scripts and extensions see of FileAccess: the methods in registration
// order, the big_endian property, the three enumerations and the older
// signatures kept for extensions.

#include "core/io/file_access.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

Ref<FileAccess> FileAccess::_create_temp_script(ModeFlags p_mode_flags, const String &p_prefix,
												const String &p_extension, bool p_keep) {
	return _create_temp(p_mode_flags, p_prefix, p_extension, p_keep);
}

Ref<FileAccess> FileAccess::_open_encrypted_compat(const String &p_path, ModeFlags p_mode_flags,
												   const Vector<uint8_t> &p_key) {
	return open_encrypted(p_path, p_mode_flags, p_key);
}

Ref<FileAccess> FileAccess::_create_temp_compat(int p_mode_flags, const String &p_prefix, const String &p_extension,
												bool p_keep) {
	return _create_temp(p_mode_flags, p_prefix, p_extension, p_keep);
}

void FileAccess::_store_buffer_compat(const Vector<uint8_t> &p_buffer) {
	if (!p_buffer.is_empty()) {
		store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
	}
}

String FileAccess::_get_as_text_compat(bool p_strip_cr) const {
	const String text = get_as_text();
	return p_strip_cr ? text.replace("\r", "") : text;
}

namespace file_access_bind_local {

void bind_static_forms(const StringName &p_class) {
	ClassDB::bind_static_method(p_class, "open", &FileAccess::_open);
	ClassDB::bind_static_method(p_class, "open_encrypted", &FileAccess::open_encrypted, Vector<uint8_t>());
	ClassDB::bind_static_method(p_class, "open_encrypted_with_pass", &FileAccess::open_encrypted_with_pass);
	ClassDB::bind_static_method(p_class, "open_compressed", &FileAccess::open_compressed,
								FileAccess::COMPRESSION_FASTLZ);
	ClassDB::bind_static_method(p_class, "get_open_error", &FileAccess::get_open_error);
	ClassDB::bind_static_method(p_class, "create_temp", &FileAccess::_create_temp_script, String(), String(), false);
	ClassDB::bind_static_method(p_class, "get_file_as_bytes", &FileAccess::_get_file_as_bytes);
	ClassDB::bind_static_method(p_class, "get_file_as_string", &FileAccess::_get_file_as_string);
}

void bind_reads() {
	ClassDB::bind_method("resize", &FileAccess::resize);
	ClassDB::bind_method("flush", &FileAccess::flush);
	ClassDB::bind_method("get_path", &FileAccess::get_path);
	ClassDB::bind_method("get_path_absolute", &FileAccess::get_path_absolute);
	ClassDB::bind_method("is_open", &FileAccess::is_open);
	ClassDB::bind_method("seek", &FileAccess::seek);
	ClassDB::bind_method("seek_end", &FileAccess::seek_end, int64_t(0));
	ClassDB::bind_method("get_position", &FileAccess::get_position);
	ClassDB::bind_method("get_length", &FileAccess::get_length);
	ClassDB::bind_method("eof_reached", &FileAccess::eof_reached);
	ClassDB::bind_method("get_8", &FileAccess::get_8);
	ClassDB::bind_method("get_16", &FileAccess::get_16);
	ClassDB::bind_method("get_32", &FileAccess::get_32);
	ClassDB::bind_method("get_64", &FileAccess::get_64);
	ClassDB::bind_method("get_half", &FileAccess::get_half);
	ClassDB::bind_method("get_float", &FileAccess::get_float);
	ClassDB::bind_method("get_double", &FileAccess::get_double);
	ClassDB::bind_method("get_real", &FileAccess::get_real);
	ClassDB::bind_method("get_buffer",
						 static_cast<Vector<uint8_t> (FileAccess::*)(int64_t) const>(&FileAccess::get_buffer));
	ClassDB::bind_method("get_line", &FileAccess::get_line);
	ClassDB::bind_method("get_csv_line", &FileAccess::get_csv_line, String(","));
	ClassDB::bind_method("get_as_text", &FileAccess::get_as_text);
}

void bind_writes(const StringName &p_class) {
	ClassDB::bind_static_method(p_class, "get_md5", &FileAccess::get_md5);
	ClassDB::bind_static_method(p_class, "get_sha256", &FileAccess::get_sha256);
	ClassDB::bind_method("is_big_endian", &FileAccess::is_big_endian);
	ClassDB::bind_method("set_big_endian", &FileAccess::set_big_endian);
	ClassDB::bind_method("get_error", &FileAccess::get_error);
	ClassDB::bind_method("get_var", &FileAccess::get_var, false);
	ClassDB::bind_method("store_8", &FileAccess::store_8);
	ClassDB::bind_method("store_16", &FileAccess::store_16);
	ClassDB::bind_method("store_32", &FileAccess::store_32);
	ClassDB::bind_method("store_64", &FileAccess::store_64);
	ClassDB::bind_method("store_half", &FileAccess::store_half);
	ClassDB::bind_method("store_float", &FileAccess::store_float);
	ClassDB::bind_method("store_double", &FileAccess::store_double);
	ClassDB::bind_method("store_real", &FileAccess::store_real);
	ClassDB::bind_method("store_buffer",
						 static_cast<bool (FileAccess::*)(const Vector<uint8_t> &)>(&FileAccess::store_buffer));
	ClassDB::bind_method("store_line", &FileAccess::store_line);
	ClassDB::bind_method("store_csv_line", &FileAccess::store_csv_line, String(","));
	ClassDB::bind_method("store_string", &FileAccess::store_string);
	ClassDB::bind_method("store_var", &FileAccess::store_var, false);
	ClassDB::bind_method("store_pascal_string", &FileAccess::store_pascal_string);
	ClassDB::bind_method("get_pascal_string", &FileAccess::get_pascal_string);
	ClassDB::bind_method("close", &FileAccess::close);
}

void bind_path_helpers(const StringName &p_class) {
	ClassDB::bind_static_method(p_class, "file_exists", &FileAccess::exists);
	ClassDB::bind_static_method(p_class, "get_modified_time", &FileAccess::get_modified_time);
	ClassDB::bind_static_method(p_class, "get_access_time", &FileAccess::get_access_time);
	ClassDB::bind_static_method(p_class, "get_size", &FileAccess::get_size);
	ClassDB::bind_static_method(p_class, "get_unix_permissions", &FileAccess::get_unix_permissions);
	ClassDB::bind_static_method(p_class, "set_unix_permissions", &FileAccess::set_unix_permissions);
	ClassDB::bind_static_method(p_class, "get_hidden_attribute", &FileAccess::get_hidden_attribute);
	ClassDB::bind_static_method(p_class, "set_hidden_attribute", &FileAccess::set_hidden_attribute);
	ClassDB::bind_static_method(p_class, "set_read_only_attribute", &FileAccess::set_read_only_attribute);
	ClassDB::bind_static_method(p_class, "get_read_only_attribute", &FileAccess::get_read_only_attribute);
	ClassDB::bind_static_method(p_class, "get_extended_attribute", &FileAccess::get_extended_attribute);
	ClassDB::bind_static_method(p_class, "get_extended_attribute_string", &FileAccess::get_extended_attribute_string);
	ClassDB::bind_static_method(p_class, "set_extended_attribute", &FileAccess::set_extended_attribute);
	ClassDB::bind_static_method(p_class, "set_extended_attribute_string", &FileAccess::set_extended_attribute_string);
	ClassDB::bind_static_method(p_class, "remove_extended_attribute", &FileAccess::remove_extended_attribute);
	ClassDB::bind_static_method(p_class, "get_extended_attributes_list", &FileAccess::get_extended_attributes_list);
}

} // namespace file_access_bind_local

void FileAccess::_bind_methods() {
	const StringName cls = get_class_static();
	file_access_bind_local::bind_static_forms(cls);
	file_access_bind_local::bind_reads();
	file_access_bind_local::bind_writes(cls);
	file_access_bind_local::bind_path_helpers(cls);

	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian", "is_big_endian");

	BIND_ENUM_CONSTANT(READ);
	BIND_ENUM_CONSTANT(WRITE);
	BIND_ENUM_CONSTANT(READ_WRITE);
	BIND_ENUM_CONSTANT(WRITE_READ);

	BIND_ENUM_CONSTANT(COMPRESSION_FASTLZ);
	BIND_ENUM_CONSTANT(COMPRESSION_DEFLATE);
	BIND_ENUM_CONSTANT(COMPRESSION_ZSTD);
	BIND_ENUM_CONSTANT(COMPRESSION_GZIP);
	BIND_ENUM_CONSTANT(COMPRESSION_BROTLI);

	BIND_BITFIELD_FLAG(UNIX_READ_OWNER);
	BIND_BITFIELD_FLAG(UNIX_WRITE_OWNER);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_OWNER);
	BIND_BITFIELD_FLAG(UNIX_READ_GROUP);
	BIND_BITFIELD_FLAG(UNIX_WRITE_GROUP);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_GROUP);
	BIND_BITFIELD_FLAG(UNIX_READ_OTHER);
	BIND_BITFIELD_FLAG(UNIX_WRITE_OTHER);
	BIND_BITFIELD_FLAG(UNIX_EXECUTE_OTHER);
	BIND_BITFIELD_FLAG(UNIX_SET_USER_ID);
	BIND_BITFIELD_FLAG(UNIX_SET_GROUP_ID);
	BIND_BITFIELD_FLAG(UNIX_RESTRICTED_DELETE);
}

void FileAccess::_bind_compatibility_methods() {
	const StringName cls = get_class_static();
	const Variant empty_text = String();
	const Variant no_keep = false;
	const Variant *temp_defaults[] = {&empty_text, &empty_text, &no_keep};
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, create_static_method_bind(cls, &FileAccess::_open_encrypted_compat),
						   true, "open_encrypted", nullptr, 0);
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, create_static_method_bind(cls, &FileAccess::_create_temp_compat), true,
						   "create_temp", temp_defaults, 3);
	ClassDB::bind_compatibility_method("store_8", &FileAccess::_store_8_compat);
	ClassDB::bind_compatibility_method("store_16", &FileAccess::_store_16_compat);
	ClassDB::bind_compatibility_method("store_32", &FileAccess::_store_32_compat);
	ClassDB::bind_compatibility_method("store_64", &FileAccess::_store_64_compat);
	ClassDB::bind_compatibility_method("store_half", &FileAccess::_store_half_compat);
	ClassDB::bind_compatibility_method("store_float", &FileAccess::_store_float_compat);
	ClassDB::bind_compatibility_method("store_double", &FileAccess::_store_double_compat);
	ClassDB::bind_compatibility_method("store_real", &FileAccess::_store_real_compat);
	ClassDB::bind_compatibility_method("store_buffer", &FileAccess::_store_buffer_compat);
	ClassDB::bind_compatibility_method("store_line", &FileAccess::_store_line_compat);
	ClassDB::bind_compatibility_method("store_csv_line", &FileAccess::_store_csv_line_compat, String(","));
	ClassDB::bind_compatibility_method("store_string", &FileAccess::_store_string_compat);
	ClassDB::bind_compatibility_method("store_var", &FileAccess::_store_var_compat, false);
	ClassDB::bind_compatibility_method("store_pascal_string", &FileAccess::_store_pascal_string_compat);
	ClassDB::bind_compatibility_method("get_as_text", &FileAccess::_get_as_text_compat, false);
}
