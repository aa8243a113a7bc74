// The project files: the text form (project.zorva, override.cfg) and the binary
// form (project.binary). Saves go through a sibling temporary file, so a failed
// save keeps the previous file.

#include "core/config/project_settings.h"

#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/marshalls.h"
#include "core/templates/rb_set.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

namespace project_settings_files_local {

// Reads a 32-bit length and checks it against what the file still holds.
bool read_length(const Ref<FileAccess> &p_file, uint32_t &r_length) {
	r_length = p_file->get_32();
	const uint64_t remaining = p_file->get_length() - MIN(p_file->get_length(), p_file->get_position());
	return !p_file->eof_reached() && r_length <= remaining;
}

struct SavedEntry {
	String name;
	int order = 0;

	bool operator<(const SavedEntry &p_other) const {
		return order == p_other.order ? name < p_other.name : order < p_other.order;
	}
};

Error encode_value(const Variant &p_value, bool p_full_objects, Vector<uint8_t> &r_bytes) {
	int len = 0;
	Error err = encode_variant(p_value, nullptr, len, p_full_objects);
	if (err != OK) {
		return err;
	}
	if (r_bytes.resize(len) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	return encode_variant(p_value, r_bytes.ptrw(), len, p_full_objects);
}

bool store_value(const Ref<FileAccess> &p_file, const Vector<uint8_t> &p_bytes) {
	return p_file->store_32(uint32_t(p_bytes.size())) && p_file->store_buffer(p_bytes);
}

} // namespace project_settings_files_local

using namespace project_settings_files_local;

Error ProjectSettings::_load_settings_binary(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK) {
		return err;
	}
	uint8_t hdr[4] = {};
	f->get_buffer(hdr, 4);
	ERR_FAIL_COND_V_MSG(hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G', ERR_FILE_CORRUPT,
						"Corrupted header in binary project.binary (not ECFG).");
	const uint32_t count = f->get_32();
	for (uint32_t i = 0; i < count; i++) {
		uint32_t key_len;
		ERR_FAIL_COND_V_MSG(!read_length(f, key_len), ERR_FILE_CORRUPT, "Truncated entry in binary project settings.");
		const Vector<uint8_t> key_bytes = f->get_buffer(int64_t(key_len));
		const String key = String::from_utf8(reinterpret_cast<const char *>(key_bytes.ptr()), int(key_bytes.size()));
		uint32_t value_len;
		ERR_FAIL_COND_V_MSG(!read_length(f, value_len), ERR_FILE_CORRUPT,
							"Truncated entry in binary project settings.");
		const Vector<uint8_t> value_bytes = f->get_buffer(int64_t(value_len));
		Variant value;
		// The project's own data: settings such as input actions hold objects.
		if (decode_variant(value, value_bytes.ptr(), value_bytes.size(), nullptr, true) != OK) {
			ERR_PRINT(vformat("Error decoding property: '%s'.", key));
			continue;
		}
		_set(key, value);
	}
	return OK;
}

namespace project_settings_files_local {

// Settings that only the project itself may give: the trusted certificate
// bundle decides which servers the game believes, so a file dropped beside the
// executable must not replace it.
bool is_project_only(const String &p_name) {
	return p_name == "network/tls/certificate_bundle_override";
}

} // namespace project_settings_files_local

Error ProjectSettings::_load_settings_text(const String &p_path, bool p_is_override) {
	VariantParser::StreamFile stream;
	if (stream.open(p_path) != OK) {
		return ERR_FILE_NOT_FOUND;
	}
	String section;
	int config_version = 0;
	int lines = 0;
	for (;;) {
		VariantParser::Tag next_tag;
		String assign;
		Variant value;
		String error_text;
		const Error err = VariantParser::read_tag_or_assignment(&stream, lines, error_text, next_tag, assign, value,
																nullptr, true, true);
		if (err == ERR_FILE_EOF) {
			break;
		}
		ERR_FAIL_COND_V_MSG(
				err != OK, err,
				vformat("Error parsing '%s' at line %d: %s File might be corrupted.", p_path, lines, error_text));
		if (!assign.is_empty()) {
			if (section.is_empty() && assign == "config_version") {
				config_version = int(int64_t(value));
				ERR_FAIL_COND_V_MSG(
						config_version > CONFIG_VERSION, ERR_FILE_CANT_OPEN,
						vformat("Can't open project at '%s', its `config_version` (%d) is from a more recent and "
								"incompatible version of the engine. Expected config version: %d.",
								p_path, config_version, CONFIG_VERSION));
			} else {
				const String name = section.is_empty() ? assign : section + "/" + assign;
				if (p_is_override && project_settings_files_local::is_project_only(name)) {
					WARN_PRINT(vformat("'%s' sets '%s', which only the project can set; ignored.", p_path, name));
				} else {
					_set(name, value);
				}
			}
		} else if (!next_tag.name.is_empty()) {
			section = next_tag.name;
		}
	}
	_convert_to_last_version(config_version);
	last_save_time = FileAccess::get_modified_time(get_resource_path().path_join("project.zorva"));
	return OK;
}

void ProjectSettings::_convert_to_last_version(int p_from_version) {
	if (p_from_version <= 3) {
		MutexLock guard(lock);
		for (KeyValue<StringName, VariantContainer> &E : props) {
			if (String(E.key).begins_with("input/") && E.value.variant.get_type() == Variant::ARRAY) {
				Dictionary action;
				action["deadzone"] = 0.5;
				action["events"] = E.value.variant;
				E.value.variant = action;
			}
		}
	} else if (p_from_version <= 6 && has_setting("application/boot_splash/fullsize")) {
		const bool fullsize = bool(get_setting("application/boot_splash/fullsize"));
		_set("application/boot_splash/stretch_mode", fullsize ? 1 : 0);
		_set("application/boot_splash/fullsize", Variant());
	}
}

Variant ProjectSettings::_value_for_save(const String &p_name, const HashMap<String, Variant> &p_custom) const {
	const Variant *custom = p_custom.getptr(p_name);
	return custom ? *custom : get_setting(p_name);
}

Error ProjectSettings::_save_settings_binary(const String &p_file, const RBMap<String, List<String>> &p_props,
											 const HashMap<String, Variant> &p_custom,
											 const String &p_custom_features) {
	FileAccessSafeSave save;
	Error err = save.open(p_file);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.binary at '%s'.", p_file));
	Ref<FileAccess> file = save.get_file();
	uint32_t count = 0;
	for (const KeyValue<String, List<String>> &E : p_props) {
		count += uint32_t(E.value.size());
	}
	bool ok = file->store_buffer(reinterpret_cast<const uint8_t *>("ECFG"), 4);
	if (!p_custom_features.is_empty()) {
		Vector<uint8_t> bytes;
		err = encode_value(p_custom_features, false, bytes);
		if (err != OK) {
			return err;
		}
		ok = ok && file->store_32(count + 1) && file->store_pascal_string("_custom_features") &&
			 store_value(file, bytes);
	} else {
		ok = ok && file->store_32(count);
	}
	for (const KeyValue<String, List<String>> &E : p_props) {
		for (const String &key : E.value) {
			const String name = E.key.is_empty() ? key : E.key + "/" + key;
			Vector<uint8_t> bytes;
			ERR_FAIL_COND_V_MSG(encode_value(_value_for_save(name, p_custom), true, bytes) != OK, ERR_INVALID_DATA,
								"Error when trying to encode Variant.");
			ok = ok && file->store_pascal_string(name) && store_value(file, bytes);
		}
	}
	if (!ok) {
		return ERR_FILE_CANT_WRITE;
	}
	return save.commit();
}

Error ProjectSettings::_save_settings_text(const String &p_file, const RBMap<String, List<String>> &p_props,
										   const HashMap<String, Variant> &p_custom, const String &p_custom_features) {
	FileAccessSafeSave save;
	Error err = save.open(p_file);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Couldn't save project.zorva - %s.", p_file));
	Ref<FileAccess> file = save.get_file();
	bool ok = file->store_line("; Engine configuration file.") &&
			  file->store_line("; It's best edited using the editor UI and not directly,") &&
			  file->store_line("; since the parameters that go here are not all obvious.") && file->store_line(";") &&
			  file->store_line("; Format:") && file->store_line(";   [section] ; section goes between []") &&
			  file->store_line(";   param=value ; assign values to parameters") && file->store_line("") &&
			  file->store_line("config_version=" + String::num_int64(CONFIG_VERSION));
	if (!p_custom_features.is_empty()) {
		ok = ok && file->store_line("custom_features=\"" + p_custom_features + "\"");
	}
	ok = ok && file->store_string("\n");
	bool first = true;
	for (const KeyValue<String, List<String>> &E : p_props) {
		if (!first) {
			ok = ok && file->store_string("\n");
		}
		first = false;
		if (!E.key.is_empty()) {
			ok = ok && file->store_string("[" + E.key + "]\n\n");
		}
		for (const String &key : E.value) {
			const String name = E.key.is_empty() ? key : E.key + "/" + key;
			String text;
			VariantWriter::write_to_text(_value_for_save(name, p_custom), text);
			ok = ok && file->store_string(key.quote_config_key() + "=" + text + "\n");
		}
	}
	if (!ok) {
		return ERR_FILE_CANT_WRITE;
	}
	return save.commit();
}

Error ProjectSettings::save_custom(const String &p_path, const HashMap<String, Variant> &p_custom,
								   const Vector<String> &p_custom_features, bool) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Project settings save path cannot be empty.");
	RBSet<SavedEntry> entries;
	{
		MutexLock guard(lock);
		for (const KeyValue<StringName, VariantContainer> &E : props) {
			const String name = E.key;
			if (!p_custom.has(name) && !E.value.variant.hash_compare(E.value.initial)) {
				entries.insert({name, E.value.order});
			}
		}
		for (const KeyValue<String, Variant> &E : p_custom) {
			const VariantContainer *record = props.getptr(StringName(E.key));
			entries.insert({E.key, record ? record->order : 0xFFFFFFF});
		}
	}
	RBMap<String, List<String>> sections;
	for (const SavedEntry &entry : entries) {
		const int slash = entry.name.find_char('/');
		const String section = slash == -1 ? String() : entry.name.substr(0, slash);
		const String key = slash == -1 ? entry.name : entry.name.substr(slash + 1);
		sections[section].push_back(key);
	}
	String features;
	for (int i = 0; i < p_custom_features.size(); i++) {
		if (i > 0) {
			features += ",";
		}
		features += p_custom_features[i].strip_edges().remove_char('"');
	}
	if (p_path.ends_with(".zorva") || p_path.ends_with("override.cfg")) {
		return _save_settings_text(p_path, sections, p_custom, features);
	}
	if (p_path.ends_with(".binary")) {
		return _save_settings_binary(p_path, sections, p_custom, features);
	}
	ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("Unknown config file format: '%s'.", p_path));
}

Error ProjectSettings::save() {
	const String path = get_resource_path().path_join("project.zorva");
	const Error err = save_custom(path);
	if (err == OK) {
		last_save_time = FileAccess::get_modified_time(path);
	}
	return err;
}
