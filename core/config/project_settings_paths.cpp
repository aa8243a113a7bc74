// Mapping between the virtual "res://", "uid://" and "user://" paths and host
// paths. A virtual path that climbs above its root maps to nothing.

#include "core/config/project_settings.h"

#include "core/io/dir_access.h"
#include "core/io/path_root.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"

String ProjectSettings::localize_path(const String &p_path) const {
	const String path = p_path.simplify_path();
	if (resource_path.is_empty() || (path.is_absolute_path() && !path.begins_with(resource_path))) {
		return path;
	}
	const int scheme = path.find("://");
	if (scheme >= 1) {
		bool alphanumeric = true;
		for (int i = 0; i < scheme; i++) {
			alphanumeric = alphanumeric && is_ascii_alphanumeric(path[i]);
		}
		if (alphanumeric) {
			return path;
		}
	}
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	if (dir.is_valid() && dir->change_dir(path) == OK) {
		const String current = dir->get_current_dir().replace_char('\\', '/').path_join("");
		const String res_path = resource_path.path_join("");
		return current.begins_with(res_path) ? current.replace_first(res_path, "res://") : path;
	}
	const int sep = path.rfind_char('/');
	if (sep == -1) {
		return "res://" + path;
	}
	const String parent = localize_path(path.substr(0, sep));
	if (parent.is_empty()) {
		return String();
	}
	const String file = path.substr(sep + 1);
	return parent.ends_with("/") ? parent + file : parent + "/" + file;
}

String ProjectSettings::globalize_path(const String &p_path) const {
	if (p_path.begins_with("res://")) {
		if (path_leaves_root(p_path.substr(6))) {
			ERR_FAIL_V_MSG(String(), vformat("Path '%s' leaves its root.", p_path));
		}
		return resource_path.is_empty() ? p_path.replace("res://", "") : p_path.replace("res:/", resource_path);
	}
	if (p_path.begins_with("uid://")) {
		// Resource identifiers are not registered yet in this engine: no path.
		return String();
	}
	if (p_path.begins_with("user://")) {
		if (path_leaves_root(p_path.substr(7))) {
			ERR_FAIL_V_MSG(String(), vformat("Path '%s' leaves its root.", p_path));
		}
		const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		return data_dir.is_empty() ? p_path.replace("user://", "") : p_path.replace("user:/", data_dir);
	}
	return p_path;
}
