#include "core/io/json_resource_format.h"

#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/json.h"

Ref<Resource> ResourceFormatLoaderJSON::load(const String &p_path, const String &, Error *r_error, bool, float *,
											 CacheMode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	if (!FileAccess::exists(p_path)) {
		if (r_error) {
			*r_error = ERR_FILE_NOT_FOUND;
		}
		return Ref<Resource>();
	}
	Ref<JSON> json;
	json.instantiate();
	const Error err = json->parse(FileAccess::get_file_as_string(p_path));
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		ERR_PRINT(vformat("Error parsing JSON file at '%s', on line %d: %s", p_path, json->get_error_line(),
						  json->get_error_message()));
		return Ref<Resource>();
	}
	if (r_error) {
		*r_error = OK;
	}
	return json;
}

void ResourceFormatLoaderJSON::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("json");
}

bool ResourceFormatLoaderJSON::handles_type(const String &p_type) const {
	return p_type == "JSON";
}

String ResourceFormatLoaderJSON::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "json" ? "JSON" : "";
}

Error ResourceFormatSaverJSON::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t) {
	const JSON *json = Object::cast_to<JSON>(p_resource.ptr());
	ERR_FAIL_NULL_V(json, ERR_INVALID_PARAMETER);
	const String parsed = json->get_parsed_text();
	const String text = parsed.is_empty() ? JSON::stringify(json->get_data(), "\t", false, true) : parsed;
	FileAccessSafeSave save;
	const Error open_error = save.open(p_path);
	ERR_FAIL_COND_V_MSG(open_error != OK, open_error, vformat("Cannot save json '%s'.", p_path));
	save.get_file()->store_string(text);
	return save.commit() == OK ? OK : ERR_CANT_CREATE;
}

bool ResourceFormatSaverJSON::recognize(const Ref<Resource> &p_resource) const {
	return p_resource.is_valid() && p_resource->get_class_name() == StringName("JSON");
}

void ResourceFormatSaverJSON::get_recognized_extensions(const Ref<Resource> &p_resource,
														List<String> *p_extensions) const {
	if (Object::cast_to<JSON>(p_resource.ptr())) {
		p_extensions->push_back("json");
	}
}
