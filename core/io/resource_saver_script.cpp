// Resource savers that a project writes as scripts.

#include "core/io/resource_saver.h"

#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

namespace resource_saver_script_local {

// The script a saver runs, or null.
Script *script_of(const Ref<ResourceFormatSaver> &p_saver) {
	ScriptInstance *instance = p_saver.is_valid() ? p_saver->get_script_instance() : nullptr;
	return instance ? instance->get_script().ptr() : nullptr;
}

} // namespace resource_saver_script_local

Ref<ResourceFormatSaver> ResourceSaver::find_saver_by_script_path(const String &p_script_path) {
	for (int i = 0; i < saver_count; i++) {
		const Script *script = resource_saver_script_local::script_of(savers[i]);
		if (script && script->get_path() == p_script_path) {
			return savers[i];
		}
	}
	return Ref<ResourceFormatSaver>();
}

bool ResourceSaver::add_custom_resource_format_saver(const String &p_script_path) {
	if (find_saver_by_script_path(p_script_path).is_valid()) {
		return false;
	}
	Ref<Resource> res = ResourceLoader::load(p_script_path);
	ERR_FAIL_COND_V(res.is_null(), false);
	ERR_FAIL_COND_V(!res->is_class("Script"), false);

	Ref<Script> script(Object::cast_to<Script>(res.ptr()));
	const StringName base_type = script->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(base_type, ResourceFormatSaver::get_class_static());
	ERR_FAIL_COND_V_MSG(!valid_type, false,
						vformat("Failed to add a custom resource saver, script '%s' does not inherit "
								"'ResourceFormatSaver'.",
								p_script_path));

	Object *obj = ClassDB::_instantiate_internal(base_type);
	ERR_FAIL_NULL_V_MSG(obj, false,
						vformat("Failed to add a custom resource saver, cannot instantiate '%s'.", base_type));
	Ref<ResourceFormatSaver> saver(Object::cast_to<ResourceFormatSaver>(obj));
	saver->set_script(Variant(script.ptr()));
	add_resource_format_saver(saver);
	return true;
}

void ResourceSaver::add_custom_savers() {
	const StringName saver_base = ResourceFormatSaver::get_class_static();
	LocalVector<StringName> classes;
	ScriptServer::get_global_class_list(classes);
	for (const StringName &name : classes) {
		if (String(ScriptServer::get_global_class_native_base(name)) == String(saver_base)) {
			add_custom_resource_format_saver(ScriptServer::get_global_class_path(name));
		}
	}
}

void ResourceSaver::remove_script_savers() {
	LocalVector<Ref<ResourceFormatSaver>> scripted;
	for (int i = 0; i < saver_count; i++) {
		if (resource_saver_script_local::script_of(savers[i])) {
			scripted.push_back(savers[i]);
		}
	}
	for (const Ref<ResourceFormatSaver> &saver : scripted) {
		remove_resource_format_saver(saver);
	}
}
