#pragma once

// MethodBind: the run-time record of one method a class exposes by name.
//
// One bind per exposed method (one more per older signature a class keeps),
// made while the class binds its methods and owned by the class database from
// then on. A bind knows its name, its class, the Variant types of its result
// and arguments, its default values and flags, and calls the method in three
// forms: the variant form (converts arguments, fills trailing defaults), the
// validated form (arguments already of the exact types) and the pointer form
// (native values). Binds are immutable once registered and may be called from
// any thread at once. The template forms live in method_bind_t.h, which only
// files that bind methods include.

#include "core/object/method_info.h"

class Object;

class MethodBind {
	int method_id;
	uint32_t flags = METHOD_FLAGS_DEFAULT;
	StringName name;
	StringName instance_class;
	Vector<Variant> default_arguments;
	int default_argument_count = 0;
	int argument_count = 0;
	bool is_static_flag = false;
	bool is_const_flag = false;
	bool has_return_flag = false;
	// argument_count + 1 types: the result's first, then each argument's.
	Variant::Type *argument_types = nullptr;

protected:
	void _set_static(bool p_static) { is_static_flag = p_static; }
	void _set_const(bool p_const) { is_const_flag = p_const; }
	void _set_returns(bool p_returns) { has_return_flag = p_returns; }
	void set_argument_count(int p_count) { argument_count = p_count; }
	// Fills the type list from compute_argument_type; run once by each form's constructor.
	void generate_argument_types(int p_count);

public:
	// The type of argument p_index; any other index, -1 included, gives the result's.
	virtual Variant::Type compute_argument_type(int p_index) const = 0;
	// The description of argument p_index; any other index gives the result's.
	virtual PropertyInfo compute_argument_info(int p_index) const = 0;
	virtual Variant call(Object *p_object, const Variant **p_args, int p_argcount,
						 Callable::CallError &r_error) const = 0;
	virtual void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const = 0;
	virtual void ptrcall(Object *p_object, const void **p_args, void *r_ret) const = 0;
	virtual bool takes_varargs() const { return false; }

	int get_method_id() const { return method_id; }
	const StringName &get_name() const { return name; }
	void set_name(const StringName &p_name) { name = p_name; }
	const StringName &get_instance_class() const { return instance_class; }
	void set_instance_class(const StringName &p_class) { instance_class = p_class; }
	int get_argument_count() const { return argument_count; }
	bool is_static() const { return is_static_flag; }
	bool is_const() const { return is_const_flag; }
	bool has_return() const { return has_return_flag; }
	void set_hint_flags(uint32_t p_flags) { flags = p_flags; }
	uint32_t get_hint_flags() const { return flags; }
	// The stored flags plus the const, vararg and static bits the bind implies.
	uint32_t get_method_flags() const;

	// Index -1 is the result.
	Variant::Type get_argument_type(int p_index) const { return argument_types[p_index + 1]; }
	// Range-checked: an index outside the arguments is reported and gives an empty description.
	PropertyInfo get_argument_info(int p_argument) const;
	PropertyInfo get_return_info() const { return compute_argument_info(-1); }

	void set_default_arguments(const Vector<Variant> &p_defaults);
	const Vector<Variant> &get_default_arguments() const { return default_arguments; }
	int get_default_argument_count() const { return default_argument_count; }
	bool has_default_argument(int p_index) const;
	Variant get_default_argument(int p_index) const;

	// The method's description: name, id, result, arguments, flags and defaults.
	MethodInfo get_method_info() const;
	// The signature hash of the description; computed on each request.
	uint32_t get_signature_hash() const;

	MethodBind();
	virtual ~MethodBind();
	MethodBind(const MethodBind &) = delete;
	MethodBind &operator=(const MethodBind &) = delete;
};
