#pragma once

// Calls an engine class's overridable hook on an object of an extension class.
// The hook is resolved through the class record once per object and hook and
// the answer kept in a cache slot the caller owns (one per object and hook):
// null until first use, then the library's function or call data, or the
// all-ones value for "not provided".

#include "core/string/string_name.h"

#include <cstdint>

class Object;

// True when the library provides the hook and it was called.
bool zvextension_call_virtual(Object *p_object, const StringName &p_name, uint32_t p_hash, void *&r_cache,
							  const void *const *p_args, void *r_ret);
