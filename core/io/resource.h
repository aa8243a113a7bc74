#pragma once

// Resource: the base of every shareable, saveable data object (textures,
// scenes, scripts and every type a format loader produces).
//
// A resource carries a path under which the resource cache knows it, a free
// name, and a scene-unique id naming it inside the file that holds it. It
// announces data changes with the signal "changed", gated so that a batch of
// changes emits once. While a resource is being loaded on a worker thread,
// connections to "changed" are recorded by the loader and made on the main
// thread when the load is collected, so the signal is only touched by one thread.
//
// ResourceCache maps each path to the one live resource known under it. It
// holds no references: a resource enters when it receives a path through
// set_path and leaves when it loses the path or dies. `cache_lock` guards the
// map and the list of translation-remapped resources; it is re-entrant.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/self_list.h"

class Node;
class RID;

class Resource : public RefCounted {
	ZVCLASS(Resource, RefCounted);

public:
	enum DeepDuplicateMode {
		DEEP_DUPLICATE_NONE,
		DEEP_DUPLICATE_INTERNAL,
		DEEP_DUPLICATE_ALL,
		// Internal: no mode; used by local-scene duplication only.
		RESOURCE_DEEP_DUPLICATE_MAX,
	};

	struct RefHasher {
		static uint32_t hash(const Ref<Resource> &p_resource) { return HashMapHasherDefault::hash(p_resource.ptr()); }
	};
	// Source to copy within one copy operation, by identity; both held strongly,
	// so each source reached several times maps to one copy and cycles end.
	typedef HashMap<Ref<Resource>, Ref<Resource>, RefHasher> RemapCache;

	struct DuplicationParams {
		bool deep = false;
		DeepDuplicateMode subres_mode = DEEP_DUPLICATE_NONE;
		Node *local_scene = nullptr;
	};

private:
	friend class ResourceCache;

	String name;
	String path_cache;
	String scene_unique_id;
	// Change-signal gate: 0 free, 1 blocked, 2 blocked with a change pending.
	int32_t emit_changed_state = 0;
	bool local_to_scene = false;
	Node *local_scene = nullptr;
	SelfList<Resource> remap_link;
	// Cache slots of the native extension's implementations of the four hooks.
	mutable void *hook_slots[4] = {};

	void _set_id_for_path(const String &, const String &) {}
	String _get_id_for_path(const String &) const { return String(); }
	Error _copy_from_bind(const Ref<Resource> &p_resource) { return copy_from(p_resource); }
	void _take_over_path(const String &p_path) { set_path(p_path, true); }
	void _set_path_bind(const String &p_path) { set_path(p_path, false); }

protected:
	static void _bind_methods();

	// Change-signal gate used while many properties change as one.
	void block_changed_signal();
	void unblock_changed_signal();

public:
	virtual String base_extension() const { return "res"; }
	// Called at the end of every set_path that changed the path.
	virtual void on_path_changed() {}
	// Called before a local-scene copy records its scene.
	virtual void reset_local_scene_state() {}
	virtual bool editor_can_reload_from_file() { return true; }
	// Returns the resource to its freshly constructed state; subclasses override
	// it. The base calls the hook _reset_state of a script or extension.
	virtual void reset_state();
	// Copies the stored properties (not the path) of a resource of the same class.
	virtual Error copy_from(const Ref<Resource> &p_resource);
	// Reads the resource's file again and copies what it holds into this one.
	virtual void reload_from_file();
	// Gives the resource a cached path; with p_take_over another resource
	// cached under it loses the path, otherwise the change is refused.
	virtual void set_path(const String &p_path, bool p_take_over = false);
	// Changes the path without touching the cache.
	virtual void set_path_cache(const String &p_path);
	virtual void setup_local_to_scene();
	virtual RID get_rid() const;

	String get_path() const { return path_cache; }
	// True for an empty path, a sub-resource path ("::") and a "local://" path.
	bool is_built_in() const;

	void set_name(const String &p_name);
	String get_name() const { return name; }

	void set_scene_unique_id(const String &p_id);
	String get_scene_unique_id() const { return scene_unique_id; }
	// Five characters from a 34-symbol alphabet, drawn from the calling thread's generator.
	static String generate_scene_unique_id();
	// Makes the calling thread's id sequence reproducible; 0 means unseeded.
	static void seed_unique_id_generator(uint32_t p_seed);

	// Copies this resource: a new object of its class with the stored properties,
	// each sub-resource shared or copied as the parameters say. Needs the calling
	// thread's remap cache, which every copy entry point below provides.
	virtual Ref<Resource> _duplicate(const DuplicationParams &p_params) const;
	Ref<Resource> duplicate(bool p_deep = false) const;
	Ref<Resource> duplicate_deep(DeepDuplicateMode p_deep_subresources_mode = DEEP_DUPLICATE_INTERNAL) const;
	// Scene instancing: the caller's cache spans every resource of one instance.
	Ref<Resource> duplicate_for_scene_instance(Node *p_for_scene, RemapCache &p_remap_cache) const;
	void prepare_for_local_scene(Node *p_for_scene, RemapCache &p_remap_cache);
	// Value duplication meeting a resource; the cache it may allocate lives until
	// the outermost container copy calls end_variant_duplication.
	Ref<Resource> duplicate_for_variant(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const;
	static void end_variant_duplication();

	void set_local_to_scene(bool p_enable) { local_to_scene = p_enable; }
	bool is_local_to_scene() const { return local_to_scene; }
	Node *get_local_scene() const { return local_scene; }

	void emit_changed();
	void connect_changed(const Callable &p_callable, uint32_t p_flags = 0);
	void disconnect_changed(const Callable &p_callable);

	void set_translation_remapped(bool p_remapped);

	String to_string() override;

	Resource();
	~Resource() override;
};

VARIANT_ENUM_CAST(Resource::DeepDuplicateMode)

class ResourceCache {
	friend class Resource;

	static HashMap<String, Resource *> cached_resources;
	static SelfList<Resource>::List translation_remapped_list;

public:
	static bool has(const String &p_path);
	// A new reference to the live resource cached under the path, or null.
	static Ref<Resource> get_ref(const String &p_path);
	static int get_cached_resource_count();
	// The resources loaded through a translation remap, as new references.
	static void get_translation_remapped(List<Ref<Resource>> *r_resources);
	// The re-entrant cache lock; the loader holds it while it publishes a resource.
	static void lock();
	static void unlock();
	// Once at shut-down: reports what is still cached and forgets it.
	static void clear();
};
