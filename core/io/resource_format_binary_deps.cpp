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

void add_known_class(const StringName &p_class, HashSet<StringName> *r_classes) {
	if (ClassDB::class_exists(p_class)) {
		r_classes->insert(p_class);
	}
}

// The node types of a loaded scene's state and the classes of the live objects
// its node properties hold. The scene classes live in a layer above this one,
// so the state is read through its bound methods.
void add_scene_classes(Object *p_state, HashSet<StringName> *r_classes) {
	const int node_count = p_state->call("get_node_count");
	for (int i = 0; i < node_count; i++) {
		add_known_class(p_state->call("get_node_type", i), r_classes);
		const int property_count = p_state->call("get_node_property_count", i);
		for (int j = 0; j < property_count; j++) {
			const Object *object = p_state->call("get_node_property_value", i, j).get_validated_object();
			if (object) {
				add_known_class(object->get_class(), r_classes);
			}
		}
	}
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
	if (loader.type != "PackedScene") {
		return;
	}
	ResourceLoaderBinary scene_loader;
	scene_loader.local_path = loader.local_path;
	scene_loader.base_path = loader.base_path;
	Error err = loader.file->reopen(p_path, FileAccess::READ);
	if (err == OK) {
		scene_loader.open(loader.file);
		err = scene_loader.load();
	}
	ERR_FAIL_COND(err != OK);
	const Variant state = scene_loader.resource->call("get_state");
	Object *state_object = state.get_validated_object();
	ERR_FAIL_NULL(state_object);
	resource_format_binary_deps_local::add_scene_classes(state_object, r_classes);
}
