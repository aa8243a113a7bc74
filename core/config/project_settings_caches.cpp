// The project's cache files in its data folder: the scene groups cache, read
// once at set-up, and the global script classes, registered again with the
// script server whenever a pack loaded later may have brought new ones.

#include "core/config/project_settings.h"

#include "core/io/config_file.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"

String ProjectSettings::get_scene_groups_cache_path() const {
	return get_project_data_path().path_join("scene_groups_cache.cfg");
}

void ProjectSettings::load_scene_groups_cache() {
	Ref<ConfigFile> cache;
	cache.instantiate();
	if (cache->load(get_scene_groups_cache_path()) != OK) {
		return;
	}
	for (const String &scene : cache->get_sections()) {
		const Array groups = cache->get_value(scene, "groups", Array());
		HashSet<StringName> names;
		for (int i = 0; i < groups.size(); i++) {
			const Variant &group = groups[i];
			const Variant::Type type = group.get_type();
			names.insert(type == Variant::STRING_NAME || type == Variant::STRING ? StringName(group) : StringName());
		}
		scene_groups_cache[scene] = names;
	}
}

void ProjectSettings::_reload_global_classes() {
	global_class_list_loaded = false;
	const Array classes = get_global_class_list();
	for (int i = 0; i < classes.size(); i++) {
		if (classes[i].get_type() != Variant::DICTIONARY) {
			continue;
		}
		const Dictionary entry = classes[i];
		if (!entry.has("class") || !entry.has("language") || !entry.has("path") || !entry.has("base") ||
			!entry.has("is_abstract") || !entry.has("is_tool")) {
			continue;
		}
		ScriptServer::add_global_class(entry["class"], entry["base"], entry["language"], entry["path"],
									   bool(entry["is_abstract"]), bool(entry["is_tool"]));
	}
	if (ResourceUID *uids = ResourceUID::get_singleton()) {
		uids->load_from_cache(false);
	}
}
