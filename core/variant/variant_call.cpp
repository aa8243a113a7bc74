// The registry of built-in methods and the by-name calls.
//
// Per type: a map from method name to record, the names in registration order
// (the order of get_method_list) and older signatures kept for look-up by hash.
// Filled once at start-up on the main thread, read without locks afterwards.

#include "core/object/object.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_call_internal.h"

namespace variant_call_local {

constexpr uint32_t HASH_SEED = 0x7F07C65;

struct BuiltinMethodTables {
	AHashMap<StringName, VariantBuiltInMethodInfo> info[Variant::VARIANT_MAX];
	List<StringName> order[Variant::VARIANT_MAX];
	AHashMap<StringName, LocalVector<VariantBuiltInMethodInfo>> compat[Variant::VARIANT_MAX];
};

BuiltinMethodTables *tables = nullptr;

const VariantBuiltInMethodInfo *find(Variant::Type p_type, const StringName &p_method) {
	return tables ? tables->info[p_type].getptr(p_method) : nullptr;
}

VariantBuiltInMethodInfo make_record(const BuiltinMethodBinding &p_binding, const Vector<Variant> &p_defaults,
									 const Vector<String> &p_names) {
	VariantBuiltInMethodInfo record;
	record.call = p_binding.call;
	record.validated_call = p_binding.validated_call;
	record.ptrcall = p_binding.ptrcall;
	record.default_arguments = p_defaults;
	record.argument_names = p_names;
	record.is_const = p_binding.is_const;
	record.is_static = p_binding.is_static;
	record.has_return_type = p_binding.has_return_type;
	record.is_vararg = p_binding.is_vararg;
	record.return_type = p_binding.return_type;
	record.argument_count = p_binding.argument_count;
	record.get_argument_type = p_binding.get_argument_type;
	return record;
}

void register_builtin_method(const StringName &p_name, const BuiltinMethodBinding &p_binding,
							 const Vector<Variant> &p_defaults, const Vector<String> &p_names) {
	AHashMap<StringName, VariantBuiltInMethodInfo> &methods = tables->info[p_binding.base_type];
	if (methods.has(p_name)) {
		ERR_PRINT("Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	methods.insert(p_name, make_record(p_binding, p_defaults, p_names));
	tables->order[p_binding.base_type].push_back(p_name);
}

PropertyInfo describe_value(Variant::Type p_type) {
	PropertyInfo info;
	info.type = p_type;
	info.usage = PROPERTY_USAGE_DEFAULT;
	// A method argument or return of any type is a Variant, not "no value".
	if (p_type == Variant::NIL) {
		info.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	return info;
}

} // namespace variant_call_local

using variant_call_local::find;
using variant_call_local::tables;

uint32_t VariantBuiltInMethodInfo::compute_hash() const {
	uint32_t hash = variant_call_local::HASH_SEED;
	hash = hash_murmur3_one_32(is_const, hash);
	hash = hash_murmur3_one_32(is_static, hash);
	hash = hash_murmur3_one_32(is_vararg, hash);
	hash = hash_murmur3_one_32(has_return_type, hash);
	if (has_return_type) {
		hash = hash_murmur3_one_32(uint32_t(return_type), hash);
	}
	hash = hash_murmur3_one_32(uint32_t(argument_count), hash);
	for (int i = 0; i < argument_count; i++) {
		hash = hash_murmur3_one_32(uint32_t(get_argument_type(i)), hash);
	}
	return hash_fmix32(hash);
}

MethodInfo VariantBuiltInMethodInfo::to_method_info(const StringName &p_name) const {
	MethodInfo info{String(p_name)};
	info.flags = METHOD_FLAG_NORMAL | (is_const ? METHOD_FLAG_CONST : 0) | (is_vararg ? METHOD_FLAG_VARARG : 0) |
				 (is_static ? METHOD_FLAG_STATIC : 0);
	info.default_arguments = default_arguments;
	if (has_return_type) {
		info.return_value = variant_call_local::describe_value(return_type);
	}
	for (int i = 0; i < argument_count; i++) {
		PropertyInfo argument = variant_call_local::describe_value(get_argument_type(i));
		argument.name = "arg" + itos(i + 1);
		info.arguments.push_back(argument);
	}
	return info;
}

void register_builtin_method_rows(const BuiltinMethodRow *p_rows, int p_count) {
	for (int i = 0; i < p_count; i++) {
		const BuiltinMethodRow &row = p_rows[i];
		const StringName name(row.name);
		for (const BuiltinMethodBinding *binding : {row.bindings.first, row.bindings.second}) {
			if (binding) {
				variant_call_local::register_builtin_method(name, *binding, row.default_arguments, row.argument_names);
			}
		}
	}
}

void register_builtin_compat_method(const char *p_name, const BuiltinMethodBinding &p_binding,
									const Vector<Variant> &p_default_arguments) {
	const StringName name(p_name);
	if (!tables->info[p_binding.base_type].has(name)) {
		ERR_PRINT("Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true.");
		return;
	}
	AHashMap<StringName, LocalVector<VariantBuiltInMethodInfo>> &compat = tables->compat[p_binding.base_type];
	if (!compat.has(name)) {
		compat.insert(name, LocalVector<VariantBuiltInMethodInfo>());
	}
	compat.getptr(name)->push_back(variant_call_local::make_record(p_binding, p_default_arguments, Vector<String>()));
}

void Variant::register_builtin_methods() {
	ERR_FAIL_COND(tables != nullptr);
	tables = memnew(variant_call_local::BuiltinMethodTables);
	allocate_builtin_constant_tables();
	register_string_builtin_methods();
	register_vector2_builtin_methods();
	register_rect2_builtin_methods();
	register_vector3_builtin_methods();
	register_vector4_builtin_methods();
	register_plane_builtin_methods();
	register_color_builtin_methods();
	register_misc_builtin_methods();
	register_transform2d_builtin_methods();
	register_basis_builtin_methods();
	register_aabb_builtin_methods();
	register_transform3d_builtin_methods();
	register_projection_builtin_methods();
	register_dictionary_builtin_methods();
	register_array_builtin_methods();
	register_packed_array_builtin_methods();
	register_builtin_constants();
}

void Variant::unregister_builtin_methods() {
	memdelete(tables);
	tables = nullptr;
	free_builtin_constant_tables();
}

bool Variant::has_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return find(p_type, p_method) != nullptr;
}

Variant::ValidatedBuiltInMethod Variant::get_validated_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, nullptr);
	return method->validated_call;
}

Variant::PTRBuiltInMethod Variant::get_ptr_builtin_method_with_compatibility(Type p_type, const StringName &p_method,
																			 uint64_t p_hash) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	if (method == nullptr) {
		return nullptr;
	}
	const uint32_t hash = uint32_t(p_hash);
	if (method->compute_hash() == hash) {
		return method->ptrcall;
	}
	const LocalVector<VariantBuiltInMethodInfo> *older = tables->compat[p_type].getptr(p_method);
	if (older) {
		for (const VariantBuiltInMethodInfo &record : *older) {
			if (record.compute_hash() == hash) {
				return record.ptrcall;
			}
		}
	}
	return nullptr;
}

MethodInfo Variant::get_builtin_method_info(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, MethodInfo());
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, MethodInfo());
	return method->to_method_info(p_method);
}

int Variant::get_builtin_method_argument_count(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->argument_count;
}

Variant::Type Variant::get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	ERR_FAIL_INDEX_V(p_argument, method->argument_count, Variant::NIL);
	return method->get_argument_type(p_argument);
}

Variant::Type Variant::get_builtin_method_return_type(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, Variant::NIL);
	return method->return_type;
}

bool Variant::is_builtin_method_vararg(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_vararg;
}

bool Variant::is_builtin_method_const(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, false);
	return method->is_const;
}

uint32_t Variant::get_builtin_method_hash(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	ERR_FAIL_NULL_V(method, 0);
	return method->compute_hash();
}

void Variant::get_method_list(List<MethodInfo> *p_list) const {
	if (type == OBJECT || tables == nullptr) {
		return;
	}
	for (const StringName &name : tables->order[type]) {
		const VariantBuiltInMethodInfo *method = find(type, name);
		ERR_CONTINUE(!method);
		p_list->push_back(method->to_method_info(name));
	}
}

void Variant::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret,
					Callable::CallError &r_error) {
	if (type == OBJECT) {
		Object *object = get_validated_object();
		if (object == nullptr) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_ret = object->callp(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const VariantBuiltInMethodInfo *method = find(type, p_method);
	if (method == nullptr) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return;
	}
	method->call(this, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::call_static_method(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount,
								 Variant &r_ret, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	const VariantBuiltInMethodInfo *method = find(p_type, p_method);
	if (method == nullptr) {
		return;
	}
	if (!method->is_static) {
		r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		return;
	}
	method->call(nullptr, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}
