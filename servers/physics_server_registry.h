#pragma once

// The named creation functions of one dimension's physics servers, shared by
// the 2D and 3D managers: "DEFAULT" plus every registered server, with the
// default chosen by priority. Filled on the main thread at start-up.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

template <typename T>
class PhysicsServerRegistry {
public:
	typedef T *(*CreateFunction)();

private:
	struct Entry {
		String name;
		CreateFunction create = nullptr;
	};
	Vector<Entry> entries;
	int default_index = -1;
	int default_priority = -1;

public:
	void register_server(const String &p_name, CreateFunction p_create) {
		ERR_FAIL_COND_MSG(find_server_id(p_name) != -1, "Physics server '" + p_name + "' is already registered.");
		entries.push_back({p_name, p_create});
	}
	void set_default_server(const String &p_name, int p_priority) {
		const int id = find_server_id(p_name);
		ERR_FAIL_COND_MSG(id == -1, "Physics server '" + p_name + "' is not registered.");
		if (default_priority < p_priority) {
			default_index = id;
			default_priority = p_priority;
		}
	}
	int find_server_id(const String &p_name) const {
		for (int i = 0; i < entries.size(); i++) {
			if (entries[i].name == p_name) {
				return i;
			}
		}
		return -1;
	}
	int get_servers_count() const { return entries.size(); }
	String get_server_name(int p_id) const {
		ERR_FAIL_INDEX_V(p_id, entries.size(), String());
		return entries[p_id].name;
	}
	T *new_default_server() const { return default_index == -1 ? nullptr : entries[default_index].create(); }
	// Null for "DEFAULT" or an unknown name.
	T *new_server(const String &p_name) const {
		const int id = find_server_id(p_name);
		return id == -1 ? nullptr : entries[id].create();
	}
};
