#pragma once

#include "core/string/ustring.h"
#include "core/templates/safe_refcount.h"

// An interned name. Every distinct text has at most one live entry in a global
// table; a StringName is a pointer to that entry (null for the empty name), so
// equality is a pointer compare and the hash is a stored field.
//
// The table exists only between setup() and cleanup(). Outside that window
// constructions report and give the empty name, releases report and do
// nothing, and destruction is silent. Names left alive across cleanup() are
// inert: their entries are gone and they must only be destroyed.
//
// Thread-safety: interning and the last release take the table's mutex;
// copying, comparing and hashing names are lock-free and safe on any thread.
class StringName {
	struct _Data {
		AtomicRefCount refcount;
		AtomicCounter<uint32_t> static_count;
		String name;
		uint32_t hash = 0;
		_Data *prev = nullptr;
		_Data *next = nullptr;
	};
	struct Table;

	static constexpr uint32_t EMPTY_HASH = 5381;

	_Data *_data = nullptr;

	static bool configured;

	static _Data *_take_reference(_Data *p_data);

public:
	static void setup();
	static void cleanup();

	// Drops this name's reference; the entry goes when its count reaches 0.
	void unref();

	bool is_empty() const { return _data == nullptr; }

	bool operator==(const StringName &p_name) const { return _data == p_name._data; }
	bool operator==(const String &p_name) const;
	bool operator==(const char *p_name) const;

	uint32_t hash() const { return _data ? _data->hash : EMPTY_HASH; }
	operator String() const { return _data ? _data->name : String(); }

	StringName &operator=(const StringName &p_name);
	StringName &operator=(StringName &&p_name);

	StringName() {}
	StringName(const StringName &p_name);
	StringName(StringName &&p_name) : _data(p_name._data) { p_name._data = nullptr; }
	StringName(const String &p_name, bool p_static = false);
	// p_name is zero-terminated Latin-1 text and may be null.
	StringName(const char *p_name, bool p_static = false);

	~StringName() {
		if (configured && _data) {
			unref();
		}
	}
};
