#pragma once

// Old signature hashes of engine methods mapped to their current ones, so that
// libraries built against an older method signature still find the method.
// Filled once at start-up, cleared at shut-down, read-only between.

#include "core/string/string_name.h"

class ZVExtensionSpecialCompatHashes {
public:
	struct Mapping {
		StringName method;
		uint32_t legacy_hash;
		uint32_t current_hash;
	};

	static void fill();
	static void clear();
	// The current hash for an old one of this class's own method; false when none is known.
	static bool find_current_hash(const StringName &p_class, const StringName &p_method, uint32_t p_legacy_hash,
								  uint32_t &r_current_hash);
};
