#pragma once

// ResourceFormatLoader: the base of every resource file format's loader.
// ResourceLoader: the static service that loads resources by path.
//
// Every load localises its path, joins a load already in flight for that path
// or starts a task (on the caller or on the worker pool), remaps the path
// (translation remaps, "uid://" texts, ".remap" files), asks the registered
// format loaders in priority order and publishes the result in the resource
// cache as the cache mode says. Callers hold a LoadToken per load; the task
// lives as long as its token. `load_mutex` guards all shared loader state and
// is never held while a format loader reads a file; it may be held while the
// cache lock is taken, never the reverse.

#include "core/io/resource.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"

class ResourceFormatLoader : public RefCounted {
	ZVCLASS(ResourceFormatLoader, RefCounted);

public:
	// One cache slot per hook for the implementations a native extension class
	// gives; has_own_uid_support shares the slot of _get_resource_uid.
	enum HookSlot {
		HOOK_LOAD,
		HOOK_EXISTS,
		HOOK_GET_RECOGNIZED_EXTENSIONS,
		HOOK_RECOGNIZE_PATH,
		HOOK_HANDLES_TYPE,
		HOOK_GET_CLASSES_USED,
		HOOK_GET_RESOURCE_TYPE,
		HOOK_GET_RESOURCE_SCRIPT_CLASS,
		HOOK_GET_RESOURCE_UID,
		HOOK_GET_DEPENDENCIES,
		HOOK_RENAME_DEPENDENCIES,
		HOOK_COUNT,
	};

private:
	mutable void *hook_slots[HOOK_COUNT] = {};

protected:
	static void _bind_methods();

public:
	enum CacheMode {
		CACHE_MODE_IGNORE,
		CACHE_MODE_REUSE,
		CACHE_MODE_REPLACE,
		CACHE_MODE_IGNORE_DEEP,
		CACHE_MODE_REPLACE_DEEP,
	};

	// Every operation of the base asks the hook of the same name with a
	// leading underscore ("_load" for load), on the attached script first, then
	// on the native extension class; without an answer the documented default
	// applies. Built-in loaders override the operations and never reach them.

	// Loads the file at p_path; r_error may be null. Without a _load hook the
	// base reports once per process that a loader must override it.
	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
							   bool p_use_sub_threads = false, float *r_progress = nullptr,
							   CacheMode p_cache_mode = CACHE_MODE_REUSE);
	virtual bool exists(const String &p_path) const;
	virtual void get_recognized_extensions(List<String> *p_extensions) const;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const;
	// Whether the path ends with one of the recognised extensions, ignoring case.
	virtual bool recognize_path(const String &p_path, const String &p_for_type = String()) const;
	virtual bool handles_type(const String &p_type) const;
	virtual void get_classes_used(const String &p_path, HashSet<StringName> *r_classes);
	virtual String get_resource_type(const String &p_path) const;
	virtual String get_resource_script_class(const String &p_path) const;
	// The UID in the ".uid" side file of the path, or -1.
	virtual int64_t get_resource_uid(const String &p_path) const;
	virtual bool has_own_uid_support() const;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	virtual Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	virtual bool is_import_valid(const String &) const { return true; }
	virtual bool is_imported(const String &) const { return false; }
	virtual int get_import_order(const String &) const { return 0; }
	virtual String get_import_group_file(const String &) const { return String(); }
};

VARIANT_ENUM_CAST(ResourceFormatLoader::CacheMode)

class ResourceLoader {
public:
	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	enum LoadRunMode {
		RUN_ON_CALLER,
		RUN_AS_TASK,
		RUN_AS_TASK_WITH_SUB_THREADS,
	};

	static constexpr int MAX_LOADERS = 64;

	struct ThreadLoadTask;

	// A caller's hold on one load; the last reference releases the task.
	class LoadToken : public RefCounted {
		ZVCLASS(LoadToken, RefCounted);

	public:
		String local_path;
		String requested_path;
		int request_count = 0;
		ThreadLoadTask *unregistered_task = nullptr;

		void release_task();
		~LoadToken() override;
	};

	struct ThreadLoadTask {
		struct ResourceChangedConnection {
			Resource *source = nullptr;
			Callable callable;
			uint32_t flags = 0;
		};

		int64_t task_id = 0;
		// The one thread that runs the load, set when it claims the task; every
		// other caller waits for it.
		uint64_t owner_thread = 0;
		LoadToken *load_token = nullptr;
		String local_path;
		String type_hint;
		float progress = 0.0f;
		float reported_progress = 0.0f;
		uint64_t last_polled_frame = UINT64_MAX;
		ThreadLoadStatus status = THREAD_LOAD_IN_PROGRESS;
		ResourceFormatLoader::CacheMode cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;
		Error error = OK;
		Ref<Resource> resource;
		List<Ref<Resource>> pending_sources;
		ThreadLoadTask *parent_task = nullptr;
		HashSet<String> sub_tasks;
		bool progress_check_active = false;
		bool sub_threads_allowed = false;
		bool started = false;
		// Queued on the pool: the pool's run reads this record, so the record
		// outlives it. Pending until that run has looked at the record; the token
		// reference of a load nobody claimed is released at shut-down.
		bool queued_on_pool = false;
		bool pool_run_pending = false;
		bool connections_passed_up = false;
		LocalVector<ResourceChangedConnection> resource_changed_connections;
	};

private:
	static Ref<ResourceFormatLoader> loaders[MAX_LOADERS];
	static int loader_count;
	static bool abort_on_missing_resources;

	static HashMap<String, ThreadLoadTask> thread_load_tasks;
	static HashMap<String, LoadToken *> requested_tokens;
	static bool tasks_shutting_down;
	// The load each thread waits for, to find threads waiting for each other.
	static HashMap<uint64_t, String> waiting_thread_paths;
	// Resource path to its "path:locale" alternatives; filled at start-up, read-only while loading.
	static HashMap<String, Vector<String>> translation_remap_table;

	static void _lock_load();
	static void _unlock_load();
	static void _register_request(LoadToken *p_token, const String &p_path);
	static void _claim(ThreadLoadTask &p_task);
	static Ref<Resource> _load_complete_inner(LoadToken &p_token, Error *r_error);
	static void _run_load_task(void *p_userdata);
	static void _execute_load(ThreadLoadTask &p_task);
	static String _load_into_task(ThreadLoadTask &p_task);
	static bool _wait_for_run(ThreadLoadTask &p_task);
	static bool _wait_closes_cycle(const ThreadLoadTask &p_task, uint64_t p_thread);
	static void _publish(ThreadLoadTask &p_task, bool p_translation_remapped);
	static void _finish_run(ThreadLoadTask &p_task, const String &p_remapped, void *p_private_queue,
							ThreadLoadTask *p_previous_task);
	static void _deliver_connections(ThreadLoadTask &p_task);
	static float _dependency_progress(const String &p_path);
	static ThreadLoadTask *_find_task(LoadToken &p_token);

public:
	// Starts or joins the load of a path; format loaders start their dependencies with it.
	static Ref<LoadToken> _load_start(const String &p_path, const String &p_type_hint, LoadRunMode p_run_mode,
									  ResourceFormatLoader::CacheMode p_cache_mode, bool p_for_user = false);
	static Ref<Resource> load(const String &p_path, const String &p_type_hint = String(),
							  ResourceFormatLoader::CacheMode p_cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE,
							  Error *r_error = nullptr);
	static Ref<Resource> load_complete(const Ref<LoadToken> &p_token, Error *r_error = nullptr);
	// One pass over the format loaders, on the calling thread.
	static Ref<Resource> _load(const String &p_path, const String &p_original_path, const String &p_type_hint,
							   ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads,
							   float *r_progress);

	// Background requests keyed by the path exactly as requested.
	static Error
	load_threaded_request(const String &p_path, const String &p_type_hint = String(), bool p_use_sub_threads = false,
						  ResourceFormatLoader::CacheMode p_cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE);
	static ThreadLoadStatus load_threaded_get_status(const String &p_path, float *r_progress = nullptr);
	static Ref<Resource> load_threaded_get(const String &p_path, Error *r_error = nullptr);
	static float get_dependency_progress(const String &p_path);

	static bool is_shutting_down_tasks();
	static void shutdown_load_tasks();

	// Nested-load stand-ins: an object the loader one level out will fill.
	static Ref<Resource> ensure_resource_ref_override_for_outer_load(const String &p_path, const String &p_res_type);
	static Ref<Resource> find_resource_ref_override(const String &p_path);

	// Loader table and queries.
	static void add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front = false);
	static void remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader);
	// Loaders written as scripts: an object of the script's native class with
	// the script attached, appended to the table. False (reported) when the
	// script cannot be loaded, is not a loader or cannot be instantiated; false
	// without a report when a loader of that script is registered already.
	static bool add_custom_resource_format_loader(const String &p_script_path);
	// The first registered loader whose script has exactly this path, or null.
	static Ref<ResourceFormatLoader> find_loader_by_script_path(const String &p_script_path);
	// One loader for each global script class whose native base is
	// ResourceFormatLoader, in the script server's order; start-up calls it
	// once the project's global classes are known.
	static void add_script_class_loaders();
	// Removes every registered loader that runs a script.
	static void remove_script_loaders();
	static bool exists(const String &p_path, const String &p_type_hint = String());
	// Whether any format loader, asked in list order, recognises the path for the type.
	static bool recognize_path(const String &p_path, const String &p_type = String());
	static String get_resource_type(const String &p_path);
	static int64_t get_resource_uid(const String &p_path);
	static void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	static void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions);
	// The classes a file uses, from the first loader that recognises its localised path.
	static void get_classes_used_by_first_loader(const String &p_path, HashSet<StringName> *r_classes);
	// The first non-empty script class any loader gives for the localised path.
	static String get_resource_script_class(const String &p_path);
	static void set_abort_on_missing_resources(bool p_abort) { abort_on_missing_resources = p_abort; }
	static bool get_abort_on_missing_resources() { return abort_on_missing_resources; }
	// No dependency-error hook is installed in this engine: reports go nowhere.
	static void report_dependency_error(const String &, const String &, const String &) {}

	// Paths.
	static String localize_resource_path(const String &p_path);
	static String _path_remap(const String &p_path, bool *r_translation_remapped = nullptr);
	static String path_remap(const String &p_path) { return _path_remap(p_path); }
	static void load_translation_remap_table();
	static void clear_translation_remap_table();
	static void reload_translation_remapped_resources();

	// What Resource calls while it is loaded on a worker thread.
	static bool is_within_load();
	static void resource_changed_emit(Resource *p_source);
	static void resource_changed_connect(Resource *p_source, const Callable &p_callable, uint32_t p_flags);
	static void resource_changed_disconnect(Resource *p_source, const Callable &p_callable);
};

VARIANT_ENUM_CAST(ResourceLoader::ThreadLoadStatus)
