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

// Calls the hook through a resolved slot (neither null nor "not provided").
inline void zvextension_call_resolved_virtual(Object *p_object, const ObjectZVExtension *p_extension,
											  const StringName &p_name, void *p_slot, const void *const *p_args,
											  void *r_ret) {
	void *instance = p_object->_get_extension_instance();
	if (p_extension->call_virtual_with_data) {
		p_extension->call_virtual_with_data(instance, &p_name, p_slot, p_args, r_ret);
	} else {
		reinterpret_cast<ZVExtensionClassCallVirtual>(p_slot)(instance, p_args, r_ret);
	}
}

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
	zvextension_call_resolved_virtual(p_object, extension, p_name, r_cache, p_args, r_ret);
	return true;
}
