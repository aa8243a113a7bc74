#pragma once

// The resource saver as scripts see it: saving with saver flags, writing a UID
// into a saved file, the extensions a resource saves with, and the format-saver
// list. Keeps no state; each method forwards to the engine saver.

#include "core/object/object.h"
#include "core/object/ref_counted.h"

class Resource;
class ResourceFormatSaver;

namespace CoreBind {

class ResourceSaver : public Object {
	ZVCLASS(ResourceSaver, Object);

	static ResourceSaver *singleton;

protected:
	static void _bind_methods();

public:
	// Bits of the flags argument of save, passed unchanged to the format savers.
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

	static ResourceSaver *get_singleton() { return singleton; }

	Error save(const Ref<Resource> &p_resource, const String &p_path = String(), int64_t p_flags = FLAG_NONE);
	Error set_uid(const String &p_path, int64_t p_uid);
	Vector<String> get_recognized_extensions(const Ref<Resource> &p_resource);
	void add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front = false);
	void remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver);
	int64_t get_resource_id_for_path(const String &p_path, bool p_generate = false);

	ResourceSaver() { singleton = this; }
	~ResourceSaver() override;
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::ResourceSaver::SaverFlags)
