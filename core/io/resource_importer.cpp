#include "core/io/resource_importer.h"

#include "core/io/config_file.h"
#include "core/io/file_access.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/variant/variant_parser.h"

namespace resource_importer_local {

void apply_key(ResourceFormatImporter::ImportRemapInfo &r_info, const String &p_key, const Variant &p_value,
			   bool &r_path_chosen, bool *r_valid) {
	if (p_key == "path") {
		if (!r_path_chosen) {
			r_info.path = p_value;
			r_path_chosen = true;
		}
	} else if (p_key.begins_with("path.")) {
		const String feature = p_key.get_slicec('.', 1);
		if (!r_path_chosen && r_info.path.is_empty() && OS::get_singleton() &&
			OS::get_singleton()->has_feature(feature)) {
			r_info.path = p_value;
			r_path_chosen = true;
		}
	} else if (p_key == "type") {
		const bool is_name = p_value.get_type() == Variant::STRING || p_value.get_type() == Variant::STRING_NAME;
		r_info.type = is_name ? String(ClassDB::resolve_compatibility_class(p_value)) : String();
	} else if (p_key == "importer") {
		r_info.importer = p_value;
	} else if (p_key == "uid") {
		r_info.uid = ResourceUID::get_singleton()->text_to_id(p_value);
	} else if (p_key == "group_file") {
		r_info.group_file = p_value;
	} else if (p_key == "metadata") {
		r_info.metadata = p_value;
	} else if (p_key == "valid" && r_valid) {
		*r_valid = p_value.booleanize();
	}
}

} // namespace resource_importer_local

void ResourceImporter::_bind_methods() {
	BIND_ENUM_CONSTANT(IMPORT_ORDER_DEFAULT);
	BIND_ENUM_CONSTANT(IMPORT_ORDER_SCENE);
}

Error ResourceFormatImporter::_get_path_and_type(const String &p_path, ImportRemapInfo &r_info, bool,
												 bool *r_valid) const {
	VariantParser::StreamFile stream;
	const Error open_error = stream.open(p_path + ".import");
	if (r_valid) {
		*r_valid = open_error == OK;
	}
	if (open_error != OK) {
		return open_error;
	}
	int line = 1;
	bool path_chosen = false;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String error_text;
		const Error err =
				VariantParser::read_tag_or_assignment(&stream, line, error_text, tag, key, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		}
		if (err != OK) {
			ERR_PRINT(vformat("ResourceFormatImporter::load - %s.import:%d error: %s.", p_path, line, error_text));
			return err;
		}
		if (!key.is_empty()) {
			resource_importer_local::apply_key(r_info, key, value, path_chosen, r_valid);
		} else if (tag.name != "remap") {
			break;
		}
	}
	if (r_info.type.is_empty()) {
		return ERR_FILE_CORRUPT;
	}
	// No importers are registered in this engine, so a remap without a path names nothing to load.
	return r_info.path.is_empty() ? ERR_FILE_CORRUPT : OK;
}

Ref<Resource> ResourceFormatImporter::load(const String &p_path, const String &, Error *r_error, bool p_use_sub_threads,
										   float *r_progress, CacheMode p_cache_mode) {
	ImportRemapInfo info;
	const Error err = _get_path_and_type(p_path, info, true);
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	return ResourceLoader::_load(info.path, p_path, info.type, p_cache_mode, r_error, p_use_sub_threads, r_progress);
}

bool ResourceFormatImporter::exists(const String &p_path) const {
	return FileAccess::exists(p_path + ".import");
}

bool ResourceFormatImporter::recognize_path(const String &p_path, const String &) const {
	return exists(p_path);
}

void ResourceFormatImporter::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	ImportRemapInfo info;
	if (_get_path_and_type(p_path, info, false) != OK) {
		return;
	}
	ResourceLoader::get_classes_used_by_first_loader(info.path, r_classes);
}

String ResourceFormatImporter::get_resource_type(const String &p_path) const {
	ImportRemapInfo info;
	return _get_path_and_type(p_path, info, false) == OK ? info.type : String();
}

String ResourceFormatImporter::get_resource_script_class(const String &p_path) const {
	ImportRemapInfo info;
	if (_get_path_and_type(p_path, info, false) != OK) {
		return String();
	}
	return ResourceLoader::get_resource_script_class(info.path);
}

int64_t ResourceFormatImporter::get_resource_uid(const String &p_path) const {
	ImportRemapInfo info;
	return _get_path_and_type(p_path, info, false) == OK ? info.uid : -1;
}

void ResourceFormatImporter::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	ImportRemapInfo info;
	if (_get_path_and_type(p_path, info, false) == OK) {
		ResourceLoader::get_dependencies(info.path, p_dependencies, p_add_types);
	}
}

bool ResourceFormatImporter::is_import_valid(const String &p_path) const {
	ImportRemapInfo info;
	bool valid = true;
	_get_path_and_type(p_path, info, false, &valid);
	return valid;
}

String ResourceFormatImporter::get_import_group_file(const String &p_path) const {
	ImportRemapInfo info;
	bool valid = true;
	_get_path_and_type(p_path, info, false, &valid);
	return valid ? info.group_file : String();
}

Variant ResourceFormatImporter::get_import_metadata(const String &p_path) const {
	ImportRemapInfo info;
	return _get_path_and_type(p_path, info, false) == OK ? info.metadata : Variant();
}

Error ResourceFormatImporterSaver::set_uid(const String &p_path, int64_t p_uid) {
	Ref<ConfigFile> config(memnew(ConfigFile));
	const Error err = config->load(p_path + ".import");
	if (err != OK) {
		return err;
	}
	config->set_value("remap", "uid", ResourceUID::get_singleton()->id_to_text(p_uid));
	return config->save(p_path + ".import");
}
