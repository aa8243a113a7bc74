#pragma once

// ConfigFile: named sections of named values, read and written as
// configuration text ("[section]" headers, then key=value lines in the
// engine's value text form), plain or encrypted.
//
// Sections and keys keep their insertion order; the section with the empty
// name always comes first. No section is empty and no stored value is nil:
// storing nil erases. Loading merges into what is there.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"

class FileAccess;

class ConfigFile : public RefCounted {
	ZVCLASS(ConfigFile, RefCounted);

	HashMap<String, HashMap<String, Variant>> values;

	Error _parse(const String &p_path, void *p_stream);
	Error _load_from_file(const String &p_path, const Ref<FileAccess> &p_file);
	Error _save_to_file(const Ref<FileAccess> &p_file) const;
	// Writes to a sibling temporary file opened by p_open and moves it over the path once complete.
	Error _save_safely(const String &p_path, Ref<FileAccess> (*p_open)(const String &, const void *),
					   const void *p_secret) const;

protected:
	static void _bind_methods();

public:
	void set_value(const String &p_section, const String &p_key, const Variant &p_value);
	Variant get_value(const String &p_section, const String &p_key, const Variant &p_default = Variant()) const;
	bool has_section(const String &p_section) const { return values.has(p_section); }
	bool has_section_key(const String &p_section, const String &p_key) const;
	Vector<String> get_sections() const;
	Vector<String> get_section_keys(const String &p_section) const;
	void erase_section(const String &p_section);
	void erase_section_key(const String &p_section, const String &p_key);

	Error load(const String &p_path);
	Error parse(const String &p_data);
	// Replaces the file only once everything was written; a failed write leaves the old file.
	Error save(const String &p_path);
	String encode_to_text() const;
	Error load_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error load_encrypted_pass(const String &p_path, const String &p_password);
	Error save_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error save_encrypted_pass(const String &p_path, const String &p_password);
	void clear() { values.clear(); }
};
