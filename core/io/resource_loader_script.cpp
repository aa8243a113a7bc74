// Resource loaders that a project writes as scripts.

#include "core/io/resource_loader.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"

namespace resource_loader_script_local {

// The script a loader runs, or null.
Script *script_of(const Ref<ResourceFormatLoader> &p_loader) {
	ScriptInstance *instance = p_loader.is_valid() ? p_loader->get_script_instance() : nullptr;
	return instance ? instance->get_script().ptr() : nullptr;
}

} // namespace resource_loader_script_local

Ref<ResourceFormatLoader> ResourceLoader::find_loader_by_script_path(const String &p_script_path) {
	for (int i = 0; i < loader_count; i++) {
		const Script *script = resource_loader_script_local::script_of(loaders[i]);
		if (script && script->get_path() == p_script_path) {
			return loaders[i];
		}
	}
	return Ref<ResourceFormatLoader>();
}

bool ResourceLoader::add_custom_resource_format_loader(const String &p_script_path) {
	if (find_loader_by_script_path(p_script_path).is_valid()) {
		return false;
	}
	Ref<Resource> res = ResourceLoader::load(p_script_path);
	ERR_FAIL_COND_V(res.is_null(), false);
	ERR_FAIL_COND_V(!res->is_class("Script"), false);

	Ref<Script> script(Object::cast_to<Script>(res.ptr()));
	const StringName base_type = script->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(base_type, ResourceFormatLoader::get_class_static());
	ERR_FAIL_COND_V_MSG(!valid_type, false,
						vformat("Failed to add a custom resource loader, script '%s' does not inherit "
								"'ResourceFormatLoader'.",
								p_script_path));

	Object *obj = ClassDB::_instantiate_internal(base_type);
	ERR_FAIL_NULL_V_MSG(obj, false,
						vformat("Failed to add a custom resource loader, cannot instantiate '%s'.", base_type));
	Ref<ResourceFormatLoader> loader(Object::cast_to<ResourceFormatLoader>(obj));
	loader->set_script(Variant(script.ptr()));
	add_resource_format_loader(loader);
	return true;
}

void ResourceLoader::add_script_class_loaders() {
	const String loader_base = ResourceFormatLoader::get_class_static();
	LocalVector<StringName> classes;
	ScriptServer::get_global_class_list(classes);
	for (const StringName &name : classes) {
		if (String(ScriptServer::get_global_class_native_base(name)) == loader_base) {
			add_custom_resource_format_loader(ScriptServer::get_global_class_path(name));
		}
	}
}

void ResourceLoader::remove_script_loaders() {
	LocalVector<Ref<ResourceFormatLoader>> scripted;
	for (int i = 0; i < loader_count; i++) {
		if (resource_loader_script_local::script_of(loaders[i])) {
			scripted.push_back(loaders[i]);
		}
	}
	for (const Ref<ResourceFormatLoader> &loader : scripted) {
		remove_resource_format_loader(loader);
	}
}
