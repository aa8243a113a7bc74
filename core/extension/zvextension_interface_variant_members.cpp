// Interface functions that read and write a Variant's members and elements
// (by Variant key, name, keyed or indexed access) and iterate over it. Every
// result is constructed into caller memory; every validity flag is written.

#include "core/extension/zvextension.h"

namespace zvextension_interface_variant_members_local {

Variant &variant_of(void *p_variant) {
	return *static_cast<Variant *>(p_variant);
}

const Variant &variant_of(const void *p_variant) {
	return *static_cast<const Variant *>(p_variant);
}

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

void set(void *p_self, const void *p_key, const void *p_value, ZVExtensionBool *r_valid) {
	bool valid = false;
	variant_of(p_self).set(variant_of(p_key), variant_of(p_value), &valid);
	*r_valid = valid;
}

void set_named(void *p_self, const void *p_name, const void *p_value, ZVExtensionBool *r_valid) {
	bool valid = false;
	variant_of(p_self).set_named(name_of(p_name), variant_of(p_value), valid);
	*r_valid = valid;
}

void set_keyed(void *p_self, const void *p_key, const void *p_value, ZVExtensionBool *r_valid) {
	bool valid = false;
	variant_of(p_self).set_keyed(variant_of(p_key), variant_of(p_value), valid);
	*r_valid = valid;
}

void set_indexed(void *p_self, ZVExtensionInt p_index, const void *p_value, ZVExtensionBool *r_valid,
				 ZVExtensionBool *r_oob) {
	bool valid = false;
	bool oob = false;
	variant_of(p_self).set_indexed(p_index, variant_of(p_value), valid, oob);
	*r_valid = valid;
	*r_oob = oob;
}

void get(const void *p_self, const void *p_key, void *r_ret, ZVExtensionBool *r_valid) {
	bool valid = false;
	memnew_placement(r_ret, Variant(variant_of(p_self).get(variant_of(p_key), &valid)));
	*r_valid = valid;
}

void get_named(const void *p_self, const void *p_name, void *r_ret, ZVExtensionBool *r_valid) {
	bool valid = false;
	memnew_placement(r_ret, Variant(variant_of(p_self).get_named(name_of(p_name), valid)));
	*r_valid = valid;
}

void get_keyed(const void *p_self, const void *p_key, void *r_ret, ZVExtensionBool *r_valid) {
	bool valid = false;
	memnew_placement(r_ret, Variant(variant_of(p_self).get_keyed(variant_of(p_key), valid)));
	*r_valid = valid;
}

void get_indexed(const void *p_self, ZVExtensionInt p_index, void *r_ret, ZVExtensionBool *r_valid,
				 ZVExtensionBool *r_oob) {
	bool valid = false;
	bool oob = false;
	memnew_placement(r_ret, Variant(variant_of(p_self).get_indexed(p_index, valid, oob)));
	*r_valid = valid;
	*r_oob = oob;
}

ZVExtensionBool iter_init(const void *p_self, void *r_iter, ZVExtensionBool *r_valid) {
	Variant &iter = *memnew_placement(r_iter, Variant);
	bool valid = false;
	const bool more = variant_of(p_self).iter_init(iter, valid);
	*r_valid = valid;
	return more;
}

ZVExtensionBool iter_next(const void *p_self, void *p_iter, ZVExtensionBool *r_valid) {
	bool valid = false;
	const bool more = variant_of(p_self).iter_next(variant_of(p_iter), valid);
	*r_valid = valid;
	return more;
}

void iter_get(const void *p_self, void *p_iter, void *r_ret, ZVExtensionBool *r_valid) {
	bool valid = false;
	memnew_placement(r_ret, Variant(variant_of(p_self).iter_get(variant_of(p_iter), valid)));
	*r_valid = valid;
}

} // namespace zvextension_interface_variant_members_local

void zvextension_register_variant_member_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_variant_members_local::m_function))
	ZV_REGISTER("variant_set", set);
	ZV_REGISTER("variant_set_named", set_named);
	ZV_REGISTER("variant_set_keyed", set_keyed);
	ZV_REGISTER("variant_set_indexed", set_indexed);
	ZV_REGISTER("variant_get", get);
	ZV_REGISTER("variant_get_named", get_named);
	ZV_REGISTER("variant_get_keyed", get_keyed);
	ZV_REGISTER("variant_get_indexed", get_indexed);
	ZV_REGISTER("variant_iter_init", iter_init);
	ZV_REGISTER("variant_iter_next", iter_next);
	ZV_REGISTER("variant_iter_get", iter_get);
#undef ZV_REGISTER
}
