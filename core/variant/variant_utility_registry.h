#pragma once

// The record of one registered utility function and the binders that derive a
// record from a C++ function, for the files that register utility functions and
// their tests only.
//
//   make_utility<&VariantUtilityFunctions::sin>()   a fixed argument list; each
//       argument is converted like a method argument (never refused) and the
//       result boxed; a function taking Callable::CallError & last reports its own
//       argument errors
//   make_utility_vararg<&func, RETURN>(argcount)     a body taking
//       (Variant &r_ret, const Variant **, int, Callable::CallError &);
//       RETURN is a Variant::Type, or -1 for no result

#include "core/variant/variant.h"
#include "core/variant/variant_value_traits.h"

#include <tuple>
#include <utility>

typedef void (*UtilityVariantCall)(Variant *r_ret, const Variant **p_args, int p_argcount,
								   Callable::CallError &r_error);

struct UtilityFunctionRecord {
	UtilityVariantCall call = nullptr;
	Variant::ValidatedUtilityFunction validated_call = nullptr;
	Variant::PTRUtilityFunction ptrcall = nullptr;
	Vector<String> argnames;
	bool is_vararg = false;
	bool returns_value = false;
	int32_t argcount = 0;
	Variant::Type (*get_arg_type)(int p_arg) = nullptr;
	Variant::Type return_type = Variant::NIL;
	Variant::UtilityFunctionCategory category = Variant::UTILITY_CATEGORY_MATH;
};

// Adds a record under p_name (a leading "_" dropped); a duplicate name, or a
// fixed-argument function whose names do not match its count, is reported and
// not stored.
void register_utility_function(const String &p_name, const Vector<String> &p_argnames, UtilityFunctionRecord p_record);

template <typename... P>
struct UtilityParamList {};

template <typename T>
inline constexpr bool is_call_error_param_v = std::is_same_v<T, Callable::CallError &>;

template <auto F, typename Signature = decltype(F)>
struct UtilityShape;

// A function whose last parameter is a Callable::CallError & reports its own errors.
template <auto F, typename R, typename... P>
struct UtilityShape<F, R (*)(P...)> {
	using Return = R;
	static constexpr bool REPORTS = (sizeof...(P) > 0) && (is_call_error_param_v<P> || ...);
	static constexpr int ARGCOUNT = int(sizeof...(P)) - (REPORTS ? 1 : 0);

	template <typename... A>
	static R invoke(Callable::CallError &r_error, A &&...p_args) {
		if constexpr (REPORTS) {
			return F(std::forward<A>(p_args)..., r_error);
		} else {
			(void)r_error;
			return F(std::forward<A>(p_args)...);
		}
	}
	using Params = std::tuple<std::remove_cvref_t<P>...>;
};

// The Variant type of a result; object results travel as Object pointers.
template <typename R>
constexpr Variant::Type utility_return_type() {
	if constexpr (std::is_same_v<R, Object *>) {
		return Variant::OBJECT;
	} else {
		return variant_type_for<R>();
	}
}

template <auto F>
struct UtilityBinder {
	using Shape = UtilityShape<F>;
	using R = typename Shape::Return;
	static constexpr int N = Shape::ARGCOUNT;
	template <int I>
	using Arg = std::tuple_element_t<I, typename Shape::Params>;

	template <typename Read, size_t... I>
	static void run(Variant *r_ret, Read p_read, std::index_sequence<I...>, Callable::CallError &r_error) {
		if constexpr (std::is_void_v<R>) {
			Shape::invoke(r_error, p_read.template operator()<I>()...);
		} else if constexpr (std::is_same_v<R, Object *>) {
			*r_ret = Variant(Shape::invoke(r_error, p_read.template operator()<I>()...));
		} else {
			store_in_variant(*r_ret, Shape::invoke(r_error, p_read.template operator()<I>()...));
		}
	}

	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run(
				r_ret, [p_args]<int I>() { return variant_cast_arg<Arg<I>>(*p_args[I]); },
				std::make_index_sequence<N>(), r_error);
	}
	static void validated_call(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError discarded;
		call(r_ret, p_args, p_argcount, discarded);
	}
	template <size_t... I>
	static void ptr_run(void *r_ret, const void **p_args, std::index_sequence<I...>) {
		Callable::CallError discarded;
		if constexpr (std::is_void_v<R>) {
			Shape::invoke(discarded, ptr_arg<Arg<I>>(p_args[I])...);
		} else if constexpr (std::is_same_v<R, Variant> || std::is_same_v<R, Object *>) {
			*static_cast<R *>(r_ret) = Shape::invoke(discarded, ptr_arg<Arg<I>>(p_args[I])...);
		} else {
			store_in_ptr(r_ret, Shape::invoke(discarded, ptr_arg<Arg<I>>(p_args[I])...));
		}
	}
	static void ptrcall(void *r_ret, const void **p_args, int) {
		ptr_run(r_ret, p_args, std::make_index_sequence<N>());
	}

	template <size_t... I>
	static Variant::Type arg_type_of(int p_arg, std::index_sequence<I...>) {
		Variant::Type type = Variant::NIL;
		((p_arg == int(I) ? (type = variant_type_for<Arg<I>>(), 0) : 0), ...);
		return type;
	}
	static Variant::Type get_arg_type(int p_arg) { return arg_type_of(p_arg, std::make_index_sequence<N>()); }
};

template <auto F>
UtilityFunctionRecord make_utility(Variant::UtilityFunctionCategory p_category) {
	using B = UtilityBinder<F>;
	UtilityFunctionRecord record;
	record.call = &B::call;
	record.validated_call = &B::validated_call;
	record.ptrcall = &B::ptrcall;
	record.argcount = B::N;
	record.get_arg_type = &B::get_arg_type;
	record.returns_value = !std::is_void_v<typename B::R>;
	if constexpr (!std::is_void_v<typename B::R>) {
		record.return_type = utility_return_type<typename B::R>();
	}
	record.category = p_category;
	return record;
}

typedef void (*UtilityVarargBody)(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);

template <UtilityVarargBody F, int RETURN>
struct UtilityVarargBinder {
	static void call(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		if constexpr (RETURN < 0) {
			Variant unused;
			F(unused, p_args, p_argcount, r_error);
		} else {
			F(*r_ret, p_args, p_argcount, r_error);
		}
	}
	static void validated_call(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError discarded;
		call(r_ret, p_args, p_argcount, discarded);
	}
	// Pointer arguments of a vararg function are Variants; the result is stored
	// in the native form of its type.
	static void ptrcall(void *r_ret, const void **p_args, int p_argcount) {
		Vector<const Variant *> pointers;
		pointers.resize(p_argcount);
		for (int i = 0; i < p_argcount; i++) {
			pointers.write[i] = static_cast<const Variant *>(p_args[i]);
		}
		Variant result;
		Callable::CallError discarded;
		call(&result, pointers.ptrw(), p_argcount, discarded);
		if constexpr (RETURN == Variant::NIL) {
			*static_cast<Variant *>(r_ret) = result;
		} else if constexpr (RETURN == Variant::STRING) {
			*static_cast<String *>(r_ret) = result.stringify();
		}
	}
	static Variant::Type get_arg_type(int) { return Variant::NIL; }
};

template <UtilityVarargBody F, int RETURN>
UtilityFunctionRecord make_utility_vararg(Variant::UtilityFunctionCategory p_category, int32_t p_argcount) {
	using B = UtilityVarargBinder<F, RETURN>;
	UtilityFunctionRecord record;
	record.call = &B::call;
	record.validated_call = &B::validated_call;
	record.ptrcall = &B::ptrcall;
	record.is_vararg = true;
	record.argcount = p_argcount;
	record.get_arg_type = &B::get_arg_type;
	record.returns_value = RETURN >= 0;
	record.return_type = RETURN >= 0 ? Variant::Type(RETURN) : Variant::NIL;
	record.category = p_category;
	return record;
}
