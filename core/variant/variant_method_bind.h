#pragma once

// Bindings of built-in methods: one template family per signature shape turns a
// C++ function into the three call forms and the signature of a registry row.
//
//   bind_method<&String::find>             a member function of the value type; const
//                                      when the member is; a void one sets the
//                                      result to nil in the variant form
//   bind_method<&func>, bind_method<[](...) {...}>  a function whose first parameter is the
//                                      value (const T & or const T * for a const
//                                      method, T * for one that changes it); a
//                                      void one leaves the result untouched
//   bind_static<Variant::STRING, &String::num>    no base value
//   bind_string<F>                     F on String and, as a twin, on StringName
//                                      (run on a temporary String of the name)
//   bind_vararg<&func, IS_CONST, RETURN, FIXED...> a body taking
//                                      (T *, const Variant **, int, Variant &, Callable::CallError &);
//                                      RETURN is a Variant::Type or -1 for none
//
// Parameter and return types map to Variant types by variant_type_for; a
// Variant parameter or return means any value (NIL).
//
// Call-form rules shared by every shape:
// - variant form: with fewer arguments than parameters minus defaults it reports
//   CALL_ERROR_TOO_FEW_ARGUMENTS (expected = parameters - defaults) and runs
//   nothing; surplus arguments are ignored; otherwise CALL_OK, each argument
//   converted by variant_cast_arg (never refused) and the result boxed;
// - validated form: arguments hold exactly the declared types; the result is
//   written into r_ret's payload, which the caller typed already;
// - pointer form: plain values (bool one byte, integers int64, floats double).

#include "core/variant/variant_call_internal.h"
#include "core/variant/variant_value_traits.h"

#include <utility>

enum class BuiltinMethodKind {
	MEMBER,
	FUNCTION,
	STATIC,
};

template <typename... P>
struct BuiltinParamList {};

// Calls the C++ function as a captureless lambda, a function pointer or a member pointer.
template <auto F>
constexpr auto builtin_callable_pointer() {
	if constexpr (std::is_class_v<decltype(F)>) {
		return +F;
	} else {
		return F;
	}
}

template <auto F, typename Signature = decltype(builtin_callable_pointer<F>())>
struct BuiltinMethodShape;

template <auto F, typename R, typename C, typename... P>
struct BuiltinMethodShape<F, R (C::*)(P...) const> {
	using Return = R;
	using Native = C;
	using Params = BuiltinParamList<P...>;
	static constexpr bool IS_CONST = true;
	static constexpr BuiltinMethodKind KIND = BuiltinMethodKind::MEMBER;
	static R invoke(C *p_base, P... p_args) { return (p_base->*F)(p_args...); }
};

template <auto F, typename R, typename C, typename... P>
struct BuiltinMethodShape<F, R (C::*)(P...)> {
	using Return = R;
	using Native = C;
	using Params = BuiltinParamList<P...>;
	static constexpr bool IS_CONST = false;
	static constexpr BuiltinMethodKind KIND = BuiltinMethodKind::MEMBER;
	static R invoke(C *p_base, P... p_args) { return (p_base->*F)(p_args...); }
};

template <auto F, typename R, typename B, typename... P>
struct BuiltinMethodShape<F, R (*)(B, P...)> {
	using Return = R;
	using Native = std::remove_cvref_t<std::remove_pointer_t<B>>;
	using Params = BuiltinParamList<P...>;
	static constexpr bool IS_CONST = std::is_const_v<std::remove_reference_t<std::remove_pointer_t<B>>>;
	static constexpr BuiltinMethodKind KIND = BuiltinMethodKind::FUNCTION;
	static R invoke(Native *p_base, P... p_args) {
		if constexpr (std::is_pointer_v<B>) {
			return F(p_base, p_args...);
		} else {
			return F(*p_base, p_args...);
		}
	}
};

// Static methods: the function takes no base value.
template <Variant::Type TYPE, auto F, typename Signature = decltype(builtin_callable_pointer<F>())>
struct BuiltinStaticShape;

template <Variant::Type TYPE, auto F, typename R, typename... P>
struct BuiltinStaticShape<TYPE, F, R (*)(P...)> {
	using Return = R;
	using Native = void;
	using Params = BuiltinParamList<P...>;
	static constexpr bool IS_CONST = false;
	static constexpr BuiltinMethodKind KIND = BuiltinMethodKind::STATIC;
	static constexpr Variant::Type BASE_TYPE = TYPE;
	static R invoke(void *, P... p_args) { return F(p_args...); }
};

// The base value handed to the body: the Variant's payload, or plain storage.
template <typename Native>
struct BuiltinDirectBase {
	template <typename Fn>
	static decltype(auto) from_variant(Variant *p_base, Fn &&p_fn) {
		if constexpr (std::is_void_v<Native>) {
			return p_fn(static_cast<void *>(nullptr));
		} else {
			return p_fn(const_cast<Native *>(&payload_of<Native>(*p_base)));
		}
	}
	template <typename Fn>
	static decltype(auto) from_ptr(void *p_base, Fn &&p_fn) {
		return p_fn(static_cast<Native *>(p_base));
	}
};

// A StringName base runs the String body on a temporary copy of its text.
struct BuiltinStringNameBase {
	template <typename Fn>
	static decltype(auto) from_variant(Variant *p_base, Fn &&p_fn) {
		String text(payload_of<StringName>(*p_base));
		return p_fn(&text);
	}
	template <typename Fn>
	static decltype(auto) from_ptr(void *p_base, Fn &&p_fn) {
		String text(*static_cast<const StringName *>(p_base));
		return p_fn(&text);
	}
};

// A checked argument: a Variant already holding the parameter's type lends its
// payload (no copy of a String or an array); any other is converted.
template <typename P>
class BuiltinCheckedArg {
	using T = std::remove_cvref_t<P>;
	static constexpr bool BY_REFERENCE = std::is_reference_v<P> && std::is_class_v<T> && !std::is_same_v<T, Variant>;

	union {
		T converted;
	};
	const T *value = nullptr;

public:
	explicit BuiltinCheckedArg(const Variant &p_value) {
		if constexpr (BY_REFERENCE) {
			if (p_value.get_type() == variant_type_for<T>()) {
				value = &payload_of<T>(p_value);
				return;
			}
		}
		value = memnew_placement(&converted, T(variant_cast_arg<T>(p_value)));
	}
	~BuiltinCheckedArg() {
		if (value == &converted) {
			converted.~T();
		}
	}
	BuiltinCheckedArg(const BuiltinCheckedArg &) = delete;
	BuiltinCheckedArg &operator=(const BuiltinCheckedArg &) = delete;

	const T &get() const { return *value; }
};

template <typename R>
Variant builtin_result_variant(const R &p_value) {
	if constexpr (std::is_same_v<R, Variant>) {
		return p_value;
	} else {
		return Variant(to_variant_storage(p_value));
	}
}

template <typename Shape, typename Base, typename Params = typename Shape::Params>
struct BuiltinMethodForms;

template <typename Shape, typename Base, typename... P>
struct BuiltinMethodForms<Shape, Base, BuiltinParamList<P...>> {
	using R = typename Shape::Return;
	static constexpr int N = int(sizeof...(P));
	static constexpr Variant::Type ARGUMENT_TYPES[N + 1] = {variant_type_for<P>()..., Variant::NIL};

	static Variant::Type get_argument_type(int p_argument) {
		return p_argument >= 0 && p_argument < N ? ARGUMENT_TYPES[p_argument] : Variant::NIL;
	}

	template <typename... A>
	static void run_checked(Variant *p_base, Variant &r_ret, A &&...p_args) {
		if constexpr (std::is_void_v<R>) {
			if constexpr (Shape::KIND == BuiltinMethodKind::MEMBER) {
				r_ret = Variant();
			}
			Base::from_variant(p_base, [&](auto *p_native) { Shape::invoke(p_native, p_args...); });
		} else {
			r_ret = builtin_result_variant(
					Base::from_variant(p_base, [&](auto *p_native) { return Shape::invoke(p_native, p_args...); }));
		}
	}

	// Argument p_index, or the default that stands for it (the defaults cover the last parameters).
	static const Variant &argument_at(const Variant **p_args, int p_argcount, const Vector<Variant> &p_defaults,
									  int p_index) {
		return p_index < p_argcount ? *p_args[p_index] : p_defaults[p_index - (N - int(p_defaults.size()))];
	}

	template <size_t... I>
	static void call_indexed(Variant *p_base, [[maybe_unused]] const Variant **p_args, [[maybe_unused]] int p_argcount,
							 Variant &r_ret, [[maybe_unused]] const Vector<Variant> &p_defaults,
							 std::index_sequence<I...>) {
		run_checked(p_base, r_ret, BuiltinCheckedArg<P>(argument_at(p_args, p_argcount, p_defaults, int(I))).get()...);
	}

	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret,
					 const Vector<Variant> &p_defaults, Callable::CallError &r_error) {
		if (p_argcount + int(p_defaults.size()) < N) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
			r_error.expected = N - int(p_defaults.size());
			return;
		}
		r_error.error = Callable::CallError::CALL_OK;
		call_indexed(p_base, p_args, p_argcount, r_ret, p_defaults, std::index_sequence_for<P...>());
	}

	template <size_t... I>
	static void validated_indexed(Variant *p_base, [[maybe_unused]] const Variant **p_args, Variant *r_ret,
								  std::index_sequence<I...>) {
		const auto body = [&](auto *p_native) { return Shape::invoke(p_native, payload_of<P>(*p_args[I])...); };
		if constexpr (std::is_void_v<R>) {
			Base::from_variant(p_base, body);
		} else {
			store_in_variant(*r_ret, Base::from_variant(p_base, body));
		}
	}

	static void validated_call(Variant *p_base, const Variant **p_args, int, Variant *r_ret) {
		validated_indexed(p_base, p_args, r_ret, std::index_sequence_for<P...>());
	}

	template <size_t... I>
	static void ptr_indexed(void *p_base, [[maybe_unused]] const void **p_args, void *r_ret,
							std::index_sequence<I...>) {
		const auto body = [&](auto *p_native) { return Shape::invoke(p_native, ptr_arg<P>(p_args[I])...); };
		if constexpr (std::is_void_v<R>) {
			Base::from_ptr(p_base, body);
		} else {
			store_in_ptr(r_ret, Base::from_ptr(p_base, body));
		}
	}

	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int) {
		ptr_indexed(p_base, p_args, r_ret, std::index_sequence_for<P...>());
	}

	static constexpr BuiltinMethodBinding make_binding(Variant::Type p_base_type) {
		BuiltinMethodBinding binding;
		binding.base_type = p_base_type;
		binding.call = &call;
		binding.validated_call = &validated_call;
		binding.ptrcall = &ptrcall;
		binding.is_const = Shape::IS_CONST;
		binding.is_static = Shape::KIND == BuiltinMethodKind::STATIC;
		binding.has_return_type = !std::is_void_v<R>;
		if constexpr (!std::is_void_v<R>) {
			binding.return_type = variant_type_for<R>();
		}
		binding.argument_count = N;
		binding.get_argument_type = &get_argument_type;
		return binding;
	}
};

template <auto F>
inline constexpr BuiltinMethodBinding builtin_binding =
		BuiltinMethodForms<BuiltinMethodShape<F>, BuiltinDirectBase<typename BuiltinMethodShape<F>::Native>>::
				make_binding(variant_type_for<typename BuiltinMethodShape<F>::Native>());

template <auto F>
inline constexpr BuiltinMethodBinding builtin_string_name_binding =
		BuiltinMethodForms<BuiltinMethodShape<F>, BuiltinStringNameBase>::make_binding(Variant::STRING_NAME);

template <Variant::Type TYPE, auto F>
inline constexpr BuiltinMethodBinding builtin_static_binding =
		BuiltinMethodForms<BuiltinStaticShape<TYPE, F>, BuiltinDirectBase<void>>::make_binding(TYPE);

template <auto F>
inline constexpr BuiltinMethodBindings bind_method = {&builtin_binding<F>};

template <auto F>
inline constexpr BuiltinMethodBindings bind_string = {&builtin_binding<F>, &builtin_string_name_binding<F>};

template <Variant::Type TYPE, auto F>
inline constexpr BuiltinMethodBindings bind_static = {&builtin_static_binding<TYPE, F>};

// Vararg methods: the body receives the arguments unconverted and reports its own errors.
template <auto F, typename Signature = decltype(builtin_callable_pointer<F>())>
struct BuiltinVarargBase;

template <auto F, typename C>
struct BuiltinVarargBase<F, void (*)(C *, const Variant **, int, Variant &, Callable::CallError &)> {
	using Native = C;
	static void invoke(C *p_base, const Variant **p_args, int p_argcount, Variant &r_ret,
					   Callable::CallError &r_error) {
		F(p_base, p_args, p_argcount, r_ret, r_error);
	}
};

template <auto F, bool IS_CONST, int RETURN, Variant::Type... FIXED>
struct BuiltinVarargForms {
	using Body = BuiltinVarargBase<F>;
	using Native = std::remove_const_t<typename Body::Native>;
	static constexpr Variant::Type FIXED_TYPES[sizeof...(FIXED) + 1] = {FIXED..., Variant::NIL};

	static Variant::Type get_argument_type(int p_argument) {
		return p_argument >= 0 && p_argument < int(sizeof...(FIXED)) ? FIXED_TYPES[p_argument] : Variant::NIL;
	}
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &,
					 Callable::CallError &r_error) {
		Body::invoke(const_cast<Native *>(&payload_of<Native>(*p_base)), p_args, p_argcount, r_ret, r_error);
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret) {
		Callable::CallError discarded;
		Body::invoke(const_cast<Native *>(&payload_of<Native>(*p_base)), p_args, p_argcount, *r_ret, discarded);
	}
	// The arguments are Variants; the body runs on a Variant copy of the base.
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int p_argcount) {
		Vector<Variant> arguments;
		arguments.resize(p_argcount);
		Vector<const Variant *> pointers;
		pointers.resize(p_argcount);
		for (int i = 0; i < p_argcount; i++) {
			arguments.write[i] = *static_cast<const Variant *>(p_args[i]);
		}
		for (int i = 0; i < p_argcount; i++) {
			pointers.write[i] = &arguments[i];
		}
		Variant base(*static_cast<const Native *>(p_base));
		Variant result;
		Callable::CallError error;
		Body::invoke(const_cast<Native *>(&payload_of<Native>(base)), pointers.ptrw(), p_argcount, result, error);
		*static_cast<Variant *>(r_ret) = result;
	}

	static constexpr BuiltinMethodBinding make_binding() {
		BuiltinMethodBinding binding;
		binding.base_type = variant_type_for<Native>();
		binding.call = &call;
		binding.validated_call = &validated_call;
		binding.ptrcall = &ptrcall;
		binding.is_const = IS_CONST;
		binding.is_vararg = true;
		binding.has_return_type = RETURN >= 0;
		binding.return_type = RETURN >= 0 ? Variant::Type(RETURN) : Variant::NIL;
		binding.argument_count = int(sizeof...(FIXED));
		binding.get_argument_type = &get_argument_type;
		return binding;
	}
};

template <auto F, bool IS_CONST, int RETURN, Variant::Type... FIXED>
inline constexpr BuiltinMethodBinding
		builtin_vararg_binding = BuiltinVarargForms<F, IS_CONST, RETURN, FIXED...>::make_binding();

template <auto F, bool IS_CONST, int RETURN, Variant::Type... FIXED>
inline constexpr BuiltinMethodBindings bind_vararg = {&builtin_vararg_binding<F, IS_CONST, RETURN, FIXED...>};
