// Project set-up: where the project comes from (a pack beside or inside the
// executable, else the project folder), loading its settings and the override
// files, and mounting further packs. Packs and projects are searched only beside
// the executable and in the given project folder, never in the working folder.

#include "core/config/project_settings.h"

#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"
#include "core/os/os.h"

namespace project_settings_setup_local {

bool overrides_allowed(const ProjectSettings *p_settings) {
	return !bool(p_settings->get_setting("application/config/disable_project_settings_override", false));
}

// The cap on decompressed outside data; a value that is not positive would lift
// or break it, so the cap in force is kept and the value reported.
void apply_decompression_limit(const ProjectSettings *p_settings) {
	const String key = "compression/limits/max_decompressed_size";
	const int64_t limit = p_settings->get_setting_with_override(key);
	ERR_FAIL_COND_MSG(limit <= 0, vformat("Project setting '%s' must be greater than zero; keeping %d bytes.", key,
										  Compression::max_decompressed_size));
	Compression::max_decompressed_size = limit;
}

} // namespace project_settings_setup_local

Error ProjectSettings::setup(const String &p_path, const String &p_main_pack, bool p_upwards, bool p_ignore_override) {
	ERR_FAIL_COND_V_MSG(p_upwards || p_ignore_override, ERR_INVALID_PARAMETER,
						"Upward project search and ignoring overrides are not supported.");
	const Error err = _setup(p_path, p_main_pack, p_upwards, p_ignore_override);
	if (err == OK && project_settings_setup_local::overrides_allowed(this)) {
		const String custom = get_setting("application/config/project_settings_override", String());
		// The override file may only come from the project or the user data folder.
		if (custom.begins_with("res://") || custom.begins_with("user://")) {
			_load_settings_text(custom, true);
		} else if (!custom.is_empty()) {
			ERR_PRINT(vformat("Project settings override '%s' must be a res:// or user:// path.", custom));
		}
	}
	project_data_dir_name =
			bool(get_setting("application/config/use_hidden_project_data_directory", true)) ? ".zorva" : "zorva";
	Compression::zstd_long_distance_matching =
			bool(get_setting_with_override("compression/formats/zstd/long_distance_matching"));
	Compression::zstd_level = int(int64_t(get_setting_with_override("compression/formats/zstd/compression_level")));
	Compression::zstd_window_log_size =
			int(int64_t(get_setting_with_override("compression/formats/zstd/window_log_size")));
	Compression::zlib_level = int(int64_t(get_setting_with_override("compression/formats/zlib/compression_level")));
	Compression::gzip_level = int(int64_t(get_setting_with_override("compression/formats/gzip/compression_level")));
	project_settings_setup_local::apply_decompression_limit(this);
	load_scene_groups_cache();
	project_loaded = err == OK;
	return err;
}

Error ProjectSettings::_setup(const String &p_path, const String &p_main_pack, bool, bool) {
	if (!p_main_pack.is_empty()) {
		ERR_FAIL_COND_V_MSG(!_load_resource_pack(p_main_pack, false, 0, true), ERR_CANT_OPEN,
							vformat("Cannot open resource pack '%s'.", p_main_pack));
		const Error err = _load_settings_text_or_binary("res://project.zorva", "res://project.binary");
		if (err == OK && project_settings_setup_local::overrides_allowed(this)) {
			_load_settings_text(p_main_pack.get_base_dir().path_join("override.cfg"), true);
		}
		return err;
	}
	const String exec_path = OS::get_singleton() ? OS::get_singleton()->get_executable_path() : String();
	if (!exec_path.is_empty()) {
		const String exec_dir = exec_path.get_base_dir();
		const String exec_file = exec_path.get_file();
		const String exec_base = exec_file.get_basename();
		const String candidates[] = {exec_path, exec_dir.path_join(exec_base + ".pck"),
									 exec_dir.path_join(exec_file + ".pck")};
		for (const String &candidate : candidates) {
			if (!_load_resource_pack(candidate, false, 0, true)) {
				continue;
			}
			const Error err = _load_settings_text_or_binary("res://project.zorva", "res://project.binary");
			if (err == OK && project_settings_setup_local::overrides_allowed(this)) {
				_load_settings_text("res://override.cfg", true);
				_load_settings_text(exec_dir.path_join("override.cfg"), true);
			}
			return err;
		}
	}
	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V_MSG(dir.is_null(), ERR_CANT_CREATE, vformat("Cannot create DirAccess for path '%s'.", p_path));
	dir->change_dir(p_path);
	const String project_dir = dir->get_current_dir().replace_char('\\', '/');
	resource_path = project_dir;
	const Error err = _load_settings_text_or_binary(project_dir.path_join("project.zorva"),
													project_dir.path_join("project.binary"));
	if (err != OK) {
		return err;
	}
	if (project_settings_setup_local::overrides_allowed(this)) {
		_load_settings_text(project_dir.path_join("override.cfg"), true);
	}
	if (resource_path.length() > 1 && resource_path.ends_with("/")) {
		resource_path = resource_path.substr(0, resource_path.length() - 1);
	}
	return OK;
}

Error ProjectSettings::_load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path) {
	Error err = _load_settings_binary(p_bin_path);
	if (err == OK) {
		return OK;
	}
	if (err != ERR_FILE_NOT_FOUND) {
		ERR_PRINT(vformat("Couldn't load file '%s', error code %d.", p_bin_path, err));
	}
	err = _load_settings_text(p_text_path);
	if (err == ERR_FILE_NOT_FOUND) {
		return err;
	}
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't load file '%s', error code %d.", p_text_path, err));
	const PackedStringArray features = get_setting("application/config/features", Variant());
	for (const String &feature : features) {
		if (feature.get_slice_count(".") != 2) {
			continue;
		}
		const int major = feature.get_slicec('.', 0).to_int();
		const int minor = feature.get_slicec('.', 1).to_int();
		if (major == 4 && minor < 6) {
			_set("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d", true);
		}
		break;
	}
	return OK;
}

bool ProjectSettings::_load_resource_pack(const String &p_pack, bool p_replace_files, int p_offset, bool p_main_pack) {
	PackedData *packs = PackedData::get_singleton();
	if (!packs || packs->is_disabled() || p_pack == "res://") {
		return false;
	}
	if (!p_main_pack && !using_datapack && !resource_path.is_empty()) {
		packs->add_pack_source(memnew(PackedSourceDirectory));
		packs->mount_pack("res://", false, 0);
		using_datapack = true;
		DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, DirAccessPack::create);
	}
	if (packs->mount_pack(p_pack, p_replace_files, uint64_t(p_offset)) != OK) {
		return false;
	}
	if (project_loaded) {
		_reload_global_classes();
	}
	if (!using_datapack) {
		using_datapack = true;
		DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, DirAccessPack::create);
	}
	return true;
}

String ProjectSettings::get_project_data_path() const {
	return "res://" + project_data_dir_name;
}

void ProjectSettings::_add_autoload_or_group(const StringName &p_name, const Variant &p_value) {
	const String name = p_name;
	const String entry = name.get_slicec('/', 1);
	if (name.begins_with("global_group/")) {
		ERR_FAIL_COND_MSG(entry.is_empty(), "Trying to add global group with no name.");
		global_groups[entry] = String(p_value);
		return;
	}
	AutoloadInfo autoload;
	autoload.name = entry;
	String path = p_value;
	if (path.begins_with("*")) {
		autoload.is_singleton = true;
		path = path.substr(1);
	}
	autoload.path = path.simplify_path();
	add_autoload(autoload, name.begins_with("autoload_prepend/"));
}

void ProjectSettings::_remove_autoload_or_group(const StringName &p_name) {
	const String name = p_name;
	const StringName entry = name.get_slicec('/', 1);
	if (name.begins_with("autoload/") && autoloads.has(entry)) {
		remove_autoload(entry);
	} else if (name.begins_with("global_group/")) {
		global_groups.erase(entry);
	}
}

bool ProjectSettings::has_autoload(const StringName &p_autoload) const {
	MutexLock guard(lock);
	return autoloads.has(p_autoload);
}

ProjectSettings::AutoloadInfo ProjectSettings::get_autoload(const StringName &p_name) const {
	MutexLock guard(lock);
	const AutoloadInfo *autoload = autoloads.getptr(p_name);
	ERR_FAIL_NULL_V_MSG(autoload, AutoloadInfo(), "Trying to get non-existent autoload.");
	return *autoload;
}

void ProjectSettings::add_autoload(const AutoloadInfo &p_autoload, bool p_prepend) {
	MutexLock guard(lock);
	ERR_FAIL_COND_MSG(p_autoload.name == StringName(), "Trying to add autoload with no name.");
	if (p_prepend) {
		autoload_order.erase(p_autoload.name);
		autoload_order.insert(0, p_autoload.name);
	} else if (!autoloads.has(p_autoload.name)) {
		autoload_order.push_back(p_autoload.name);
	}
	autoloads[p_autoload.name] = p_autoload;
}

void ProjectSettings::remove_autoload(const StringName &p_autoload) {
	MutexLock guard(lock);
	ERR_FAIL_COND_MSG(!autoloads.has(p_autoload), "Trying to remove non-existent autoload.");
	autoloads.erase(p_autoload);
	autoload_order.erase(p_autoload);
}
