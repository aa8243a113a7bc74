#pragma once

// ResourceFormatSaver: the base of every resource file format's saver.
// ResourceSaver: writes a resource to a path through the first registered
// saver that accepts both. The table is changed only at start-up and shut-down
// and read unlocked while saving.

#include "core/io/resource.h"

class ResourceFormatSaver : public RefCounted {
	ZVCLASS(ResourceFormatSaver, RefCounted);

protected:
	static void _bind_methods() {}

public:
	virtual Error save(const Ref<Resource> &, const String &, uint32_t = 0) { return ERR_METHOD_NOT_FOUND; }
	virtual Error set_uid(const String &, int64_t) { return ERR_FILE_UNRECOGNIZED; }
	virtual bool recognize(const Ref<Resource> &) const { return false; }
	virtual void get_recognized_extensions(const Ref<Resource> &, List<String> *) const {}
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
