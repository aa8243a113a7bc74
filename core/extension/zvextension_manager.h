#pragma once

// Owns every loaded extension library, keyed by the path it was loaded from,
// and moves them all through the initialization levels in step with engine
// start-up and shut-down. The only way a library gets loaded. Main thread only;
// it holds no lock.

#include "core/extension/zvextension.h"

class ZVExtensionManager : public Object {
	ZVCLASS(ZVExtensionManager, Object);

public:
	enum LoadStatus {
		LOAD_STATUS_OK,
		LOAD_STATUS_FAILED,
		LOAD_STATUS_ALREADY_LOADED,
		LOAD_STATUS_NOT_LOADED,
		LOAD_STATUS_NEEDS_RESTART,
	};

private:
	static ZVExtensionManager *singleton;

	int32_t level = -1;
	HashMap<String, Ref<ZVExtension>> extensions_by_path;
	HashMap<String, String> icon_paths_by_class;
	bool startup_callbacks_run = false;
	bool shutdown_callbacks_run = false;

	LoadStatus _load_extension_from_function_bind(const String &p_path, uint64_t p_function_address);

protected:
	static void _bind_methods();

public:
	static ZVExtensionManager *get_singleton() { return singleton; }

	LoadStatus load_extension(const String &p_path);
	LoadStatus load_extension_from_function(const String &p_path, const ZVExtensionInitializationFunction *p_function);
	LoadStatus load_extension_with_loader(const String &p_path, const Ref<ZVExtensionLoader> &p_loader);
	LoadStatus reload_extension(const String &p_path);
	LoadStatus unload_extension(const String &p_path);
	bool is_extension_loaded(const String &p_path) const { return extensions_by_path.has(p_path); }
	Vector<String> get_loaded_extensions() const;
	Ref<ZVExtension> get_extension(const String &p_path);
	const HashMap<String, String> &get_icon_paths_by_class() const { return icon_paths_by_class; }
	int32_t get_level() const { return level; }

	void initialize_extensions(ZVExtension::InitializationLevel p_level);
	void deinitialize_extensions(ZVExtension::InitializationLevel p_level);
	// Loads every library named in the project's extension list file.
	void load_extensions();
	void run_startup_callbacks();
	void run_frame_callbacks();
	void run_shutdown_callbacks();

	ZVExtensionManager();
	~ZVExtensionManager() override;
};

VARIANT_ENUM_CAST(ZVExtensionManager::LoadStatus);

// Start-up and shut-down steps of the core level: the interface functions, the
// extension list and the CORE level of every listed library.
void register_core_extensions();
void unregister_core_extensions();
