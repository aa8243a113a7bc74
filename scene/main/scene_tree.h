#pragma once

// SceneTree: the main loop of a project, owning the root window and the nodes
// under it. A script or the engine asks it to quit with an exit code; the
// frame's physics or idle step then answers true and the run loop ends.
// Main thread only.

#include "core/os/main_loop.h"

class Node;
class Window;

class SceneTree : public MainLoop {
	ZVCLASS(SceneTree, MainLoop);

	static SceneTree *singleton;
	Window *root = nullptr;
	Node *current_scene = nullptr;
	bool quit_requested = false;
	bool quit_on_go_back = true;
	bool auto_accept_quit = true;

protected:
	static void _bind_methods();

public:
	static SceneTree *get_singleton() { return singleton; }

	Window *get_root() const { return root; }
	// Makes p_scene the current scene and a child of the root window; main thread only.
	void add_current_scene(Node *p_scene);
	Node *get_current_scene() const { return current_scene; }
	// The OS exit code becomes p_exit_code unless it is -1.
	void quit(int p_exit_code = 0);
	void set_auto_accept_quit(bool p_enable) { auto_accept_quit = p_enable; }
	bool is_auto_accept_quit() const { return auto_accept_quit; }
	void set_quit_on_go_back(bool p_enable) { quit_on_go_back = p_enable; }
	bool is_quit_on_go_back() const { return quit_on_go_back; }
	int get_node_count() const;

	bool physics_process(double) override { return quit_requested; }
	bool process(double) override { return quit_requested; }
	void finalize() override;

	SceneTree();
	~SceneTree() override;
};
