// The main scene at start: its path made a project path, the scene loaded as
// the tree's current scene, and the window icons.

#include "main/main_start_steps.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/resource_loader.h"
#include "main/default_images.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "servers/display_server.h"

namespace main_scene_local {

bool is_absolute(const String &p_path) {
	return p_path.length() >= 1 && (p_path[0] == '/' || (p_path.length() >= 2 && p_path[1] == ':'));
}

// The node tree of a loaded scene. Packed scenes cannot be instanced yet, so
// no resource gives one and loading a main scene fails.
Node *instantiate_scene(const Ref<Resource> &) {
	return nullptr;
}

// The project's own icons, the native one first; true when one was set.
bool set_project_icon() {
	DisplayServer *display = DisplayServer::get_singleton();
	bool icon_set = false;
	const String native_icon = GLOBAL_GET("application/config/windows_native_icon");
	if (display->has_feature(DisplayServer::FEATURE_NATIVE_ICON) && !native_icon.is_empty()) {
		display->set_native_icon(native_icon);
		icon_set = true;
	}
	const String icon_path = GLOBAL_GET("application/config/icon");
	if (display->has_feature(DisplayServer::FEATURE_ICON) && !icon_path.is_empty() && !icon_set) {
		Ref<Image> icon;
		icon.instantiate();
		if (ImageLoader::load_image(icon_path, icon) == OK) {
			display->set_icon(icon);
			icon_set = true;
		}
	}
	return icon_set;
}

} // namespace main_scene_local

int main_localize_scene_path(const String &p_path, String &r_local_path) {
	String path = p_path.replace("\\", "/");
	if (!path.begins_with("res://") && !main_scene_local::is_absolute(path)) {
		if (ProjectSettings::get_singleton()->is_using_datapack()) {
			path = "res://" + path;
		} else if (path.rfind_char('/') != -1) {
			const int slash = path.rfind_char('/');
			const Ref<DirAccess> dir = DirAccess::open(path.substr(0, slash));
			if (dir.is_valid()) {
				path = dir->get_current_dir().path_join(path.substr(slash + 1));
			}
		} else {
			const Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
			ERR_FAIL_COND_V(da.is_null(), 1);
			path = da->get_current_dir().path_join(path);
		}
	}
	r_local_path = ProjectSettings::get_singleton()->localize_path(path);
	return 0;
}

int main_load_main_scene(SceneTree *p_tree, const String &p_local_path, bool &r_icon_set) {
	const Ref<Resource> resource = ResourceLoader::load(p_local_path, String(), ResourceFormatLoader::CACHE_MODE_REUSE);
	Node *scene = main_scene_local::instantiate_scene(resource);
	ERR_FAIL_NULL_V_MSG(scene, 1, "Failed loading scene: " + p_local_path + ".");
	p_tree->add_current_scene(scene);
	r_icon_set = main_scene_local::set_project_icon();
	return 0;
}

void main_set_default_icon(bool p_icon_set) {
	DisplayServer *display = DisplayServer::get_singleton();
	if (p_icon_set || !display->has_feature(DisplayServer::FEATURE_ICON)) {
		return;
	}
	Vector<uint8_t> bytes;
	bytes.resize(DEFAULT_ICON_PNG_SIZE);
	memcpy(bytes.ptrw(), DEFAULT_ICON_PNG, DEFAULT_ICON_PNG_SIZE);
	Ref<Image> icon;
	icon.instantiate();
	icon->load_png_from_buffer(bytes);
	display->set_icon(icon);
}
