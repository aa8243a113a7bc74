#pragma once

// ResourceFormatImporter: loads imported assets through their ".import" remap
// files. An asset path is claimed whenever "<path>.import" exists; loading it
// loads the converted file the remap names, and the queries (type, UID,
// dependencies, script class) answer from the remap file. Every call reads the
// remap file anew, so the loader keeps no state between calls.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

// Converts a source asset into an engine resource. This runtime registers no
// importers; the class exists for its import-order constants and as the type
// the importer list holds.
class ResourceImporter : public RefCounted {
	ZVCLASS(ResourceImporter, RefCounted);

protected:
	static void _bind_methods();

public:
	enum ImportOrder {
		IMPORT_ORDER_DEFAULT = 0,
		IMPORT_ORDER_SCENE = 100,
	};

	virtual String get_importer_name() const = 0;
	virtual String get_visible_name() const = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	virtual String get_save_extension() const = 0;
	virtual String get_resource_type() const = 0;
	virtual float get_priority() const { return 1.0f; }
	virtual int get_import_order() const { return IMPORT_ORDER_DEFAULT; }
};

VARIANT_ENUM_CAST(ResourceImporter::ImportOrder)

class ResourceFormatImporter : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatImporter, ResourceFormatLoader);

public:
	struct ImportRemapInfo {
		String path;
		String type;
		String importer;
		String group_file;
		Variant metadata;
		int64_t uid = -1;
	};

	// Reads the "remap" section of the path's remap file into r_info.
	Error _get_path_and_type(const String &p_path, ImportRemapInfo &r_info, bool p_for_load,
							 bool *r_valid = nullptr) const;

	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	bool exists(const String &p_path) const override;
	bool recognize_path(const String &p_path, const String &p_for_type = String()) const override;
	bool handles_type(const String &) const override { return true; }
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override;
	bool has_own_uid_support() const override { return true; }
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	bool is_import_valid(const String &p_path) const override;
	bool is_imported(const String &p_path) const override { return recognize_path(p_path); }
	String get_import_group_file(const String &p_path) const override;
	virtual Variant get_import_metadata(const String &p_path) const;
};

// Writes a new UID into an asset's remap file, keeping every other key.
class ResourceFormatImporterSaver : public ResourceFormatSaver {
	ZVCLASS(ResourceFormatImporterSaver, ResourceFormatSaver);

public:
	Error set_uid(const String &p_path, int64_t p_uid) override;
};
