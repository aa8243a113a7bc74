#include "core/os/os.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/os/memory.h"
#include "core/variant/variant.h"

namespace {

Variant project_setting(const char *p_name) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->get_setting_with_override(p_name) : Variant();
}

} // namespace

String OS::get_safe_dir_name(const String &p_dir_name, bool p_allow_paths) {
	Vector<String> forbidden = String(": * ? \" < > |").split(" ");
	String safe = p_dir_name;
	if (p_allow_paths) {
		forbidden.push_back("..");
		safe = safe.replace("\\", "/").replace("//", "/").strip_edges();
	} else {
		forbidden.push_back("/");
		forbidden.push_back("\\");
		safe = safe.strip_edges();
		if (safe == ".") {
			safe = "dot";
		} else if (safe == "..") {
			safe = "twodots";
		}
	}
	for (const String &piece : forbidden) {
		safe = safe.replace(piece, "-");
	}
	return safe.rstrip(".");
}

String OS::get_user_data_dir() const {
	const String app_name = get_safe_dir_name(project_setting("application/config/name"));
	const String shared_root = get_engine_dir_name().path_join("app_userdata");
	if (app_name.is_empty()) {
		return get_user_data_dir_for(shared_root.path_join("[unnamed project]"));
	}
	if (!bool(project_setting("application/config/use_custom_user_dir"))) {
		return get_user_data_dir_for(shared_root.path_join(app_name));
	}
	String custom_dir = get_safe_dir_name(project_setting("application/config/custom_user_dir_name"), true);
	if (custom_dir.is_empty()) {
		custom_dir = app_name;
	}
	return get_user_data_dir_for(custom_dir);
}

void OS::ensure_user_data_dir() {
	const String dir = get_user_data_dir();
	if (DirAccess::dir_exists_absolute(dir)) {
		return;
	}
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	const Error err = da.is_valid() ? da->make_dir_recursive(dir) : ERR_CANT_CREATE;
	ERR_FAIL_COND_MSG(err != OK, vformat("Error attempting to create data dir: %s.", dir));
}

void OS::remove_recovery_lock() {
	Ref<DirAccess> da = DirAccess::open(get_user_data_dir());
	if (da.is_valid()) {
		da->remove(".recovery_mode_lock");
	}
}
