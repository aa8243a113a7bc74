#include "core/extension/zvextension_library_loader.h"

#include "core/config/project_settings.h"
#include "core/extension/zvextension.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/os.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"
#include "core/version.h"

namespace zvextension_library_loader_local {

bool os_has_feature(const String &p_tag) {
	return OS::get_singleton()->has_feature(p_tag);
}

bool is_absolute(const String &p_path) {
	return p_path.begins_with("/") || p_path.begins_with("\\") || (p_path.find(":/") >= 0) || (p_path.find(":\\") >= 0);
}

String relative_to(const String &p_config_path, const String &p_path) {
	return is_absolute(p_path) ? p_path : p_config_path.get_base_dir().path_join(p_path);
}

// Reads up to three dot-separated numbers; missing or negative parts keep the default.
void read_version(const String &p_text, int p_default, int r_version[3]) {
	r_version[0] = r_version[1] = r_version[2] = p_default;
	const Vector<String> parts = p_text.split(".");
	for (int i = 0; i < parts.size() && i < 3; i++) {
		const int64_t value = parts[i].to_int();
		if (value >= 0) {
			r_version[i] = int(value);
		}
	}
}

int compare_version(const int p_a[3], const int p_b[3]) {
	for (int i = 0; i < 3; i++) {
		if (p_a[i] != p_b[i]) {
			return p_a[i] < p_b[i] ? -1 : 1;
		}
	}
	return 0;
}

// The tags of a key; true when every one is a feature of the running program.
bool tags_match(const String &p_key, bool (*p_has_feature)(const String &), Vector<String> &r_tags) {
	r_tags.clear();
	for (const String &tag : p_key.split(".")) {
		r_tags.push_back(tag.strip_edges());
	}
	for (const String &tag : r_tags) {
		if (!p_has_feature(tag)) {
			return false;
		}
	}
	return true;
}

String autodetect_library(const String &p_path, const String &p_prefix, bool (*p_has_feature)(const String &)) {
	const String prefix_path = relative_to(p_path, p_prefix);
	String folder;
	String file_prefix;
	if (DirAccess::dir_exists_absolute(prefix_path)) {
		folder = prefix_path;
	} else if (DirAccess::dir_exists_absolute(prefix_path.get_base_dir())) {
		folder = prefix_path.get_base_dir();
		file_prefix = prefix_path.get_file();
	} else {
		ERR_FAIL_V_MSG(String(), vformat("Error in extension: %s. Could not find folder for automatic detection of "
										 "libraries files. autodetect_library_prefix=\"%s\"",
										 p_path, p_prefix));
	}
	Ref<DirAccess> dir = DirAccess::open(folder);
	ERR_FAIL_COND_V_MSG(dir.is_null(), String(),
						vformat("Error in extension: %s. Could not open folder for automatic detection of libraries "
								"files. autodetect_library_prefix=\"%s\"",
								p_path, p_prefix));
	String best;
	int best_tags = -1;
	dir->list_dir_begin();
	for (String file = dir->get_next(); !file.is_empty(); file = dir->get_next()) {
		if (dir->current_is_dir() || !file.begins_with(file_prefix)) {
			continue;
		}
		String rest = file.substr(file_prefix.length());
		const int dot = rest.rfind(".");
		if (dot >= 0) {
			rest = rest.substr(0, dot + 1);
		}
		Vector<String> tags;
		for (const String &tag : rest.split(".", false)) {
			tags.push_back(tag.strip_edges());
		}
		bool all = true;
		for (const String &tag : tags) {
			all = all && p_has_feature(tag);
		}
		if (all && tags.size() > best_tags) {
			best = file;
			best_tags = tags.size();
		}
	}
	return best.is_empty() ? String() : folder.path_join(best);
}

} // namespace zvextension_library_loader_local

bool ZVExtensionLibraryLoader::Config::has(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = sections.getptr(p_section);
	return section && section->has(p_key);
}

Variant ZVExtensionLibraryLoader::Config::get(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = sections.getptr(p_section);
	const Variant *value = section ? section->getptr(p_key) : nullptr;
	return value ? *value : Variant();
}

Error ZVExtensionLibraryLoader::read_config(const String &p_path, Config &r_config) {
	VariantParser::StreamFile stream;
	const Error open_error = stream.open(p_path);
	if (open_error != OK) {
		return open_error;
	}
	String section;
	int lines = 0;
	for (;;) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String error_text;
		const Error err =
				VariantParser::read_tag_or_assignment(&stream, lines, error_text, tag, key, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		}
		if (err != OK) {
			return err;
		}
		if (!key.is_empty()) {
			r_config.sections[section][key] = value;
		} else if (!tag.name.is_empty()) {
			section = tag.name;
			r_config.sections[section];
		}
	}
}

String ZVExtensionLibraryLoader::find_extension_library(const String &p_path, const Config &p_config,
														bool (*p_has_feature)(const String &)) {
	using namespace zvextension_library_loader_local;
	if (const HashMap<String, Variant> *libraries = p_config.sections.getptr("libraries")) {
		String best;
		int best_tags = -1;
		Vector<String> tags;
		for (const KeyValue<String, Variant> &entry : *libraries) {
			if (tags_match(entry.key, p_has_feature, tags) && tags.size() > best_tags) {
				best_tags = tags.size();
				best = String(entry.value);
			}
		}
		if (best_tags >= 0 && !best.is_empty()) {
			return relative_to(p_path, best);
		}
	}
	const String prefix = p_config.has("configuration", "autodetect_library_prefix")
								  ? String(p_config.get("configuration", "autodetect_library_prefix"))
								  : String();
	return prefix.is_empty() ? String() : autodetect_library(p_path, prefix, p_has_feature);
}

Vector<ZVExtensionLibraryLoader::SharedObject>
ZVExtensionLibraryLoader::collect_dependencies(const String &p_path, const Config &p_config,
											   bool (*p_has_feature)(const String &)) {
	using namespace zvextension_library_loader_local;
	Vector<SharedObject> result;
	const HashMap<String, Variant> *section = p_config.sections.getptr("dependencies");
	if (section == nullptr) {
		return result;
	}
	Vector<String> tags;
	for (const KeyValue<String, Variant> &entry : *section) {
		if (!tags_match(entry.key, p_has_feature, tags)) {
			continue;
		}
		if (entry.value.get_type() == Variant::DICTIONARY) {
			const Dictionary dependencies = entry.value;
			for (const Variant &key : dependencies.keys()) {
				result.push_back(SharedObject{relative_to(p_path, String(key)), tags, String(dependencies[key])});
			}
		}
		break;
	}
	return result;
}

Error ZVExtensionLibraryLoader::parse_zvextension_file(const String &p_path) {
	using namespace zvextension_library_loader_local;
	resource_path = p_path;
	Config config;
	const Error err = read_config(p_path, config);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Error loading ZVExtension configuration file: '%s'.", p_path));
	ERR_FAIL_COND_V_MSG(
			!config.has("configuration", "entry_symbol"), ERR_INVALID_DATA,
			vformat("ZVExtension configuration file must contain a \"configuration/entry_symbol\" key: '%s'.", p_path));
	entry_symbol = config.get("configuration", "entry_symbol");
	ERR_FAIL_COND_V_MSG(!config.has("configuration", "compatibility_minimum"), ERR_INVALID_DATA,
						vformat("ZVExtension configuration file must contain a "
								"\"configuration/compatibility_minimum\" key: '%s'.",
								p_path));
	const int engine[3] = {VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH};
	int minimum[3];
	read_version(config.get("configuration", "compatibility_minimum"), 0, minimum);
	const int oldest[3] = {4, 1, 0};
	ERR_FAIL_COND_V_MSG(compare_version(minimum, oldest) < 0, ERR_INVALID_DATA,
						vformat("ZVExtension's compatibility_minimum (%d.%d.%d) must be at least 4.1.0: %s", minimum[0],
								minimum[1], minimum[2], p_path));
	ERR_FAIL_COND_V_MSG(compare_version(minimum, engine) > 0, ERR_INVALID_DATA,
						vformat("ZVExtension only compatible with Zorva version %d.%d.%d or later: %s, but your "
								"Zorva version is %d.%d.%d",
								minimum[0], minimum[1], minimum[2], p_path, engine[0], engine[1], engine[2]));
	if (config.has("configuration", "compatibility_maximum")) {
		const String maximum_text = config.get("configuration", "compatibility_maximum");
		int maximum[3];
		read_version(maximum_text, 9999, maximum);
		ERR_FAIL_COND_V_MSG(compare_version(engine, maximum) > 0, ERR_INVALID_DATA,
							vformat("ZVExtension only compatible with Zorva version %s or earlier: %s, but your "
									"Zorva version is %d.%d.%d",
									maximum_text, p_path, engine[0], engine[1], engine[2]));
	}
	library_path = find_extension_library(p_path, config, &os_has_feature);
	ERR_FAIL_COND_V_MSG(library_path.is_empty(), ERR_FILE_NOT_FOUND,
						vformat("No ZVExtension library found for current OS and architecture (%s) in configuration "
								"file: %s",
								OS::get_singleton()->get_name().to_lower() + ".x86_64", p_path));
	const bool resource = library_path.begins_with("res://") && !(library_path.find("::") >= 0);
	if (!resource && !is_absolute(library_path)) {
		library_path = p_path.get_base_dir().path_join(library_path);
	}
	library_dependencies = collect_dependencies(p_path, config, &os_has_feature);
	if (const HashMap<String, Variant> *icons = config.sections.getptr("icons")) {
		for (const KeyValue<String, Variant> &entry : *icons) {
			icon_paths_by_class[entry.key] = relative_to(p_path, String(entry.value));
		}
	}
	return OK;
}

Error ZVExtensionLibraryLoader::open_library(const String &p_path) {
	const Error err = parse_zvextension_file(p_path);
	if (err != OK) {
		return err;
	}
	const String os_path = ProjectSettings::get_singleton()->globalize_path(library_path);
	return OS::get_singleton()->open_dynamic_library(os_path, library_handle);
}

Error ZVExtensionLibraryLoader::initialize(ZVExtensionInterfaceGetProcAddress p_get_proc_address,
										   const Ref<ZVExtension> &p_extension,
										   ZVExtensionInitialization *r_initialization) {
	for (const KeyValue<String, String> &entry : icon_paths_by_class) {
		p_extension->icon_paths_by_class[entry.key] = entry.value;
	}
	void *symbol = nullptr;
	const Error err = OS::get_singleton()->get_dynamic_library_symbol_handle(library_handle, entry_symbol, symbol);
	ERR_FAIL_COND_V_MSG(err != OK, err,
						vformat("ZVExtension entry point '%s' not found in library %s.", entry_symbol, library_path));
	const ZVExtensionInitializationFunction entry = reinterpret_cast<ZVExtensionInitializationFunction>(symbol);
	if (entry(p_get_proc_address, p_extension.ptr(), r_initialization)) {
		return OK;
	}
	ERR_FAIL_V_MSG(FAILED, vformat("ZVExtension initialization function '%s' returned an error.", entry_symbol));
}

void ZVExtensionLibraryLoader::close_library() {
	if (library_handle) {
		OS::get_singleton()->close_dynamic_library(library_handle);
		library_handle = nullptr;
	}
}

bool ZVExtensionLibraryLoader::source_exists() const {
	return FileAccess::exists(resource_path);
}
