#include "core/io/config_file.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/temp_name.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

namespace config_file_local {

bool is_plain_key(const String &p_key) {
	if (p_key.is_empty()) {
		return false;
	}
	for (int i = 0; i < p_key.length(); i++) {
		const char32_t c = p_key[i];
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			return false;
		}
	}
	return true;
}

String encode_key(const String &p_key) {
	if (is_plain_key(p_key)) {
		return p_key;
	}
	return "\"" + p_key.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

// The whole text, as the file and encode_to_text both write it.
String encode(const HashMap<String, HashMap<String, Variant>> &p_values) {
	String text;
	bool first = true;
	for (const KeyValue<String, HashMap<String, Variant>> &section : p_values) {
		if (!first) {
			text += "\n";
		}
		first = false;
		if (!section.key.is_empty()) {
			// A name ending in a backslash would escape the closing bracket; the
			// reader strips the space written between them.
			const String name = section.key.replace("]", "\\]");
			text += "[" + name + (name.ends_with("\\") ? " ]\n\n" : "]\n\n");
		}
		for (const KeyValue<String, Variant> &entry : section.value) {
			String value_text;
			VariantWriter::write_to_text(entry.value, value_text);
			text += encode_key(entry.key) + "=" + value_text + "\n";
		}
	}
	return text;
}

Ref<FileAccess> open_plain(const String &p_path, const void *) {
	return FileAccess::open(p_path, FileAccess::WRITE);
}

Ref<FileAccess> open_with_key(const String &p_path, const void *p_key) {
	return FileAccess::open_encrypted(p_path, FileAccess::WRITE, *static_cast<const Vector<uint8_t> *>(p_key));
}

Ref<FileAccess> open_with_pass(const String &p_path, const void *p_password) {
	return FileAccess::open_encrypted_with_pass(p_path, FileAccess::WRITE, *static_cast<const String *>(p_password));
}

// The bytes of a whole file, one code point per byte, as the file stream reads them.
class ByteStream : public VariantParser::Stream {
	Vector<uint8_t> bytes;
	int64_t position = 0;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override {
		uint32_t count = 0;
		while (count < p_count && position < bytes.size()) {
			p_buffer[count++] = bytes[position++];
		}
		return count;
	}
	bool _source_at_end() const override { return position >= bytes.size(); }

public:
	bool decodes_utf8() const override { return true; }
	explicit ByteStream(const Vector<uint8_t> &p_bytes) : bytes(p_bytes) {}
};

} // namespace config_file_local

void ConfigFile::_bind_methods() {
	ClassDB::bind_method("set_value", &ConfigFile::set_value);
	ClassDB::bind_method("get_value", &ConfigFile::get_value, Variant());
	ClassDB::bind_method("has_section", &ConfigFile::has_section);
	ClassDB::bind_method("has_section_key", &ConfigFile::has_section_key);
	ClassDB::bind_method("get_sections", &ConfigFile::get_sections);
	ClassDB::bind_method("get_section_keys", &ConfigFile::get_section_keys);
	ClassDB::bind_method("erase_section", &ConfigFile::erase_section);
	ClassDB::bind_method("erase_section_key", &ConfigFile::erase_section_key);
	ClassDB::bind_method("load", &ConfigFile::load);
	ClassDB::bind_method("parse", &ConfigFile::parse);
	ClassDB::bind_method("save", &ConfigFile::save);
	ClassDB::bind_method("encode_to_text", &ConfigFile::encode_to_text);
	ClassDB::bind_method("load_encrypted", &ConfigFile::load_encrypted);
	ClassDB::bind_method("load_encrypted_pass", &ConfigFile::load_encrypted_pass);
	ClassDB::bind_method("save_encrypted", &ConfigFile::save_encrypted);
	ClassDB::bind_method("save_encrypted_pass", &ConfigFile::save_encrypted_pass);
	ClassDB::bind_method("clear", &ConfigFile::clear);
}

void ConfigFile::set_value(const String &p_section, const String &p_key, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		HashMap<String, Variant> *section = values.getptr(p_section);
		if (section) {
			section->erase(p_key);
			if (section->is_empty()) {
				values.erase(p_section);
			}
		}
		return;
	}
	if (!values.has(p_section)) {
		if (p_section.is_empty() && !values.is_empty()) {
			// The section with the empty name always comes first.
			HashMap<String, HashMap<String, Variant>> reordered;
			reordered[p_section] = HashMap<String, Variant>();
			for (const KeyValue<String, HashMap<String, Variant>> &entry : values) {
				reordered[entry.key] = entry.value;
			}
			values = reordered;
		} else {
			values[p_section] = HashMap<String, Variant>();
		}
	}
	values[p_section][p_key] = p_value;
}

Variant ConfigFile::get_value(const String &p_section, const String &p_key, const Variant &p_default) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	const Variant *value = section ? section->getptr(p_key) : nullptr;
	if (value) {
		return *value;
	}
	ERR_FAIL_COND_V_MSG(p_default.get_type() == Variant::NIL, Variant(),
						vformat("Couldn't find the given section \"%s\" and key \"%s\", and no default was given.",
								p_section, p_key));
	return p_default;
}

bool ConfigFile::has_section_key(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	return section && section->has(p_key);
}

Vector<String> ConfigFile::get_sections() const {
	Vector<String> sections;
	for (const KeyValue<String, HashMap<String, Variant>> &entry : values) {
		sections.push_back(entry.key);
	}
	return sections;
}

Vector<String> ConfigFile::get_section_keys(const String &p_section) const {
	const HashMap<String, Variant> *section = values.getptr(p_section);
	ERR_FAIL_COND_V_MSG(!values.has(p_section), Vector<String>(),
						vformat("Cannot get keys from nonexistent section \"%s\".", p_section));
	Vector<String> keys;
	for (const KeyValue<String, Variant> &entry : *section) {
		keys.push_back(entry.key);
	}
	return keys;
}

void ConfigFile::erase_section(const String &p_section) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase nonexistent section \"%s\".", p_section));
	values.erase(p_section);
}

void ConfigFile::erase_section_key(const String &p_section, const String &p_key) {
	ERR_FAIL_COND_MSG(!values.has(p_section),
					  vformat("Cannot erase key \"%s\" from nonexistent section \"%s\".", p_key, p_section));
	ERR_FAIL_COND_MSG(!values[p_section].has(p_key),
					  vformat("Cannot erase nonexistent key \"%s\" from section \"%s\".", p_key, p_section));
	set_value(p_section, p_key, Variant());
}

Error ConfigFile::_parse(const String &p_path, void *p_stream) {
	VariantParser::Stream *stream = static_cast<VariantParser::Stream *>(p_stream);
	String section;
	int line = 0;
	while (true) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String error_text;
		const Error err =
				VariantParser::read_tag_or_assignment(stream, line, error_text, tag, key, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		}
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("ConfigFile parse error at %s:%d: %s.", p_path, line, error_text));
		if (!key.is_empty()) {
			set_value(section, key, value);
		} else if (!tag.name.is_empty()) {
			section = tag.name.replace("\\]", "]");
		}
	}
}

Error ConfigFile::_load_from_file(const String &p_path, const Ref<FileAccess> &p_file) {
	config_file_local::ByteStream stream(p_file->get_buffer(int64_t(p_file->get_length())));
	return _parse(p_path, &stream);
}

Error ConfigFile::_save_to_file(const Ref<FileAccess> &p_file) const {
	p_file->store_string(config_file_local::encode(values));
	const Error err = p_file->get_error();
	return err == ERR_FILE_EOF ? OK : err;
}

Error ConfigFile::_save_safely(const String &p_path, Ref<FileAccess> (*p_open)(const String &, const void *),
							   const void *p_secret) const {
	const String temp = p_path + "." + temp_name_stamp() + ".tmp";
	Ref<FileAccess> file = p_open(temp, p_secret);
	if (file.is_null()) {
		const Error open_error = FileAccess::get_open_error();
		return open_error != OK ? open_error : ERR_FILE_CANT_OPEN;
	}
	Error err = _save_to_file(file);
	file->close();
	if (err == OK) {
		err = file->get_error() == ERR_FILE_EOF ? OK : file->get_error();
	}
	file.unref();
	if (err == OK) {
		err = DirAccess::rename_absolute(temp, p_path);
	}
	if (err != OK) {
		DirAccess::remove_absolute(temp);
		return ERR_FILE_CANT_WRITE;
	}
	return OK;
}

Error ConfigFile::load(const String &p_path) {
	Error err;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	if (file.is_null()) {
		return err;
	}
	return _load_from_file(p_path, file);
}

Error ConfigFile::parse(const String &p_data) {
	VariantParser::StreamString stream;
	stream.s = p_data;
	return _parse("<string>", &stream);
}

Error ConfigFile::save(const String &p_path) {
	return _save_safely(p_path, config_file_local::open_plain, nullptr);
}

String ConfigFile::encode_to_text() const {
	return config_file_local::encode(values);
}

Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	Ref<FileAccess> file = FileAccess::open_encrypted(p_path, FileAccess::READ, p_key);
	if (file.is_null()) {
		const Error open_error = FileAccess::get_open_error();
		return open_error != OK ? open_error : ERR_FILE_CANT_OPEN;
	}
	return _load_from_file(p_path, file);
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_password) {
	Ref<FileAccess> file = FileAccess::open_encrypted_with_pass(p_path, FileAccess::READ, p_password);
	if (file.is_null()) {
		const Error open_error = FileAccess::get_open_error();
		return open_error != OK ? open_error : ERR_FILE_CANT_OPEN;
	}
	return _load_from_file(p_path, file);
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	if (p_key.size() != 32) {
		return ERR_INVALID_PARAMETER;
	}
	return _save_safely(p_path, config_file_local::open_with_key, &p_key);
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_password) {
	return _save_safely(p_path, config_file_local::open_with_pass, &p_password);
}
