#include "scene/resources/packed_scene.h"

#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/dictionary.h"

PackedScene::PackedScene() {
	state.instantiate();
}

void PackedScene::reset_state() {
	state->clear();
}

void PackedScene::reload_from_file() {
	const String path = get_path();
	if (!path.begins_with("res://") || path.find("::") != -1) {
		return;
	}
	const Ref<PackedScene> fresh = ResourceLoader::load(ResourceLoader::path_remap(path), get_class(),
														ResourceFormatLoader::CACHE_MODE_IGNORE);
	if (fresh.is_null()) {
		return;
	}
	// The loaded tables move into this scene's own state object, which every
	// holder of it then sees; the property copy only clears it first.
	const Ref<SceneState> loaded_state = fresh->state;
	fresh->state.instantiate();
	fresh->state->set_path(fresh->get_path());
	copy_from(fresh);
	state->copy_from(loaded_state);
}

void PackedScene::set_path(const String &p_path, bool p_take_over) {
	state->set_path(p_path);
	Resource::set_path(p_path, p_take_over);
}

void PackedScene::set_path_cache(const String &p_path) {
	state->set_path(p_path);
	Resource::set_path_cache(p_path);
}

void PackedScene::_set_bundled_scene(const Dictionary &p_dictionary) {
	state->set_bundled_scene(p_dictionary);
}

Dictionary PackedScene::_get_bundled_scene() const {
	return state->get_bundled_scene();
}

void PackedScene::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::add_resource_base_extension("scn", cls);
	ClassDB::bind_method("can_instantiate", &PackedScene::can_instantiate);
	ClassDB::bind_method("_set_bundled_scene", &PackedScene::_set_bundled_scene);
	ClassDB::bind_method("_get_bundled_scene", &PackedScene::_get_bundled_scene);
	ClassDB::bind_method("get_state", &PackedScene::get_state);

	ClassDB::add_property(cls,
						  PropertyInfo(Variant::DICTIONARY, "_bundled", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL),
						  "_set_bundled_scene", "_get_bundled_scene");

	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_DISABLED);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_INSTANCE);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_MAIN);
	BIND_ENUM_CONSTANT(GEN_EDIT_STATE_MAIN_INHERITED);
}
