// The project's autoload nodes, created at start under the root window.
// Singleton entries are published to every script language as global
// constants: null before any autoload loads (so one autoload's script can
// refer to another), the node once that one exists.

#include "main/main_start_steps.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "scene/main/node.h"
#include "scene/main/window.h"

namespace main_autoloads_local {

void set_global_constant(const StringName &p_name, const Variant &p_value) {
	for (int i = 0; i < ScriptServer::get_language_count(); i++) {
		ScriptServer::get_language(i)->add_global_constant(p_name, p_value);
	}
}

} // namespace main_autoloads_local

void main_load_autoloads(Window *p_root) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	Vector<ProjectSettings::AutoloadInfo> autoloads;
	for (const StringName &name : settings->get_autoload_order()) {
		autoloads.push_back(settings->get_autoload(name));
	}
	for (const ProjectSettings::AutoloadInfo &info : autoloads) {
		if (info.is_singleton) {
			main_autoloads_local::set_global_constant(info.name, Variant());
		}
	}
	Vector<Node *> queued;
	for (const ProjectSettings::AutoloadInfo &info : autoloads) {
		Node *n = nullptr;
		if (ResourceLoader::get_resource_type(info.path) == "PackedScene") {
			// Packed scenes cannot be instanced yet, so no scene autoload can be created.
			const Ref<Resource> scn;
			ERR_CONTINUE_MSG(scn.is_null(),
							 vformat("Failed to instantiate an autoload, can't load from path: %s.", info.path));
		} else {
			const Ref<Resource> res = ResourceLoader::load(info.path, String(), ResourceFormatLoader::CACHE_MODE_REUSE);
			ERR_CONTINUE_MSG(res.is_null(),
							 vformat("Failed to instantiate an autoload, can't load from path: %s.", info.path));
			const Ref<Script> script = res;
			if (script.is_valid()) {
				const StringName ibt = script->get_instance_base_type();
				const bool valid_type = ClassDB::is_parent_class(ibt, "Node");
				ERR_CONTINUE_MSG(!valid_type,
								 vformat("Failed to instantiate an autoload, script '%s' does not inherit from 'Node'.",
										 info.path));
				Object *obj = ClassDB::instantiate(ibt);
				ERR_CONTINUE_MSG(!obj, vformat("Failed to instantiate an autoload, cannot instantiate '%s'.", ibt));
				n = Object::cast_to<Node>(obj);
				n->set_script(Variant(script.ptr()));
			}
		}
		ERR_CONTINUE_MSG(!n,
						 vformat("Failed to instantiate an autoload, path is not pointing to a scene or a script: %s.",
								 info.path));
		n->set_name(info.name);
		queued.push_back(n);
		if (info.is_singleton) {
			main_autoloads_local::set_global_constant(info.name, n);
		}
	}
	for (Node *node : queued) {
		p_root->add_child(node);
	}
}
