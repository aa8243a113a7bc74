// Resource savers that a project writes as scripts.

#include "core/io/resource_saver.h"

#include "core/io/resource_format_script.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

Ref<ResourceFormatSaver> ResourceSaver::find_saver_by_script_path(const String &p_script_path) {
	for (int i = 0; i < saver_count; i++) {
		const Script *script = ResourceFormatScript::script_of(savers[i].ptr());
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
	Object *format = nullptr;
	if (!ResourceFormatScript::instantiate(p_script_path, ResourceFormatSaver::get_class_static(), "saver", format)) {
		return false;
	}
	add_resource_format_saver(Ref<ResourceFormatSaver>(Object::cast_to<ResourceFormatSaver>(format)));
	return true;
}

void ResourceSaver::add_custom_savers() {
	ResourceFormatScript::for_each_global_class(ResourceFormatSaver::get_class_static(),
												&add_custom_resource_format_saver);
}

void ResourceSaver::remove_script_savers() {
	LocalVector<Ref<ResourceFormatSaver>> scripted;
	for (int i = 0; i < saver_count; i++) {
		if (ResourceFormatScript::script_of(savers[i].ptr())) {
			scripted.push_back(savers[i]);
		}
	}
	for (const Ref<ResourceFormatSaver> &format : scripted) {
		remove_resource_format_saver(format);
	}
}
