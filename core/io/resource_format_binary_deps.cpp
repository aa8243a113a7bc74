// The binary loader's queries on a file's tables: the external resources it
// refers to and the classes its records need, without loading it for use.

#include "core/config/project_settings.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"

namespace resource_format_binary_deps_local {

// Opens the file's tables with the stored paths as written; false (nothing to list) on failure.
bool open_tables(const String &p_path, ResourceLoaderBinary &r_loader) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), false, vformat("Cannot open file '%s'.", p_path));
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	r_loader.local_path = settings ? settings->localize_path(p_path) : p_path;
	r_loader.base_path = r_loader.local_path;
	r_loader.open(file, false, true);
	return r_loader.error == OK;
}

// "path", or with a UID "uid://...::path"; with types the type goes between.
String dependency_text(const ResourceLoaderBinary::ExtResource &p_entry, bool p_add_types) {
	String text = p_entry.path;
	String fallback;
	if (p_entry.uid != ResourceUID::INVALID_ID) {
		text = ResourceUID::get_singleton()->id_to_text(p_entry.uid);
		fallback = p_entry.path;
	}
	if (p_add_types && !p_entry.type.is_empty()) {
		text += "::" + p_entry.type;
	}
	if (!fallback.is_empty()) {
		if (!p_add_types) {
			text += "::";
		}
		text += "::" + fallback;
	}
	return text;
}

} // namespace resource_format_binary_deps_local

void ResourceFormatLoaderBinary::get_dependencies(const String &p_path, List<String> *p_dependencies,
												  bool p_add_types) {
	ResourceLoaderBinary loader;
	if (!resource_format_binary_deps_local::open_tables(p_path, loader)) {
		return;
	}
	for (const ResourceLoaderBinary::ExtResource &entry : loader.external_resources) {
		p_dependencies->push_back(resource_format_binary_deps_local::dependency_text(entry, p_add_types));
	}
}

void ResourceFormatLoaderBinary::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	ResourceLoaderBinary loader;
	if (!resource_format_binary_deps_local::open_tables(p_path, loader)) {
		return;
	}
	for (const ResourceLoaderBinary::IntResource &entry : loader.internal_resources) {
		loader.file->seek(entry.offset);
		const String record_type = loader.read_unicode_string();
		if (loader.file->get_error() == OK && !record_type.is_empty() && ClassDB::class_exists(record_type)) {
			r_classes->insert(record_type);
		}
	}
}
