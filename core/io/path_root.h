#pragma once

// The containment rule of the virtual roots: a "res://" or "user://" path must not
// climb above its root once its "." and ".." parts are resolved.

#include "core/string/ustring.h"

// Whether the part of a path after its root prefix leaves the root.
inline bool path_leaves_root(const String &p_rest) {
	const String simplified = p_rest.simplify_path();
	return simplified == ".." || simplified.begins_with("../");
}
