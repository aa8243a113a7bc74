#include "core/extension/zvextension_virtual.h"

#include "core/extension/object_zvextension.h"
#include "core/object/class_db.h"

namespace zvextension_virtual_local {

void *const NOT_PROVIDED = reinterpret_cast<void *>(~uintptr_t(0));

void *resolve(const ObjectZVExtension *p_extension, const StringName &p_name, uint32_t p_hash) {
	void *result = nullptr;
	if (p_extension->get_virtual_call_data2 && p_extension->call_virtual_with_data) {
		result = p_extension->get_virtual_call_data2(p_extension->class_userdata, &p_name, p_hash);
	} else if (p_extension->get_virtual2) {
		result = reinterpret_cast<void *>(p_extension->get_virtual2(p_extension->class_userdata, &p_name, p_hash));
	} else if (ClassDB::get_virtual_method_compatibility_hashes(p_extension->class_name, p_name).is_empty()) {
		if (p_extension->get_virtual_call_data && p_extension->call_virtual_with_data) {
			result = p_extension->get_virtual_call_data(p_extension->class_userdata, &p_name);
		} else if (p_extension->get_virtual) {
			result = reinterpret_cast<void *>(p_extension->get_virtual(p_extension->class_userdata, &p_name));
		}
	}
	return result ? result : NOT_PROVIDED;
}

} // namespace zvextension_virtual_local

void zvextension_resolve_virtual(const ObjectZVExtension *p_extension, const StringName &p_name, uint32_t p_hash,
								 void *&r_cache) {
	r_cache = zvextension_virtual_local::resolve(p_extension, p_name, p_hash);
}
