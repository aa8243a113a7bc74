#pragma once

// Loads an extension library described by a configuration file (".zvextension"):
// checks the engine versions the library accepts, picks the library file whose
// feature tags fit the running program, opens it through the operating-system
// layer and calls its entry function.

#include "core/extension/zvextension_loader.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"

class ZVExtensionLibraryLoader : public ZVExtensionLoader {
	ZVCLASS(ZVExtensionLibraryLoader, ZVExtensionLoader);

public:
	struct SharedObject {
		String path;
		Vector<String> tags;
		String target;
	};
	// One parsed configuration file: section name to its keys in file order.
	struct Config {
		HashMap<String, HashMap<String, Variant>> sections;
		bool has(const String &p_section, const String &p_key) const;
		Variant get(const String &p_section, const String &p_key) const;
	};

private:
	String resource_path;
	void *library_handle = nullptr;
	String library_path;
	String entry_symbol;
	Vector<SharedObject> library_dependencies;
	HashMap<String, String> icon_paths_by_class;

public:
	static Error read_config(const String &p_path, Config &r_config);
	static String find_extension_library(const String &p_path, const Config &p_config,
										 bool (*p_has_feature)(const String &));
	static Vector<SharedObject> collect_dependencies(const String &p_path, const Config &p_config,
													 bool (*p_has_feature)(const String &));
	Error parse_zvextension_file(const String &p_path);

	Error open_library(const String &p_path) override;
	Error initialize(ZVExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<ZVExtension> &p_extension,
					 ZVExtensionInitialization *r_initialization) override;
	void close_library() override;
	bool is_library_open() const override { return library_handle != nullptr; }
	bool is_library_outdated() const override { return false; }
	bool source_exists() const override;

	const String &get_library_path() const { return library_path; }
	const String &get_entry_symbol() const { return entry_symbol; }
	const Vector<SharedObject> &get_library_dependencies() const { return library_dependencies; }
	const HashMap<String, String> &get_icon_paths_by_class() const { return icon_paths_by_class; }
};
