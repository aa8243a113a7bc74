#include "scene/register_scene_types.h"

#include "core/object/class_db.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"

void register_scene_types() {
	ClassDB::register_class<Node>();
	ClassDB::register_class<Window>();
	ClassDB::register_class<SceneTree>();
}
