#pragma once

// Calls an engine class's overridable hook on an object of an extension class.
// The hook is resolved through the class record once per object and hook and
// the answer kept in a cache slot the caller owns (one per object and hook):
// null until first use, then the library's function or call data, or the
// all-ones value for "not provided". Once resolved, a call costs a test of the
// slot and one indirect call, inline at the caller.

#include "core/extension/object_zvextension.h"
#include "core/object/object.h"

#include <cstdint>

// Fills an empty cache slot from the library's answer (never leaves it null).
void zvextension_resolve_virtual(const ObjectZVExtension *p_extension, const StringName &p_name, uint32_t p_hash,
								 void *&r_cache);

// True when the library provides the hook and it was called.
inline bool zvextension_call_virtual(Object *p_object, const StringName &p_name, uint32_t p_hash, void *&r_cache,
									 const void *const *p_args, void *r_ret) {
	const ObjectZVExtension *extension = p_object->_get_extension();
	if (extension == nullptr) {
		return false;
	}
	if (r_cache == nullptr) {
		zvextension_resolve_virtual(extension, p_name, p_hash, r_cache);
	}
	if (reinterpret_cast<uintptr_t>(r_cache) == ~uintptr_t(0)) {
		return false;
	}
	void *instance = p_object->_get_extension_instance();
	if (extension->call_virtual_with_data) {
		extension->call_virtual_with_data(instance, &p_name, r_cache, p_args, r_ret);
	} else {
		reinterpret_cast<ZVExtensionClassCallVirtual>(r_cache)(instance, p_args, r_ret);
	}
	return true;
}
