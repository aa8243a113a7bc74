#include "scene/main/scene_tree.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "scene/main/window.h"

SceneTree *SceneTree::singleton = nullptr;

void SceneTree::_bind_methods() {
	ClassDB::bind_method("quit", &SceneTree::quit, 0);
	ClassDB::bind_method("get_node_count", &SceneTree::get_node_count);
}

void SceneTree::quit(int p_exit_code) {
	if (p_exit_code != -1) {
		OS::get_singleton()->set_exit_status(p_exit_code);
	}
	quit_requested = true;
}

namespace scene_tree_local {

int count_nodes(const Node *p_node) {
	int count = 1;
	for (int i = 0; i < p_node->get_child_count(); i++) {
		count += count_nodes(p_node->get_child(i));
	}
	return count;
}

} // namespace scene_tree_local

void SceneTree::add_current_scene(Node *p_scene) {
	ERR_FAIL_COND_MSG(!Thread::is_main_thread(), "Adding a current scene can only be done from the main thread.");
	current_scene = p_scene;
	root->add_child(p_scene);
}

int SceneTree::get_node_count() const {
	return root ? scene_tree_local::count_nodes(root) : 0;
}

void SceneTree::finalize() {
	MainLoop::finalize();
	if (root) {
		memdelete(root);
		root = nullptr;
		current_scene = nullptr;
	}
}

SceneTree::SceneTree() {
	if (!singleton) {
		singleton = this;
	}
	root = memnew(Window);
	root->set_name("root");
}

SceneTree::~SceneTree() {
	if (root) {
		memdelete(root);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}
