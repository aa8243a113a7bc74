#include "core/io/resource_format_binary.h"

#include "core/config/project_settings.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace resource_format_binary_loader_local {

String localize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(p_path) : p_path;
}

} // namespace resource_format_binary_loader_local

uint64_t ResourceLoaderBinary::remaining() const {
	const uint64_t length = file->get_length();
	const uint64_t position = file->get_position();
	return position < length ? length - position : 0;
}

String ResourceLoaderBinary::read_unicode_string() {
	const int32_t length = int32_t(file->get_32());
	if (length <= 0 || uint64_t(length) > remaining()) {
		// A count the file cannot hold reads as empty and leaves the reader at the end.
		if (length > 0) {
			file->seek_end();
			file->get_8();
		}
		return String();
	}
	if (string_buffer.size() < length) {
		string_buffer.resize(length);
	}
	file->get_buffer(reinterpret_cast<uint8_t *>(string_buffer.ptrw()), length);
	return String::from_utf8(string_buffer.ptr(), int(strnlen(string_buffer.ptr(), length)));
}

StringName ResourceLoaderBinary::read_string_ref() {
	const uint32_t reference = file->get_32();
	if (!(reference & 0x80000000)) {
		return reference < uint32_t(string_table.size()) ? string_table[reference] : StringName();
	}
	const uint32_t length = reference & 0x7FFFFFFF;
	if (length == 0 || length > remaining()) {
		return StringName();
	}
	if (uint32_t(string_buffer.size()) < length) {
		string_buffer.resize(length);
	}
	file->get_buffer(reinterpret_cast<uint8_t *>(string_buffer.ptrw()), length);
	return StringName(String::from_utf8(string_buffer.ptr(), int(strnlen(string_buffer.ptr(), length))));
}

String ResourceLoaderBinary::_resolve_external_path(const String &p_path) const {
	String path = p_path;
	if (path.find("://") == -1 && !path.is_absolute_path()) {
		path = resource_format_binary_loader_local::localize(base_path.get_base_dir().path_join(path));
	}
	if (const String *remapped = path_remaps.getptr(path)) {
		path = *remapped;
	}
	path = path.simplify_path();
	if (path.begins_with("uid://")) {
		return path;
	}
	// References that leave the project's resources would read arbitrary files.
	if (!path.begins_with("res://") || path.begins_with("res://..")) {
		ERR_PRINT(vformat("'%s': External resource path outside the project refused: '%s'.", local_path, p_path));
		return String();
	}
	return path;
}

bool ResourceLoaderBinary::_read_magic(bool p_report) {
	uint8_t magic[4] = {};
	file->get_buffer(magic, 4);
	if (memcmp(magic, "RSCC", 4) == 0) {
		Ref<FileAccessCompressed> compressed(memnew(FileAccessCompressed));
		error = compressed->open_after_magic(file);
		if (error != OK) {
			file.unref();
			if (p_report) {
				ERR_PRINT(vformat("Failed to open binary resource file: '%s'.", local_path));
			}
			return false;
		}
		file = compressed;
		return true;
	}
	if (memcmp(magic, "RSRC", 4) != 0) {
		error = ERR_FILE_UNRECOGNIZED;
		file.unref();
		if (p_report) {
			ERR_PRINT(vformat("Unrecognized binary resource file: '%s'.", local_path));
		}
		return false;
	}
	return true;
}

bool ResourceLoaderBinary::_read_versions(bool p_report) {
	const bool big_endian = file->get_32() != 0;
	file->get_32();
	file->set_big_endian(big_endian);
	const uint32_t major = file->get_32();
	const uint32_t minor = file->get_32();
	format_version = file->get_32();
	if (format_version > FORMAT_VERSION || major > ENGINE_MAJOR) {
		file.unref();
		error = ERR_FILE_UNRECOGNIZED;
		if (p_report) {
			ERR_PRINT(vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) "
							  "which are not supported by your engine version (%s).",
							  local_path, format_version, major, minor, "4.7"));
		}
		return false;
	}
	return true;
}

void ResourceLoaderBinary::open(const Ref<FileAccess> &p_file, bool p_no_resources, bool p_keep_uid_paths) {
	error = OK;
	file = p_file;
	if (!_read_magic(true) || !_read_versions(true)) {
		return;
	}
	type = read_unicode_string();
	import_metadata_offset = file->get_64();
	const uint32_t flags = file->get_32();
	named_ids = flags & FLAG_NAMED_IDS;
	uses_uids = flags & FLAG_UIDS;
	reals_as_double = flags & FLAG_REAL64;
	file->set_real_is_double(reals_as_double);
	const int64_t header_uid = int64_t(file->get_64());
	uid = uses_uids ? header_uid : -1;
	if (flags & FLAG_SCRIPT_CLASS) {
		script_class = read_unicode_string();
	}
	for (int i = 0; i < RESERVED_WORDS; i++) {
		file->get_32();
	}
	if (p_no_resources) {
		return;
	}
	error = _read_tables(p_keep_uid_paths);
	if (error == OK && file->eof_reached()) {
		error = ERR_FILE_CORRUPT;
	}
	if (error != OK) {
		file.unref();
		ERR_PRINT(vformat("Premature end of file (EOF): '%s'.", local_path));
	}
}

Error ResourceLoaderBinary::_read_tables(bool p_keep_uid_paths) {
	// Each string takes at least its count word, each entry at least two.
	const uint32_t string_count = file->get_32();
	if (uint64_t(string_count) * 4 > remaining()) {
		return ERR_FILE_CORRUPT;
	}
	string_table.resize(string_count);
	for (uint32_t i = 0; i < string_count; i++) {
		string_table.write[i] = read_unicode_string();
	}
	const uint32_t external_count = file->get_32();
	if (uint64_t(external_count) * 8 > remaining()) {
		return ERR_FILE_CORRUPT;
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	for (uint32_t i = 0; i < external_count; i++) {
		ExtResource entry;
		entry.type = read_unicode_string();
		entry.path = read_unicode_string();
		if (uses_uids) {
			entry.uid = int64_t(file->get_64());
		}
		if (!p_keep_uid_paths && entry.uid != -1) {
			if (uids->has_id(entry.uid)) {
				entry.path = uids->get_id_path(entry.uid);
			} else {
				WARN_PRINT(vformat("'%s': In external resource #%d, invalid UID: '%s' - using text path instead: '%s'.",
								   base_path, i, uids->id_to_text(entry.uid), entry.path));
			}
		}
		external_resources.push_back(entry);
	}
	const uint32_t internal_count = file->get_32();
	if (uint64_t(internal_count) * 12 > remaining()) {
		return ERR_FILE_CORRUPT;
	}
	for (uint32_t i = 0; i < internal_count; i++) {
		IntResource entry;
		entry.path = read_unicode_string();
		entry.offset = file->get_64();
		internal_resources.push_back(entry);
	}
	return OK;
}

Error ResourceLoaderBinary::load() {
	if (error != OK) {
		return error;
	}
	for (ExtResource &entry : external_resources) {
		const String path = _resolve_external_path(entry.path);
		if (!path.is_empty()) {
			entry.path = path;
			entry.load_token = ResourceLoader::_load_start(
					path, entry.type,
					use_sub_threads ? ResourceLoader::RUN_AS_TASK_WITH_SUB_THREADS : ResourceLoader::RUN_ON_CALLER,
					external_cache_mode);
		}
		if (entry.load_token.is_null()) {
			if (ResourceLoader::get_abort_on_missing_resources()) {
				error = ERR_FILE_MISSING_DEPENDENCIES;
				ERR_FAIL_V_MSG(error, vformat("Can't load dependency: '%s'.", entry.path));
			}
			ResourceLoader::report_dependency_error(local_path, entry.path, entry.type);
		}
	}
	for (int i = 0; i < internal_resources.size(); i++) {
		error = _load_internal(i);
		if (error != OK || resource.is_valid()) {
			return error;
		}
	}
	return ERR_FILE_EOF;
}

Error ResourceLoaderBinary::_load_internal(int p_index) {
	const bool main = p_index == internal_resources.size() - 1;
	String path;
	String id;
	if (!main) {
		path = internal_resources[p_index].path;
		if (path.begins_with("local://")) {
			id = path.substr(8);
			path = base_path + "::" + id;
			internal_resources.write[p_index].path = path;
		}
		if (cache_mode == ResourceFormatLoader::CACHE_MODE_REUSE && ResourceCache::has(path)) {
			Ref<Resource> cached = ResourceCache::get_ref(path);
			if (cached.is_valid()) {
				internal_by_path[path] = cached;
				return OK;
			}
		}
	} else if (cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE && !ResourceCache::has(base_path)) {
		path = base_path;
	}
	file->seek(internal_resources[p_index].offset);
	const String record_type = read_unicode_string();
	Ref<Resource> r;
	if (main) {
		r = ResourceLoader::find_resource_ref_override(local_path);
	}
	if (r.is_null() && cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE) {
		Ref<Resource> cached = ResourceCache::get_ref(path);
		if (cached.is_valid() && cached->get_class() == record_type) {
			cached->reset_state();
			r = cached;
		}
	}
	if (r.is_null()) {
		Object *object = ClassDB::instantiate(record_type);
		ERR_FAIL_NULL_V_MSG(object, ERR_FILE_CORRUPT,
							vformat("'%s': Resource of unrecognized type in file: '%s'.", local_path, record_type));
		r = Ref<Resource>(Object::cast_to<Resource>(object));
		if (r.is_null()) {
			const String class_name = object->get_class();
			memdelete(object);
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT,
						   vformat("'%s': Resource type in resource field not a resource, type is: %s.", local_path,
								   class_name));
		}
	}
	if (!path.is_empty()) {
		if (cache_mode == ResourceFormatLoader::CACHE_MODE_IGNORE) {
			r->set_path_cache(path);
		} else {
			r->set_path(path, cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE);
		}
	}
	r->set_scene_unique_id(id);
	if (!main) {
		internal_by_path[path] = r;
	}
	const int32_t property_count = int32_t(file->get_32());
	// A property takes at least its name reference and a value tag.
	ERR_FAIL_COND_V_MSG(property_count > 0 && uint64_t(property_count) * 8 > remaining(), ERR_FILE_CORRUPT,
						"Property count exceeds the file's length.");
	for (int32_t j = 0; j < property_count; j++) {
		const StringName name = read_string_ref();
		ERR_FAIL_COND_V(name == StringName(), ERR_FILE_CORRUPT);
		Variant value;
		const Error err = parse_variant(value);
		if (err != OK) {
			return err;
		}
		r->set(name, value);
	}
	if (progress) {
		*progress = float(p_index + 1) / float(internal_resources.size());
	}
	loaded_resources.push_back(r);
	if (main) {
		file.unref();
		resource = r;
		resource->set_translation_remapped(false);
	}
	return OK;
}
