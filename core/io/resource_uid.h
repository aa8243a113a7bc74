#pragma once

// ResourceUID: the process-wide table from resource UIDs to resource paths.
//
// A UID is a 63-bit number naming a resource independently of its path; -1
// (INVALID_ID) means none. Its text form is "uid://" followed by base-34 digits
// ("a" to "y", then "0" to "8"), accepted wherever a resource path is. The
// table is filled at start-up from the project's "uid_cache.bin", which the
// engine reads but never writes. One recursive lock guards both maps; the text
// conversions are pure and take no lock.

#include "core/object/object.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"

class ResourceUID : public Object {
	ZVCLASS(ResourceUID, Object);

public:
	typedef int64_t ID;
	static constexpr ID INVALID_ID = -1;

private:
	struct Cache {
		CharString cs;
	};

	struct RandomSource;

	static ResourceUID *singleton;

	RandomSource *random_source = nullptr;
	mutable Mutex table_lock;
	HashMap<ID, Cache> unique_ids;
	HashMap<CharString, ID> path_ids;
	bool path_lookup_enabled = false;
	bool populated = false;

	void _store(ID p_id, const CharString &p_path);
	Error _draw_random(uint8_t *r_bytes, size_t p_count);
	ID _create_id_bind() { return create_id(); }

protected:
	static void _bind_methods();

public:
	static ResourceUID *get_singleton() { return singleton; }

	String id_to_text(ID p_id) const;
	ID text_to_id(const String &p_text) const;

	// A new random UID not yet in the table; not registered. -1 when the random source fails.
	ID create_id();
	// A UID derived from the project name, the path and the file's contents; not registered.
	ID create_id_for_path(const String &p_path);
	bool has_id(ID p_id) const;
	void add_id(ID p_id, const String &p_path);
	void set_id(ID p_id, const String &p_path);
	String get_id_path(ID p_id) const;
	void remove_id(ID p_id);

	static String uid_to_path(const String &p_uid);
	static String path_to_uid(const String &p_path);
	// The path a "uid://" text names; any other text unchanged.
	static String ensure_path(const String &p_uid_or_path);

	static String cache_file_path();
	// Reads the cache file into the table, over it or (with p_reset) instead of it.
	Error load_from_cache(bool p_reset);
	void enable_path_lookup() { path_lookup_enabled = true; }
	ID lookup_path_id(const String &p_path) const;

	ResourceUID();
	~ResourceUID() override;
};
