// Path localisation and the three redirections a load follows before it reads
// a file: per-locale translation remaps from the project settings, "uid://"
// texts and ".remap" side files. The translation table changes only at
// start-up and shutdown, so loading threads read it without a lock.

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_parser.h"

HashMap<String, Vector<String>> ResourceLoader::translation_remap_table;

namespace resource_loader_remap_local {

constexpr int EXACT_LOCALE_MATCH = 10;

// The "path:locale" entry of the table that best fits p_locale; empty when none scores.
String best_translation_target(const Vector<String> &p_entries, const String &p_locale) {
	const TranslationServer *server = TranslationServer::get_singleton();
	String result;
	int best = 0;
	for (const String &entry : p_entries) {
		const int split = entry.rfind(":");
		if (split == -1) {
			continue;
		}
		const String entry_locale = entry.substr(split + 1).strip_edges();
		const int score = server->compare_locales(p_locale, entry_locale);
		if (score > 0 && score >= best) {
			result = entry.substr(0, split);
			if (score == EXACT_LOCALE_MATCH) {
				break;
			}
			best = score;
		}
	}
	return result;
}

bool remap_target_exists(const String &p_path) {
	return FileAccess::exists(p_path + ".import") || FileAccess::exists(p_path + ".remap") ||
		   FileAccess::exists(p_path);
}

// The "path" assignment of a ".remap" side file, or p_path when it has none.
String follow_remap_file(const String &p_path, const String &p_reported_path) {
	const String remap_path = p_path + ".remap";
	if (!FileAccess::exists(remap_path)) {
		return p_path;
	}
	VariantParser::StreamFile stream;
	if (stream.open(remap_path) != OK) {
		return p_path;
	}
	int line = 1;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String error_text;
		const Error err = VariantParser::read_tag_or_assignment(&stream, line, error_text, tag, key, value);
		if (err == ERR_FILE_EOF) {
			break;
		}
		if (err != OK) {
			ERR_PRINT(vformat("Parse error: %s.remap:%d error: %s.", p_reported_path, line, error_text));
			break;
		}
		if (key == "path") {
			return String(value);
		}
		if (!key.is_empty() || tag.name != "remap") {
			break;
		}
	}
	return p_path;
}

} // namespace resource_loader_remap_local

String ResourceLoader::localize_resource_path(const String &p_path) {
	const ResourceUID::ID uid = ResourceUID::get_singleton()->text_to_id(p_path);
	if (uid != ResourceUID::INVALID_ID) {
		return ResourceUID::get_singleton()->get_id_path(uid);
	}
	const bool absolute =
			p_path.begins_with("/") || p_path.begins_with("\\") || p_path.find(":/") != -1 || p_path.find(":\\") != -1;
	if (absolute) {
		ProjectSettings *settings = ProjectSettings::get_singleton();
		return settings ? settings->localize_path(p_path) : p_path;
	}
	return ("res://" + p_path.replace("\\", "/")).simplify_path();
}

String ResourceLoader::_path_remap(const String &p_path, bool *r_translation_remapped) {
	String path = p_path;
	const Vector<String> *entries = translation_remap_table.getptr(p_path);
	const TranslationServer *server = TranslationServer::get_singleton();
	if (entries && server) {
		const String locale = server->get_locale();
		ERR_FAIL_COND_V_MSG(locale.length() < 2, p_path,
							vformat("Could not remap path '%s' for translation as configured locale '%s' is invalid.",
									p_path, locale));
		const String target = resource_loader_remap_local::best_translation_target(*entries, locale);
		if (!target.is_empty()) {
			path = target;
		}
		if (r_translation_remapped) {
			*r_translation_remapped = true;
		}
		if (!resource_loader_remap_local::remap_target_exists(path)) {
			WARN_PRINT(vformat("Translation remap '%s' does not exist. Falling back to '%s'.", path, p_path));
			path = p_path;
		}
	}
	if (path.begins_with("uid://")) {
		ResourceUID *uids = ResourceUID::get_singleton();
		path = uids->get_id_path(uids->text_to_id(path));
	}
	return resource_loader_remap_local::follow_remap_file(path, p_path);
}

void ResourceLoader::load_translation_remap_table() {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	const String setting = "internationalization/locale/translation_remaps";
	if (!settings || !settings->has_setting(setting)) {
		return;
	}
	const Variant value = settings->get_setting_with_override(setting);
	if (value.get_type() != Variant::DICTIONARY) {
		return;
	}
	const Dictionary remaps = value;
	const Array keys = remaps.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Array targets = remaps[keys[i]];
		Vector<String> entries;
		for (int j = 0; j < targets.size(); j++) {
			entries.push_back(String(targets[j]));
		}
		translation_remap_table[String(keys[i])] = entries;
	}
}

void ResourceLoader::clear_translation_remap_table() {
	translation_remap_table.clear();
	List<Ref<Resource>> remapped;
	ResourceCache::get_translation_remapped(&remapped);
	for (const Ref<Resource> &resource : remapped) {
		resource->set_translation_remapped(false);
	}
}

void ResourceLoader::reload_translation_remapped_resources() {
	List<Ref<Resource>> remapped;
	ResourceCache::get_translation_remapped(&remapped);
	for (const Ref<Resource> &resource : remapped) {
		resource->reload_from_file();
	}
}
