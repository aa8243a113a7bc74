#pragma once

// The global constants scripts see by name (SIDE_LEFT, KEY_A, OK, TYPE_INT,
// ...): one table in registration order, an index by name and, per
// enumeration, its members in order. Filled once at start-up by
// register_global_constants, read without locks afterwards.

#include "core/string/string_name.h"
#include "core/templates/hash_map.h"

class CoreConstants {
public:
	static int get_global_constant_count();
	// By index, 0 <= p_index < count; a bad index is a programming error.
	static const char *get_global_constant_name(int p_index);
	static int64_t get_global_constant_value(int p_index);
	// The enumeration's name, or the empty name for a constant outside any.
	static StringName get_global_constant_enum(int p_index);
	// -1 with a report when no constant has the name.
	static int get_global_constant_index(const StringName &p_name);
	static bool has_global_enum(const StringName &p_enum);
	// Sets the members of an enumeration into r_values, in registration order.
	static void get_enum_values(const StringName &p_enum, HashMap<StringName, int64_t> *r_values);
};

void register_global_constants();
void unregister_global_constants();
