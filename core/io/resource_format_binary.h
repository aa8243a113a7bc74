#pragma once

// The binary resource format: one main resource with the sub-resources stored
// inside its file and references to external resources, as "RSRC" (plain) or
// "RSCC" (compressed) files.
//
// Files from outside the project are untrusted: every count and length is
// checked against the bytes left before anything is allocated, nesting of
// values is limited, and external references that leave "res://" are refused.

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

// Resources by identity, as the saver's tables key them.
struct ResourceRefHasher {
	static uint32_t hash(const Ref<Resource> &p_resource) { return HashMapHasherDefault::hash(p_resource.ptr()); }
};

using ResourceIndexMap = HashMap<Ref<Resource>, int, ResourceRefHasher>;

class ResourceLoaderBinary {
public:
	static constexpr uint32_t FORMAT_VERSION = 6;
	static constexpr uint32_t ENGINE_MAJOR = 4;
	static constexpr int RESERVED_WORDS = 11;
	static constexpr uint32_t FLAG_NAMED_IDS = 1;
	static constexpr uint32_t FLAG_UIDS = 2;
	static constexpr uint32_t FLAG_REAL64 = 4;
	static constexpr uint32_t FLAG_SCRIPT_CLASS = 8;

	struct ExtResource {
		String path;
		String type;
		int64_t uid = -1;
		Ref<ResourceLoader::LoadToken> load_token;
	};

	struct IntResource {
		String path;
		uint64_t offset = 0;
	};

	String local_path;
	String base_path;
	String type;
	Ref<Resource> resource;
	uint32_t format_version = 0;
	Ref<FileAccess> file;
	uint64_t import_metadata_offset = 0;
	int64_t uid = -1;
	Vector<char> string_buffer;
	List<Ref<Resource>> loaded_resources;
	Vector<StringName> string_table;
	bool named_ids = false;
	bool uses_uids = false;
	bool reals_as_double = false;
	String script_class;
	bool use_sub_threads = false;
	float *progress = nullptr;
	Vector<ExtResource> external_resources;
	Vector<IntResource> internal_resources;
	HashMap<String, Ref<Resource>> internal_by_path;
	HashMap<String, String> path_remaps;
	Error error = OK;
	ResourceFormatLoader::CacheMode cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;
	ResourceFormatLoader::CacheMode external_cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;

	void open(const Ref<FileAccess> &p_file, bool p_no_resources = false, bool p_keep_uid_paths = false);
	Error load();

	String read_unicode_string();
	StringName read_string_ref();
	// Reads one value; p_depth counts the containers it lies in.
	Error parse_variant(Variant &r_value, int p_depth = 0);

private:
	uint64_t remaining() const;
	bool _read_magic(bool p_report);
	bool _read_versions(bool p_report);
	Error _read_tables(bool p_keep_uid_paths);
	Error _load_internal(int p_index);
	Error _read_object(Variant &r_value);
	Error _read_external_index(Variant &r_value);
	Error _read_container(uint32_t p_tag, Variant &r_value, int p_depth);
	bool _read_packed(uint32_t p_tag, Variant &r_value);
	float _read_real();
	// The path a file reference names, or empty when it leaves "res://".
	String _resolve_external_path(const String &p_path) const;
};

class ResourceFormatLoaderBinary : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatLoaderBinary, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	bool handles_type(const String &) const override { return true; }
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override;
	bool has_own_uid_support() const override { return true; }
	// One text per external resource: its path, or its UID text with the path
	// as the last "::" field; with p_add_types the type between them.
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	// Rewrites the file so that its external references found in p_map name
	// the mapped paths; relative references stay relative.
	Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) override;
	// The classes of the file's records that the class database knows; for a
	// scene also its node types and the classes of objects in node properties.
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
};

class ResourceFormatSaverBinaryInstance {
	struct Property {
		int name_index = 0;
		Variant value;
		PropertyInfo info;
	};

	struct ResourceData {
		String type;
		List<Property> properties;
	};

	String target_dir;
	String target_path;
	bool use_relative_paths = false;
	bool bundle_all = false;
	bool omit_editor_properties = false;
	bool write_big_endian = false;
	bool take_over_paths = false;
	HashSet<Ref<Resource>, ResourceRefHasher> internal_set;
	// Keyed by the owning resource's instance id and the property name.
	HashMap<String, Variant> non_persistent_values;
	HashMap<StringName, int> string_index;
	Vector<StringName> string_table;
	ResourceIndexMap external_index;
	List<Ref<Resource>> internal_order;

	void _find_resources(const Variant &p_variant, bool p_main = false, int p_depth = 0);
	void _write_header(const Ref<FileAccess> &p_file, const Ref<Resource> &p_resource);
	List<ResourceData> _build_records(const Ref<Resource> &p_resource);
	void _write_tables(const Ref<FileAccess> &p_file, Vector<uint64_t> &r_offset_slots,
					   ResourceIndexMap &r_internal_index);

public:
	int string_table_index(const StringName &p_name);
	static void write_string(const Ref<FileAccess> &p_file, const String &p_text, bool p_bit_on_len = false);
	static void write_variant(const Ref<FileAccess> &p_file, const Variant &p_value,
							  const ResourceIndexMap &p_internal_index, const ResourceIndexMap &p_external_index,
							  const HashMap<StringName, int> &p_string_index, int p_depth = 0);

	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0);
	Error set_uid(const String &p_path, int64_t p_uid);
};

class ResourceFormatSaverBinary : public ResourceFormatSaver {
	ZVCLASS(ResourceFormatSaverBinary, ResourceFormatSaver);

public:
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	Error set_uid(const String &p_path, int64_t p_uid) override;
	bool recognize(const Ref<Resource> &) const override { return true; }
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
