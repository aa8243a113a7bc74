// Interface functions that ask a Variant or a Variant type questions: hashes,
// truth, text, type, methods, members, keys and convertibility.

#include "core/extension/zvextension.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"

namespace zvextension_interface_variant_queries_local {

const Variant &variant_of(const void *p_variant) {
	return *static_cast<const Variant *>(p_variant);
}

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

// Any int is a type value; the engine's look-ups report those out of range.
Variant::Type type_of(uint32_t p_type) {
	return Variant::Type(p_type);
}

ZVExtensionInt hash(const void *p_self) {
	return ZVExtensionInt(variant_of(p_self).hash());
}

ZVExtensionInt recursive_hash(const void *p_self, ZVExtensionInt p_recursion_count) {
	return ZVExtensionInt(variant_of(p_self).recursive_hash(int(p_recursion_count)));
}

ZVExtensionBool hash_compare(const void *p_self, const void *p_other) {
	return variant_of(p_self).hash_compare(variant_of(p_other), 0, true);
}

ZVExtensionBool booleanize(const void *p_self) {
	return variant_of(p_self).booleanize();
}

void duplicate(const void *p_self, void *r_ret, ZVExtensionBool p_deep) {
	memnew_placement(r_ret, Variant(variant_of(p_self).recursive_duplicate(p_deep, DEEP_DUPLICATE_NONE, 0)));
}

void stringify(const void *p_self, void *r_string) {
	memnew_placement(r_string, String(variant_of(p_self).stringify()));
}

uint32_t get_type(const void *p_self) {
	return uint32_t(variant_of(p_self).get_type());
}

// An object answers only while it lives; the stored address is never followed blindly.
ZVExtensionBool has_method(const void *p_self, const void *p_method) {
	const Variant &self = variant_of(p_self);
	if (self.get_type() == Variant::OBJECT) {
		const Object *object = self.get_validated_object();
		return object != nullptr && object->has_method(name_of(p_method));
	}
	return Variant::has_builtin_method(self.get_type(), name_of(p_method));
}

ZVExtensionBool has_member(uint32_t p_type, const void *p_member) {
	return Variant::has_member(type_of(p_type), name_of(p_member));
}

ZVExtensionBool has_key(const void *p_self, const void *p_key, ZVExtensionBool *r_valid) {
	bool valid = false;
	const bool found = variant_of(p_self).has_key(variant_of(p_key), valid);
	*r_valid = valid;
	return found;
}

ZVExtensionInt get_object_instance_id(const void *p_self) {
	const Variant &self = variant_of(p_self);
	return self.get_type() == Variant::OBJECT ? ZVExtensionInt(uint64_t(VariantInternal::get_object(self).id)) : 0;
}

void get_type_name(uint32_t p_type, void *r_name) {
	memnew_placement(r_name, String(Variant::get_type_name(type_of(p_type))));
}

uint32_t get_type_by_name(const void *p_name) {
	return uint32_t(Variant::get_type_by_name(*static_cast<const String *>(p_name)));
}

ZVExtensionBool can_convert(uint32_t p_from, uint32_t p_to) {
	return Variant::can_convert(type_of(p_from), type_of(p_to));
}

ZVExtensionBool can_convert_strict(uint32_t p_from, uint32_t p_to) {
	return Variant::can_convert_strict(type_of(p_from), type_of(p_to));
}

} // namespace zvextension_interface_variant_queries_local

void zvextension_register_variant_query_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_variant_queries_local::m_function))
	ZV_REGISTER("variant_hash", hash);
	ZV_REGISTER("variant_recursive_hash", recursive_hash);
	ZV_REGISTER("variant_hash_compare", hash_compare);
	ZV_REGISTER("variant_booleanize", booleanize);
	ZV_REGISTER("variant_duplicate", duplicate);
	ZV_REGISTER("variant_stringify", stringify);
	ZV_REGISTER("variant_get_type", get_type);
	ZV_REGISTER("variant_has_method", has_method);
	ZV_REGISTER("variant_has_member", has_member);
	ZV_REGISTER("variant_has_key", has_key);
	ZV_REGISTER("variant_get_object_instance_id", get_object_instance_id);
	ZV_REGISTER("variant_get_type_name", get_type_name);
	ZV_REGISTER("variant_get_type_by_name", get_type_by_name);
	ZV_REGISTER("variant_can_convert", can_convert);
	ZV_REGISTER("variant_can_convert_strict", can_convert_strict);
#undef ZV_REGISTER
}
