// Rewrites a binary resource file so that its external references name new
// paths. The header and tables are copied field by field with the external
// paths replaced, the records after them byte for byte; the internal offsets
// move by the change in size. The new file replaces the old one only once it
// is complete, so every failure leaves the old file as it was.

#include "core/config/project_settings.h"
#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_format_binary_output.h"
#include "core/io/resource_uid.h"

namespace resource_format_binary_rename_local {

String localize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(p_path) : p_path;
}

// The path that leads from the folder p_dir to p_path, both under one root.
String relative_path(const String &p_dir, const String &p_path) {
	const Vector<String> from = p_dir.trim_prefix("res://").split("/", false);
	const Vector<String> to = p_path.trim_prefix("res://").split("/", false);
	int common = 0;
	while (common < from.size() && common < to.size() - 1 && from[common] == to[common]) {
		common++;
	}
	String result;
	for (int i = common; i < from.size(); i++) {
		result += "../";
	}
	for (int i = common; i < to.size(); i++) {
		result += (i > common ? "/" : "") + to[i];
	}
	return result;
}

class DependencyRewrite {
	String path;
	String folder;
	const HashMap<String, String> &map;
	ResourceLoaderBinary reader;
	Ref<FileAccess> out;
	bool corrupt = false;
	bool old_format = false;
	uint64_t metadata_at = 0;
	uint64_t metadata_offset = 0;

	uint64_t remaining() const {
		const uint64_t length = reader.file->get_length();
		const uint64_t position = reader.file->get_position();
		return position < length ? length - position : 0;
	}
	// A table of p_count entries of at least p_min_size bytes each must fit.
	uint32_t read_count(uint32_t p_min_size) {
		const uint32_t count = reader.file->get_32();
		if (uint64_t(count) * p_min_size > remaining()) {
			corrupt = true;
			return 0;
		}
		out->store_32(count);
		return count;
	}
	// A length the file cannot hold leaves the reader at its end.
	String read_string() {
		const String text = reader.read_unicode_string();
		corrupt = corrupt || reader.file->eof_reached();
		return text;
	}
	void copy_string() { ResourceFormatSaverBinaryInstance::write_string(out, read_string()); }

	Error copy_header();
	void copy_external_entry(bool p_uses_uids);
	String renamed(const String &p_path, int64_t &r_uid) const;

public:
	DependencyRewrite(const String &p_path, const HashMap<String, String> &p_map)
		: path(p_path), folder(p_path.get_base_dir()), map(p_map) {}

	Error run();
	// Whether run() stopped because the file is too old to be rewritten in place.
	bool is_old_format() const { return old_format; }
};

Error DependencyRewrite::copy_header() {
	const bool big_endian = reader.file->get_32() != 0;
	const bool real64_mark = reader.file->get_32() != 0;
	reader.file->set_big_endian(big_endian);
	out->store_32(big_endian ? 1 : 0);
	out->store_32(real64_mark ? 1 : 0);
	out->set_big_endian(big_endian);
	const uint32_t major = reader.file->get_32();
	const uint32_t minor = reader.file->get_32();
	const uint32_t format_version = reader.file->get_32();
	if (format_version == 0) {
		old_format = true;
		return ERR_FILE_UNRECOGNIZED;
	}
	ERR_FAIL_COND_V_MSG(format_version > ResourceLoaderBinary::FORMAT_VERSION ||
								major > ResourceLoaderBinary::ENGINE_MAJOR,
						ERR_FILE_UNRECOGNIZED,
						vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) "
								"which are not supported by your engine version (%s).",
								path, format_version, major, minor, "4.7"));
	out->store_32(major);
	out->store_32(minor);
	out->store_32(format_version);
	copy_string();
	metadata_at = out->get_position();
	metadata_offset = reader.file->get_64();
	out->store_64(0);
	const uint32_t flags = reader.file->get_32();
	out->store_32(flags);
	out->store_64(reader.file->get_64());
	if (flags & ResourceLoaderBinary::FLAG_SCRIPT_CLASS) {
		copy_string();
	}
	for (int i = 0; i < ResourceLoaderBinary::RESERVED_WORDS; i++) {
		out->store_32(0);
		reader.file->get_32();
	}
	reader.uses_uids = flags & ResourceLoaderBinary::FLAG_UIDS;
	return OK;
}

// The path an entry names after the rename. The stored UID is kept only while
// the entry still names the same resource.
String DependencyRewrite::renamed(const String &p_path, int64_t &r_uid) const {
	const String *target = map.getptr(p_path);
	if (!target) {
		return p_path;
	}
	r_uid = ResourceUID::INVALID_ID;
	return *target;
}

void DependencyRewrite::copy_external_entry(bool p_uses_uids) {
	ResourceFormatSaverBinaryInstance::write_string(out, read_string());
	String entry_path = read_string();
	int64_t uid = p_uses_uids ? int64_t(reader.file->get_64()) : ResourceUID::INVALID_ID;
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uid != ResourceUID::INVALID_ID && uids->has_id(uid)) {
		entry_path = uids->get_id_path(uid);
	}
	const bool relative = !entry_path.begins_with("res://");
	if (relative) {
		entry_path = folder.path_join(entry_path).simplify_path();
	}
	const String full_path = renamed(entry_path, uid);
	ResourceFormatSaverBinaryInstance::write_string(out, relative ? relative_path(folder, full_path) : full_path);
	if (p_uses_uids) {
		const int64_t saver_uid = ResourceSaver::get_resource_id_for_path(full_path, false);
		out->store_64(uint64_t(saver_uid != ResourceUID::INVALID_ID ? saver_uid : uid));
	}
}

Error DependencyRewrite::run() {
	Ref<FileAccess> file = FileAccess::open(path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_CANT_OPEN, vformat("Cannot open file '%s'.", path));
	uint8_t magic[4] = {};
	file->get_buffer(magic, 4);
	const bool compressed = memcmp(magic, "RSCC", 4) == 0;
	if (compressed) {
		Ref<FileAccessCompressed> decompressed(memnew(FileAccessCompressed));
		const Error err = decompressed->open_after_magic(file);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot open file '%s'.", path));
		file = decompressed;
	} else {
		ERR_FAIL_COND_V_MSG(memcmp(magic, "RSRC", 4) != 0, ERR_FILE_UNRECOGNIZED,
							vformat("Unrecognized binary resource file '%s'.", path));
	}
	reader.file = file;
	BinaryResourceOutput output;
	ERR_FAIL_COND_V_MSG(output.open(path, compressed) != OK, compressed ? ERR_FILE_CORRUPT : ERR_CANT_CREATE,
						vformat("Cannot create file '%s.depren'.", path));
	out = output.file;
	if (!compressed) {
		out->store_buffer(magic, 4);
	}
	const Error header = copy_header();
	if (header != OK) {
		return header;
	}
	const uint32_t string_count = read_count(4);
	for (uint32_t i = 0; i < string_count && !corrupt; i++) {
		copy_string();
	}
	const uint32_t external_count = corrupt ? 0 : read_count(8);
	for (uint32_t i = 0; i < external_count && !corrupt; i++) {
		copy_external_entry(reader.uses_uids);
	}
	const int64_t delta = int64_t(out->get_position()) - int64_t(reader.file->get_position());
	const uint32_t internal_count = corrupt ? 0 : read_count(12);
	for (uint32_t i = 0; i < internal_count && !corrupt; i++) {
		copy_string();
		out->store_64(uint64_t(int64_t(reader.file->get_64()) + delta));
	}
	ERR_FAIL_COND_V_MSG(corrupt, ERR_FILE_CORRUPT, vformat("Premature end of file (EOF): '%s'.", path));
	uint8_t block[4096];
	for (uint64_t count = sizeof(block); count == sizeof(block);) {
		count = reader.file->get_buffer(block, sizeof(block));
		out->store_buffer(block, count);
	}
	reader.file.unref();
	// No import metadata is recorded as offset 0, which must stay 0.
	if (metadata_offset != 0) {
		out->seek(metadata_at);
		out->store_64(uint64_t(int64_t(metadata_offset) + delta));
	}
	const Error written = out->get_error();
	out.unref();
	if (written != OK && written != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	return output.commit() == OK ? OK : ERR_CANT_CREATE;
}

// Files of the first format version keep no room to rewrite tables in place:
// they are loaded with the new paths and saved again in the current format.
Error resave_old_format(const String &p_path, const HashMap<String, String> &p_map) {
	WARN_PRINT(vformat("This file is old, so it can't refactor dependencies, opening and resaving '%s'.", p_path));
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_FILE_CANT_OPEN, vformat("Cannot open file '%s'.", p_path));
	ResourceLoaderBinary loader;
	loader.local_path = p_path;
	loader.base_path = p_path;
	loader.path_remaps = p_map;
	loader.open(file);
	if (loader.load() != OK || loader.resource.is_null()) {
		return ERR_FILE_CORRUPT;
	}
	Ref<ResourceFormatSaverBinary> saver;
	saver.instantiate();
	return saver->save(loader.resource, p_path);
}

} // namespace resource_format_binary_rename_local

Error ResourceFormatLoaderBinary::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	const String path = resource_format_binary_rename_local::localize(p_path);
	resource_format_binary_rename_local::DependencyRewrite rewrite(path, p_map);
	const Error err = rewrite.run();
	if (rewrite.is_old_format()) {
		return resource_format_binary_rename_local::resave_old_format(path, p_map);
	}
	return err;
}
