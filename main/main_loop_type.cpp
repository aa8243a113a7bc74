// The main loop object a project names: an engine class deriving from
// MainLoop, or a global script class whose native base derives from it.

#include "main/main_start_steps.h"

#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"

namespace main_loop_type_local {

int create_from_global_class(const String &p_type, MainLoop *&r_main_loop) {
	const Ref<Script> script = ResourceLoader::load(ScriptServer::get_global_class_path(p_type), String(),
													ResourceFormatLoader::CACHE_MODE_REUSE);
	if (script.is_null()) {
		OS::get_singleton()->alert("Error: Could not load MainLoop script type: " + p_type, "ALERT!");
		ERR_FAIL_V_MSG(1, vformat("Could not load global class %s.", p_type));
	}
	const StringName base_type = script->get_instance_base_type();
	Object *object = ClassDB::instantiate(base_type);
	MainLoop *main_loop = Object::cast_to<MainLoop>(object);
	if (!main_loop) {
		if (object) {
			memdelete(object);
		}
		OS::get_singleton()->alert("Error: Invalid MainLoop script base type: " + String(base_type), "ALERT!");
		ERR_FAIL_V_MSG(1, vformat("The global class %s does not inherit from SceneTree or MainLoop.", p_type));
	}
	main_loop->set_script(Variant(script.ptr()));
	r_main_loop = main_loop;
	return 0;
}

} // namespace main_loop_type_local

int main_create_main_loop(const String &p_type, MainLoop *&r_main_loop) {
	r_main_loop = nullptr;
	if (!ClassDB::class_exists(p_type) && ScriptServer::is_global_class(p_type)) {
		return main_loop_type_local::create_from_global_class(p_type, r_main_loop);
	}
	const String type = p_type.is_empty() ? String("SceneTree") : p_type;
	if (!ClassDB::class_exists(type)) {
		OS::get_singleton()->alert("Error: MainLoop type doesn't exist: " + type, "ALERT!");
		return 1;
	}
	Object *ml = ClassDB::instantiate(type);
	ERR_FAIL_NULL_V_MSG(ml, 1, "Can't instance MainLoop type.");
	r_main_loop = Object::cast_to<MainLoop>(ml);
	if (!r_main_loop) {
		memdelete(ml);
		ERR_FAIL_V_MSG(1, "Invalid MainLoop type.");
	}
	return 0;
}
