#include "core/io/resource_format_script.h"

#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/templates/local_vector.h"

Script *ResourceFormatScript::script_of(const Object *p_format) {
	ScriptInstance *instance = p_format ? p_format->get_script_instance() : nullptr;
	return instance ? instance->get_script().ptr() : nullptr;
}

bool ResourceFormatScript::instantiate(const String &p_script_path, const StringName &p_base_class, const char *p_kind,
									   Object *&r_format) {
	Ref<Resource> res = ResourceLoader::load(p_script_path);
	ERR_FAIL_COND_V(res.is_null(), false);
	ERR_FAIL_COND_V(!res->is_class("Script"), false);

	Ref<Script> script(Object::cast_to<Script>(res.ptr()));
	const StringName base_type = script->get_instance_base_type();
	const bool valid_type = ClassDB::is_parent_class(base_type, p_base_class);
	ERR_FAIL_COND_V_MSG(!valid_type, false,
						vformat("Failed to add a custom resource %s, script '%s' does not inherit '%s'.", p_kind,
								p_script_path, p_base_class));

	Object *obj = ClassDB::_instantiate_internal(base_type);
	ERR_FAIL_NULL_V_MSG(obj, false,
						vformat("Failed to add a custom resource %s, cannot instantiate '%s'.", p_kind, base_type));
	obj->set_script(Variant(script.ptr()));
	r_format = obj;
	return true;
}

void ResourceFormatScript::for_each_global_class(const StringName &p_base_class,
												 bool (*p_add)(const String &p_script_path)) {
	LocalVector<StringName> classes;
	ScriptServer::get_global_class_list(classes);
	for (const StringName &name : classes) {
		if (ScriptServer::get_global_class_native_base(name) == p_base_class) {
			p_add(ScriptServer::get_global_class_path(name));
		}
	}
}
