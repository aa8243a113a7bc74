#pragma once

// ResourceFormatSaver: the base of every resource file format's saver.
// ResourceSaver: writes a resource to a path through the first registered
// saver that accepts both. The table is changed only at start-up and shut-down
// and read unlocked while saving.

#include "core/io/resource.h"

class ResourceFormatSaver : public RefCounted {
	ZVCLASS(ResourceFormatSaver, RefCounted);

public:
	// One cache slot per hook for the implementations a native extension class gives.
	enum HookSlot {
		HOOK_SAVE,
		HOOK_SET_UID,
		HOOK_RECOGNIZE,
		HOOK_GET_RECOGNIZED_EXTENSIONS,
		HOOK_RECOGNIZE_PATH,
		HOOK_COUNT,
	};

private:
	mutable void *hook_slots[HOOK_COUNT] = {};

protected:
	static void _bind_methods() {}

public:
	// Every operation of the base asks the hook of the same name with a
	// leading underscore ("_save" for save), on the attached script first,
	// then on the native extension class; without an answer the documented
	// default applies. A saver with no hooks accepts no resource.
	virtual Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0);
	virtual Error set_uid(const String &p_path, int64_t p_uid);
	virtual bool recognize(const Ref<Resource> &p_resource) const;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const;
	// Whether the path's extension is one of the recognised ones, ignoring case.
	virtual bool recognize_path(const Ref<Resource> &p_resource, const String &p_path) const;
};

class ResourceSaver {
	static constexpr int MAX_SAVERS = 64;

	static Ref<ResourceFormatSaver> savers[MAX_SAVERS];
	static int saver_count;

public:
	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

	// Saves to p_path, or to the resource's own path when p_path is empty.
	static Error save(const Ref<Resource> &p_resource, const String &p_path = String(), uint32_t p_flags = FLAG_NONE);
	static Error set_uid(const String &p_path, int64_t p_uid);
	static void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions);
	static void add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front = false);
	static void remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver);

	// Savers written as scripts: an object of the script's native class with
	// the script attached, appended to the table. False (reported) when the
	// script cannot be loaded, is not a saver or cannot be instantiated; false
	// without a report when a saver of that script is registered already.
	static bool add_custom_resource_format_saver(const String &p_script_path);
	// The first registered saver whose script has exactly this path, or null.
	static Ref<ResourceFormatSaver> find_saver_by_script_path(const String &p_script_path);
	// One saver for each global script class whose native base is
	// ResourceFormatSaver, in the script server's order; start-up calls it once
	// the project's global classes are known.
	static void add_custom_savers();
	// Removes every registered saver that runs a script.
	static void remove_script_savers();
	// Resource formats ask it for the UIDs of the paths they reference; none is kept here.
	static int64_t get_resource_id_for_path(const String &, bool = false) { return -1; }
};
