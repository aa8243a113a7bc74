#pragma once

// The built-in method registry's record and registration interface, for the
// files that register methods (variant_call_*.cpp) and their tests only.
//
// A type's methods are registered from one table of BuiltinMethodRow values, in
// the table's order, which is the order scripts and extensions see. A row names
// the method, its bindings (from variant_method_bind.h: the call forms, flags
// and signature, all derived from one C++ function) and its default values;
// adding a method is adding a row.

#include "core/variant/variant.h"

struct MethodInfo;

// The variant call form: any argument Variants; missing trailing arguments come
// from p_defaults (the values of the last parameters).
typedef void (*BuiltinVariantCall)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret,
								   const Vector<Variant> &p_defaults, Callable::CallError &r_error);

// What a binding derives from its C++ function: the three call forms and the signature.
struct BuiltinMethodBinding {
	Variant::Type base_type = Variant::NIL;
	BuiltinVariantCall call = nullptr;
	Variant::ValidatedBuiltInMethod validated_call = nullptr;
	Variant::PTRBuiltInMethod ptrcall = nullptr;
	bool is_const = false;
	bool is_static = false;
	bool has_return_type = false;
	bool is_vararg = false;
	Variant::Type return_type = Variant::NIL;
	// Fixed parameters; the values a vararg method takes after them carry no type.
	int argument_count = 0;
	Variant::Type (*get_argument_type)(int p_argument) = nullptr;
};

// One registered method of one type.
struct VariantBuiltInMethodInfo {
	BuiltinVariantCall call = nullptr;
	Variant::ValidatedBuiltInMethod validated_call = nullptr;
	Variant::PTRBuiltInMethod ptrcall = nullptr;
	Vector<Variant> default_arguments;
	Vector<String> argument_names;
	bool is_const = false;
	bool is_static = false;
	bool has_return_type = false;
	bool is_vararg = false;
	Variant::Type return_type = Variant::NIL;
	int argument_count = 0;
	Variant::Type (*get_argument_type)(int p_argument) = nullptr;

	// The signature hash extensions look methods up by: MurmurHash3 block steps from
	// the seed 0x7F07C65 over const, static, vararg, has-return, the return type
	// (only with a return), the argument count and each argument type; then the
	// finaliser, with no length mixed in.
	uint32_t compute_hash() const;
	// The script-facing description; arguments are named "arg1", "arg2", ...
	MethodInfo to_method_info(const StringName &p_name) const;
};

// One or two bindings of a method: a String method and its StringName twin are
// registered one right after the other.
struct BuiltinMethodBindings {
	const BuiltinMethodBinding *first = nullptr;
	const BuiltinMethodBinding *second = nullptr;
};

struct BuiltinMethodRow {
	const char *name = nullptr;
	BuiltinMethodBindings bindings;
	// The values of the last parameters, in parameter order.
	Vector<Variant> default_arguments;
	// Kept in the record; the method list names arguments by position.
	Vector<String> argument_names;

	BuiltinMethodRow(const char *p_name, const BuiltinMethodBindings &p_bindings,
					 const Vector<Variant> &p_default_arguments = Vector<Variant>(),
					 const Vector<String> &p_argument_names = Vector<String>())
		: name(p_name), bindings(p_bindings), default_arguments(p_default_arguments), argument_names(p_argument_names) {
	}
};

// Registers each row in order; a name already registered on the binding's type
// is reported and skipped (the first record stays).
void register_builtin_method_rows(const BuiltinMethodRow *p_rows, int p_count);
// Adds an older signature of an already registered method, found only by its hash.
void register_builtin_compat_method(const char *p_name, const BuiltinMethodBinding &p_binding,
									const Vector<Variant> &p_default_arguments);

template <int N>
void register_builtin_method_rows(const BuiltinMethodRow (&p_rows)[N]) {
	register_builtin_method_rows(p_rows, N);
}

// Constants and enumerations of a type, in registration order; an enum's
// constants are registered as integer constants too, by their own call.
void add_builtin_integer_constant(Variant::Type p_type, const StringName &p_name, int64_t p_value);
void add_builtin_value_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value);
void add_builtin_enum_constant(Variant::Type p_type, const StringName &p_enum, const StringName &p_name,
							   int32_t p_value);
void allocate_builtin_constant_tables();
void free_builtin_constant_tables();

// The registration steps, in the order Variant::register_builtin_methods runs them.
void register_string_builtin_methods();
void register_vector2_builtin_methods();
void register_rect2_builtin_methods();
void register_vector3_builtin_methods();
void register_vector4_builtin_methods();
void register_plane_builtin_methods();
void register_color_builtin_methods();
void register_misc_builtin_methods();
void register_transform2d_builtin_methods();
void register_basis_builtin_methods();
void register_aabb_builtin_methods();
void register_transform3d_builtin_methods();
void register_dictionary_builtin_methods();
void register_array_builtin_methods();
void register_projection_builtin_methods();
// The packed arrays' shared methods; the byte array's own follow its shared block.
void register_packed_array_builtin_methods();
void register_packed_byte_array_builtin_methods();
void register_packed_byte_decode_methods();
void register_packed_byte_encode_methods();
// The named values and enumerations of the built-in types, after all methods.
void register_builtin_constants();
