#pragma once

// How the hooks of Resource and of the resource format loader and saver bases
// pass their values: a resource reaches a script as an object value and a native
// extension as a pointer to the reference; a UID travels as a 64-bit integer
// and comes back from a script through the integer conversion of Variant
// (bools 0 or 1, floats truncated, strings parsed, anything else 0).
//
// Included only by the sources of those classes.

#include "core/io/resource.h"
#include "core/object/script_virtual_dispatch.h"
#include "core/templates/rid.h"

template <>
struct ScriptVirtualValue<int64_t> : ScriptVirtualCopiedValue<int64_t, Variant::INT> {};

template <>
struct ScriptVirtualValue<RID> : ScriptVirtualCopiedValue<RID, Variant::RID> {};

template <>
struct ScriptVirtualValue<Ref<Resource>> {
	using Param = const Ref<Resource> &;
	using Slot = Ref<Resource>;
	static PropertyInfo info() {
		return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Resource", PROPERTY_USAGE_DEFAULT,
							"Resource");
	}
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
	static Slot to_slot(Param p_value) { return p_value; }
};

// Hook flags: every hook is virtual; those called on a const operation are const too.
constexpr uint32_t RESOURCE_HOOK_FLAGS = METHOD_FLAG_VIRTUAL;
constexpr uint32_t RESOURCE_CONST_HOOK_FLAGS = METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST;

// Calls hook p_name on p_object: the script's answer, else the extension's,
// else false with *r_ret untouched. An object with neither costs two tests.
template <typename R, typename... A>
bool resource_hook_call(const Object *p_object, const StringName &p_name, uint32_t p_flags, void *&r_slot,
						typename ScriptVirtualValue<R>::Ret *r_ret, typename ScriptVirtualValue<A>::Param... p_args) {
	if (p_object->get_script_instance() == nullptr && p_object->_get_extension() == nullptr) {
		return false;
	}
	return ScriptVirtual<R, A...>::call(p_object, p_name, p_flags, r_slot, r_ret, p_args...);
}

// Appends every element of a hook's PackedStringArray answer to p_list.
template <typename L>
void resource_hook_append(const PackedStringArray &p_items, L *p_list) {
	for (const String &item : p_items) {
		p_list->push_back(item);
	}
}
