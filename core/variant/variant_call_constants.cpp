// Constants and enumerations of the built-in types (Vector2.AXIS_X and the like).
//
// Per type: integer constants, constants of other values, and enumerations
// (enum name to constant names and values, and constant name to enum name), all
// in registration order. Filled at start-up with the methods, read without locks.

#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/variant_call_internal.h"

namespace variant_call_constants_local {

struct ConstantTables {
	HashMap<StringName, int64_t> integer_constants[Variant::VARIANT_MAX];
	HashMap<StringName, Variant> value_constants[Variant::VARIANT_MAX];
	HashMap<StringName, HashMap<StringName, int32_t>> enums[Variant::VARIANT_MAX];
	HashMap<StringName, StringName> constant_to_enum[Variant::VARIANT_MAX];
};

ConstantTables *constant_tables = nullptr;

} // namespace variant_call_constants_local

using variant_call_constants_local::constant_tables;

void allocate_builtin_constant_tables() {
	constant_tables = memnew(variant_call_constants_local::ConstantTables);
}

void free_builtin_constant_tables() {
	memdelete(constant_tables);
	constant_tables = nullptr;
}

void add_builtin_integer_constant(Variant::Type p_type, const StringName &p_name, int64_t p_value) {
	constant_tables->integer_constants[p_type].insert(p_name, p_value);
}

void add_builtin_value_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value) {
	constant_tables->value_constants[p_type].insert(p_name, p_value);
}

void add_builtin_enum_constant(Variant::Type p_type, const StringName &p_enum, const StringName &p_name,
							   int32_t p_value) {
	HashMap<StringName, int32_t> *constants = constant_tables->enums[p_type].getptr(p_enum);
	if (constants == nullptr) {
		constants = &constant_tables->enums[p_type].insert(p_enum, HashMap<StringName, int32_t>())->value;
	}
	constants->insert(p_name, p_value);
	constant_tables->constant_to_enum[p_type].insert(p_name, p_enum);
}

bool Variant::has_constant(Type p_type, const StringName &p_value) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return constant_tables->integer_constants[p_type].has(p_value) ||
		   constant_tables->value_constants[p_type].has(p_value);
}

Variant Variant::get_constant_value(Type p_type, const StringName &p_value) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	if (const int64_t *integer = constant_tables->integer_constants[p_type].getptr(p_value)) {
		return *integer;
	}
	if (const Variant *value = constant_tables->value_constants[p_type].getptr(p_value)) {
		return *value;
	}
	return -1;
}

bool Variant::has_enum(Type p_type, const StringName &p_enum_name) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return constant_tables->enums[p_type].has(p_enum_name);
}

int Variant::get_enum_value(Type p_type, const StringName &p_enum_name, const StringName &p_enumeration) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	const HashMap<StringName, int32_t> *constants = constant_tables->enums[p_type].getptr(p_enum_name);
	if (constants == nullptr) {
		return -1;
	}
	const int32_t *value = constants->getptr(p_enumeration);
	return value ? *value : -1;
}

StringName Variant::get_enum_for_enumeration(Type p_type, const StringName &p_enumeration) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, StringName());
	const StringName *enum_name = constant_tables->constant_to_enum[p_type].getptr(p_enumeration);
	return enum_name ? *enum_name : StringName();
}

// Every enum of the type contributes; the enum name does not narrow the list.
void Variant::get_enumerations_for_enum(Type p_type, const StringName &, List<StringName> *p_enumerations) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (const KeyValue<StringName, HashMap<StringName, int32_t>> &enumeration : constant_tables->enums[p_type]) {
		for (const KeyValue<StringName, int32_t> &constant : enumeration.value) {
			p_enumerations->push_back(constant.key);
		}
	}
}
