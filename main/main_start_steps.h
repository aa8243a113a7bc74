#pragma once

// The steps of the start phase that stand on their own: the main loop object,
// the root window's settings, the autoloads, the main scene's path, the icons
// and the boot splash.
// Failing steps report and answer 1, the start phase's own failure result.
// Main thread only.

class MainLoop;
class SceneTree;
class String;
class Window;

// Creates the main loop the type names (empty: SceneTree); 1 after an alert
// or a report when the type is unknown or not a main loop.
int main_create_main_loop(const String &p_type, MainLoop *&r_main_loop);
// Embeds the root window's sub-windows when asked, or when the display
// server cannot show sub-windows of its own.
void main_embed_subwindows(Window *p_root, bool p_single_window);
// The project's quit behaviour, content stretch, title and 2D defaults.
void main_apply_root_window_settings(SceneTree *p_tree);
// Creates the project's autoload nodes and adds them to p_root; a failing
// entry is reported and skipped.
void main_load_autoloads(Window *p_root);
// The main scene's path as a project path: relative paths are taken from the
// working directory, or from the pack's root when the project runs from one.
int main_localize_scene_path(const String &p_path, String &r_local_path);
// Loads the main scene, makes it the tree's current scene and sets the
// project's window icons; true in r_icon_set when one was set.
int main_load_main_scene(SceneTree *p_tree, const String &p_local_path, bool &r_icon_set);
// The built-in icon, when the display server shows icons and none is set.
void main_set_default_icon(bool p_icon_set);
// Shows the boot splash the project asks for and sets the renderer's clear colour.
void main_setup_boot_logo();
