#pragma once

// Constructor records and the two generic constructor families, for the
// variant_construct*.cpp files and their tests only.
//
// A constructor is a struct with static construct, validated_construct,
// ptr_construct, get_argument_type, get_argument_count and get_base_type;
// add_constructor appends one record built from it to its type's list.
// VariantConstructFromArgs<F> derives all of that from one function F that
// computes the value from its typed parameters.

#include "core/variant/variant_value_traits.h"

#include <utility>

struct VariantConstructData {
	// Checked form: converts what the registry let through; reports refusals in r_error.
	void (*construct)(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) = nullptr;
	Variant::ValidatedConstructor validated_construct = nullptr;
	Variant::PTRConstructor ptr_construct = nullptr;
	Variant::Type (*get_argument_type)(int p_argument) = nullptr;
	int argument_count = 0;
	Vector<String> arg_names;
};

// Appends p_data to the end of p_type's list.
void append_constructor_record(Variant::Type p_type, const VariantConstructData &p_data);

template <typename T>
void add_constructor(const Vector<String> &p_arg_names) {
	const Vector<String> &arg_names = p_arg_names;
	ERR_FAIL_COND_MSG(arg_names.size() != T::get_argument_count(),
					  String("Argument names size mismatch for '") + Variant::get_type_name(T::get_base_type()) + "'.");
	VariantConstructData data;
	data.construct = &T::construct;
	data.validated_construct = &T::validated_construct;
	data.ptr_construct = &T::ptr_construct;
	data.get_argument_type = &T::get_argument_type;
	data.argument_count = T::get_argument_count();
	data.arg_names = arg_names;
	append_constructor_record(T::get_base_type(), data);
}

// The constructor without arguments: the default value of T.
template <typename T>
struct VariantConstructNoArgs {
	static Variant::Type get_base_type() { return variant_type_for<T>(); }
	static int get_argument_count() { return 0; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }

	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		store_in_variant(r_base, T());
		r_error.error = Callable::CallError::CALL_OK;
	}
	static void validated_construct(Variant *r_base, const Variant **) { store_in_variant(*r_base, T()); }
	static void ptr_construct(void *p_base, const void **) { memnew_placement(p_base, variant_storage_t<T>()); }
};

// F is a function or a captureless lambda; Signature is its function pointer type.
template <auto F, typename Signature = decltype(+F)>
struct VariantConstructFromArgs;

// The constructor computing F(p...) from its typed parameters. The value is
// computed before the result is touched, so an aliased argument stays valid.
template <auto F, typename R, typename... P>
struct VariantConstructFromArgs<F, R (*)(P...)> {
	static constexpr Variant::Type ARGUMENT_TYPES[sizeof...(P) + 1] = {variant_type_for<P>()..., Variant::NIL};

	static Variant::Type get_base_type() { return variant_type_for<R>(); }
	static int get_argument_count() { return int(sizeof...(P)); }
	static Variant::Type get_argument_type(int p_argument) {
		return p_argument >= 0 && p_argument < int(sizeof...(P)) ? ARGUMENT_TYPES[p_argument] : Variant::NIL;
	}

	template <size_t... I>
	static R checked_value(const Variant **p_args, std::index_sequence<I...>) {
		return F(variant_cast_arg<P>(*p_args[I])...);
	}
	template <size_t... I>
	static R validated_value(const Variant **p_args, std::index_sequence<I...>) {
		return F(payload_of<P>(*p_args[I])...);
	}
	template <size_t... I>
	static R ptr_value(const void **p_args, std::index_sequence<I...>) {
		return F(ptr_arg<P>(p_args[I])...);
	}

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		store_in_variant(r_base, checked_value(p_args, std::index_sequence_for<P...>()));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		store_in_variant(*r_base, validated_value(p_args, std::index_sequence_for<P...>()));
	}
	static void ptr_construct(void *p_base, const void **p_args) {
		memnew_placement(p_base,
						 variant_storage_t<R>(to_variant_storage(ptr_value(p_args, std::index_sequence_for<P...>()))));
	}
};

// The copy constructor of T: the argument as it is (the checked form converts
// twin types through the Variant's conversion).
template <typename T>
T variant_construct_copy(const T &p_from) {
	return p_from;
}

// Registration functions of the constructor families, called in this order by
// Variant::register_constructors.
void register_scalar_constructors();
void register_math_constructors();
void register_misc_constructors();
void register_special_constructors();
void register_container_constructors();
