#include "core/variant/variant_utility.h"

#include "core/object/method_info.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant_utility_registry.h"

// The registry: one table from name to record, in registration order. Written
// only by the registration and unregistration steps, before and after worker
// threads exist; every other access reads it without a lock.

namespace variant_utility_local {

AHashMap<StringName, UtilityFunctionRecord> utility_function_table;

constexpr uint32_t HASH_SEED = 0x7F07C65;

const UtilityFunctionRecord *find(const StringName &p_name) {
	return utility_function_table.getptr(p_name);
}

} // namespace variant_utility_local

void register_utility_function(const String &p_name, const Vector<String> &p_argnames, UtilityFunctionRecord p_record) {
	AHashMap<StringName, UtilityFunctionRecord> &utility_function_table = variant_utility_local::utility_function_table;
	const StringName sname(p_name.begins_with("_") ? p_name.substr(1) : p_name);
	ERR_FAIL_COND(utility_function_table.has(sname));
	UtilityFunctionRecord &bfi = p_record;
	const Vector<String> &argnames = p_argnames;
	bfi.argnames = argnames;
	if (!bfi.is_vararg) {
		ERR_FAIL_COND_MSG(argnames.size() != bfi.argcount,
						  vformat("Wrong number of arguments binding utility function: '%s'.", String(sname)));
	}
	utility_function_table.insert(sname, bfi);
}

void unregister_variant_utility_functions() {
	variant_utility_local::utility_function_table.clear();
}

void Variant::call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount,
									Callable::CallError &r_error) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	if (!record) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		r_error.argument = 0;
		r_error.expected = 0;
		return;
	}
	if (!record->is_vararg && p_argcount != record->argcount) {
		r_error.error = p_argcount < record->argcount ? Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS
													  : Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
		r_error.expected = record->argcount;
		return;
	}
	record->call(r_ret, p_args, p_argcount, r_error);
}

bool Variant::has_utility_function(const StringName &p_name) {
	return variant_utility_local::find(p_name) != nullptr;
}

Variant::UtilityFunctionCategory Variant::get_utility_function_category(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->category : UTILITY_CATEGORY_MATH;
}

int Variant::get_utility_function_argument_count(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->argcount : 0;
}

Variant::Type Variant::get_utility_function_argument_type(const StringName &p_name, int p_arg) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->get_arg_type(p_arg) : NIL;
}

bool Variant::has_utility_function_return_value(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record && record->returns_value;
}

Variant::Type Variant::get_utility_function_return_type(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->return_type : NIL;
}

bool Variant::is_utility_function_vararg(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record && record->is_vararg;
}

Variant::ValidatedUtilityFunction Variant::get_validated_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->validated_call : nullptr;
}

Variant::PTRUtilityFunction Variant::get_ptr_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	return record ? record->ptrcall : nullptr;
}

MethodInfo Variant::get_utility_function_info(const StringName &p_name) {
	MethodInfo info;
	const UtilityFunctionRecord *record = variant_utility_local::find(p_name);
	if (!record) {
		return info;
	}
	info.name = String(p_name);
	info.return_value.type = record->return_type;
	if (record->returns_value && record->return_type == NIL) {
		info.return_value.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	if (record->is_vararg) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	for (int i = 0; i < record->argnames.size(); i++) {
		PropertyInfo argument;
		argument.name = record->argnames[i];
		argument.type = record->get_arg_type(i);
		info.arguments.push_back(argument);
	}
	return info;
}

uint32_t Variant::get_utility_function_hash(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = variant_utility_local::find(p_name);
	ERR_FAIL_NULL_V(bfi, 0);
	uint32_t hash = hash_murmur3_one_32(bfi->is_vararg, variant_utility_local::HASH_SEED);
	hash = hash_murmur3_one_32(bfi->returns_value, hash);
	if (bfi->returns_value) {
		hash = hash_murmur3_one_32(uint32_t(bfi->return_type), hash);
	}
	hash = hash_murmur3_one_32(uint32_t(bfi->argcount), hash);
	for (int i = 0; i < bfi->argcount; i++) {
		hash = hash_murmur3_one_32(uint32_t(bfi->get_arg_type(i)), hash);
	}
	return hash_fmix32(hash);
}
