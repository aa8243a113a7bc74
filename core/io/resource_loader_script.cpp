// Resource loaders that a project writes as scripts.

#include "core/io/resource_loader.h"

#include "core/io/resource_format_script.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

Ref<ResourceFormatLoader> ResourceLoader::find_loader_by_script_path(const String &p_script_path) {
	for (int i = 0; i < loader_count; i++) {
		const Script *script = ResourceFormatScript::script_of(loaders[i].ptr());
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
	Object *format = nullptr;
	if (!ResourceFormatScript::instantiate(p_script_path, ResourceFormatLoader::get_class_static(), "loader", format)) {
		return false;
	}
	add_resource_format_loader(Ref<ResourceFormatLoader>(Object::cast_to<ResourceFormatLoader>(format)));
	return true;
}

void ResourceLoader::add_script_class_loaders() {
	ResourceFormatScript::for_each_global_class(ResourceFormatLoader::get_class_static(),
												&add_custom_resource_format_loader);
}

void ResourceLoader::remove_script_loaders() {
	LocalVector<Ref<ResourceFormatLoader>> scripted;
	for (int i = 0; i < loader_count; i++) {
		if (ResourceFormatScript::script_of(loaders[i].ptr())) {
			scripted.push_back(loaders[i]);
		}
	}
	for (const Ref<ResourceFormatLoader> &format : scripted) {
		remove_resource_format_loader(format);
	}
}
