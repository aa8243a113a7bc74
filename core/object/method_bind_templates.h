#pragma once

// The template forms of MethodBind, the argument conversions they use and the
// class database's binding templates. Include this only in files that bind
// methods (a class's _bind_methods); it is not pulled in by widely included
// headers.
//
// A class registers itself like this (in its .cpp, which includes this header):
//
//   class Dice : public RefCounted {
//       ZVCLASS(Dice, RefCounted);
//   protected:
//       static void _bind_methods();   // hooks such as _get/_set/_notification are protected too
//   public:
//       enum Face { FACE_ONE = 1 };
//       int roll(int p_sides, int p_times);
//   };
//   VARIANT_ENUM_CAST(Dice::Face)
//
//   void Dice::_bind_methods() {
//       ClassDB::bind_method("roll", &Dice::roll, 1);          // trailing defaults
//       ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "sides"), "set_sides", "get_sides");
//       ClassDB::add_signal(get_class_static(), MethodInfo("rolled", PropertyInfo(Variant::INT, "value")));
//       BIND_ENUM_CONSTANT(FACE_ONE);
//   }
//
// and ClassDB::register_class<Dice>() (or register_abstract_class) from its
// subsystem's registration function.
//
// Binds are instantiated per signature, not per class: a member function of
// class T is stored as a member function of Object (T derives from Object
// without virtual inheritance), so every class binding `bool f(StringName)`
// shares one instantiation. The class only supplies the bind's instance class.

#include "core/object/bit_field.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/variant/typed_array.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>
#include <utility>

template <typename T>
using BindDecay = std::remove_cv_t<std::remove_reference_t<T>>;

// The Variant type holding values of a C++ value type.
template <typename T>
struct BindValueType {
	static constexpr Variant::Type TYPE = Variant::NIL;
};

#define ZV_BIND_VALUE_TYPE(m_enum, m_type)                                                                             \
	template <>                                                                                                        \
	struct BindValueType<m_type> {                                                                                     \
		static constexpr Variant::Type TYPE = Variant::m_enum;                                                         \
	};
ZV_VALUE_TYPES(ZV_BIND_VALUE_TYPE)
#undef ZV_BIND_VALUE_TYPE

// How one parameter or result kind is described and carried in the three call
// forms. The generic form serves value types: the Variant conversions, and
// native values of the same type behind the pointers.
template <typename T, typename = void>
struct BindArg {
	static constexpr Variant::Type TYPE = BindValueType<T>::TYPE;
	static PropertyInfo info() { return PropertyInfo(TYPE, String()); }
	static T from_variant(const Variant &p_value) { return static_cast<T>(p_value); }
	static const T &from_ptr(const void *p_ptr) { return *static_cast<const T *>(p_ptr); }
	static Variant to_variant(const T &p_value) { return Variant(p_value); }
	static void to_ptr(void *r_ptr, const T &p_value) { *static_cast<T *>(r_ptr) = p_value; }
};

template <>
struct BindArg<bool> {
	static constexpr Variant::Type TYPE = Variant::BOOL;
	static PropertyInfo info() { return PropertyInfo(TYPE, String()); }
	static bool from_variant(const Variant &p_value) { return bool(p_value); }
	static bool from_ptr(const void *p_ptr) { return *static_cast<const uint8_t *>(p_ptr) != 0; }
	static Variant to_variant(bool p_value) { return Variant(p_value); }
	static void to_ptr(void *r_ptr, bool p_value) { *static_cast<uint8_t *>(r_ptr) = p_value ? 1 : 0; }
};

// Integers travel as 64-bit values in the pointer form; narrower ones keep the low bits.
template <typename T>
struct BindArg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
	static constexpr Variant::Type TYPE = Variant::INT;
	static PropertyInfo info() { return PropertyInfo(TYPE, String()); }
	static T from_variant(const Variant &p_value) { return T(int64_t(p_value)); }
	static T from_ptr(const void *p_ptr) { return T(*static_cast<const int64_t *>(p_ptr)); }
	static Variant to_variant(T p_value) { return Variant(int64_t(p_value)); }
	static void to_ptr(void *r_ptr, T p_value) { *static_cast<int64_t *>(r_ptr) = int64_t(p_value); }
};

// Floats travel as 64-bit values in the pointer form.
template <typename T>
struct BindArg<T, std::enable_if_t<std::is_floating_point_v<T>>> {
	static constexpr Variant::Type TYPE = Variant::FLOAT;
	static PropertyInfo info() { return PropertyInfo(TYPE, String()); }
	static T from_variant(const Variant &p_value) { return T(double(p_value)); }
	static T from_ptr(const void *p_ptr) { return T(*static_cast<const double *>(p_ptr)); }
	static Variant to_variant(T p_value) { return Variant(double(p_value)); }
	static void to_ptr(void *r_ptr, T p_value) { *static_cast<double *>(r_ptr) = double(p_value); }
};

// Enumerations declared with VARIANT_ENUM_CAST: integers described by their class-info name.
template <typename T>
struct BindArg<T, std::enable_if_t<std::is_enum_v<T>>> {
	static constexpr Variant::Type TYPE = Variant::INT;
	static PropertyInfo info() {
		return PropertyInfo(TYPE, String(), PROPERTY_HINT_NONE, String(),
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM,
							enum_class_info_name(BindEnumName<T>::qualified_name()));
	}
	static T from_variant(const Variant &p_value) { return T(int64_t(p_value)); }
	static T from_ptr(const void *p_ptr) { return T(*static_cast<const int64_t *>(p_ptr)); }
	static Variant to_variant(T p_value) { return Variant(int64_t(p_value)); }
	static void to_ptr(void *r_ptr, T p_value) { *static_cast<int64_t *>(r_ptr) = int64_t(p_value); }
};

// Flags of an enumeration: integers described by the enumeration's class-info
// name and marked as a bit field.
template <typename T>
struct BindArg<BitField<T>> {
	static constexpr Variant::Type TYPE = Variant::INT;
	static PropertyInfo info() {
		return PropertyInfo(TYPE, String(), PROPERTY_HINT_NONE, String(),
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_BITFIELD,
							enum_class_info_name(BindEnumName<T>::qualified_name()));
	}
	static BitField<T> from_variant(const Variant &p_value) { return BitField<T>(int64_t(p_value)); }
	static BitField<T> from_ptr(const void *p_ptr) { return BitField<T>(*static_cast<const int64_t *>(p_ptr)); }
	static Variant to_variant(BitField<T> p_value) { return Variant(int64_t(p_value)); }
	static void to_ptr(void *r_ptr, BitField<T> p_value) { *static_cast<int64_t *>(r_ptr) = int64_t(p_value); }
};

template <>
struct BindArg<Variant> {
	static constexpr Variant::Type TYPE = Variant::NIL;
	static PropertyInfo info() {
		return PropertyInfo(TYPE, String(), PROPERTY_HINT_NONE, String(),
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
	}
	static const Variant &from_variant(const Variant &p_value) { return p_value; }
	static const Variant &from_ptr(const void *p_ptr) { return *static_cast<const Variant *>(p_ptr); }
	static const Variant &to_variant(const Variant &p_value) { return p_value; }
	static void to_ptr(void *r_ptr, const Variant &p_value) { *static_cast<Variant *>(r_ptr) = p_value; }
};

template <>
struct BindArg<ObjectID> {
	static constexpr Variant::Type TYPE = Variant::INT;
	static PropertyInfo info() { return PropertyInfo(TYPE, String(), PROPERTY_HINT_INT_IS_OBJECTID); }
	static ObjectID from_variant(const Variant &p_value) { return ObjectID(uint64_t(p_value)); }
	static ObjectID from_ptr(const void *p_ptr) { return ObjectID(*static_cast<const uint64_t *>(p_ptr)); }
	static Variant to_variant(ObjectID p_value) { return Variant(uint64_t(p_value)); }
	static void to_ptr(void *r_ptr, ObjectID p_value) { *static_cast<uint64_t *>(r_ptr) = uint64_t(p_value); }
};

// Object pointers: a freed object, another value or an object of another class gives null.
template <typename T>
struct BindArg<T *, std::enable_if_t<std::is_base_of_v<Object, T>>> {
	static constexpr Variant::Type TYPE = Variant::OBJECT;
	static PropertyInfo info() { return PropertyInfo(StringName(T::get_class_static())); }
	static T *from_variant(const Variant &p_value) { return Object::cast_to<T>(p_value.get_validated_object()); }
	static T *from_ptr(const void *p_ptr) { return p_ptr ? *static_cast<T *const *>(p_ptr) : nullptr; }
	static Variant to_variant(const T *p_value) { return Variant(static_cast<const Object *>(p_value)); }
	static void to_ptr(void *r_ptr, T *p_value) { *static_cast<T **>(r_ptr) = p_value; }
};

template <typename T>
struct BindArg<Ref<T>> {
	static constexpr Variant::Type TYPE = Variant::OBJECT;
	static PropertyInfo info() {
		return PropertyInfo(Variant::OBJECT, String(), PROPERTY_HINT_RESOURCE_TYPE, String(T::get_class_static()));
	}
	static Ref<T> from_variant(const Variant &p_value) {
		return Ref<T>(Object::cast_to<T>(p_value.get_validated_object()));
	}
	static Ref<T> from_ptr(const void *p_ptr) { return Ref<T>(p_ptr ? *static_cast<T *const *>(p_ptr) : nullptr); }
	static Variant to_variant(const Ref<T> &p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
	static void to_ptr(void *r_ptr, const Ref<T> &p_value) { *static_cast<Ref<T> *>(r_ptr) = p_value; }
};

// Typed arrays name their element type in the hint string.
template <typename T>
struct BindArg<TypedArray<T>> {
	static constexpr Variant::Type TYPE = Variant::ARRAY;
	static PropertyInfo info() {
		const StringName class_name = TypedArrayElement<T>::class_name();
		return PropertyInfo(TYPE, String(), PROPERTY_HINT_ARRAY_TYPE,
							class_name.is_empty() ? Variant::get_type_name(TypedArrayElement<T>::TYPE)
												  : String(class_name));
	}
	static TypedArray<T> from_variant(const Variant &p_value) { return TypedArray<T>(Array(p_value)); }
	static TypedArray<T> from_ptr(const void *p_ptr) { return TypedArray<T>(*static_cast<const Array *>(p_ptr)); }
	static Variant to_variant(const TypedArray<T> &p_value) { return Variant(static_cast<const Array &>(p_value)); }
	static void to_ptr(void *r_ptr, const TypedArray<T> &p_value) { *static_cast<Array *>(r_ptr) = p_value; }
};

template <>
struct BindArg<void> {
	static constexpr Variant::Type TYPE = Variant::NIL;
	static PropertyInfo info() { return PropertyInfo(); }
};

enum BindKind {
	BIND_MEMBER,
	BIND_CONST,
	BIND_STATIC,
};

template <BindKind K, typename R, typename... P>
struct BindFunction {
	using Type = R (Object::*)(P...);
};
template <typename R, typename... P>
struct BindFunction<BIND_CONST, R, P...> {
	using Type = R (Object::*)(P...) const;
};
template <typename R, typename... P>
struct BindFunction<BIND_STATIC, R, P...> {
	using Type = R (*)(P...);
};

// Chooses each parameter's Variant: the argument, or the default for a missing
// trailing one. Too few arguments to reach the defaults is refused.
bool method_bind_select_arguments(const MethodBind *p_bind, const Variant **p_args, int p_argcount,
								  const Variant **r_selected, Callable::CallError &r_error);

// One bind class per form and signature: a member, const member or static
// function with result R (void for none) and parameters P.
template <BindKind K, typename R, typename... P>
class MethodBindFixed final : public MethodBind {
	using Function = typename BindFunction<K, R, P...>::Type;
	static constexpr int ARGUMENT_COUNT = sizeof...(P);

	Function method;

	template <typename... A>
	R dispatch(Object *p_object, A &&...p_args) const {
		if constexpr (K == BIND_STATIC) {
			return method(std::forward<A>(p_args)...);
		} else {
			return (p_object->*method)(std::forward<A>(p_args)...);
		}
	}

	template <size_t... I>
	Variant call_variant(Object *p_object, const Variant **p_args, std::index_sequence<I...>) const {
		if constexpr (std::is_void_v<R>) {
			dispatch(p_object, BindArg<BindDecay<P>>::from_variant(*p_args[I])...);
			return Variant();
		} else {
			return BindArg<BindDecay<R>>::to_variant(
					dispatch(p_object, BindArg<BindDecay<P>>::from_variant(*p_args[I])...));
		}
	}

	template <size_t... I>
	void call_ptr(Object *p_object, const void **p_args, void *r_ret, std::index_sequence<I...>) const {
		if constexpr (std::is_void_v<R>) {
			dispatch(p_object, BindArg<BindDecay<P>>::from_ptr(p_args[I])...);
		} else {
			BindArg<BindDecay<R>>::to_ptr(r_ret, dispatch(p_object, BindArg<BindDecay<P>>::from_ptr(p_args[I])...));
		}
	}

public:
	Variant::Type compute_argument_type(int p_index) const override {
		static constexpr Variant::Type types[ARGUMENT_COUNT + 1] = {BindArg<BindDecay<P>>::TYPE...,
																	BindArg<BindDecay<R>>::TYPE};
		return p_index >= 0 && p_index < ARGUMENT_COUNT ? types[p_index] : types[ARGUMENT_COUNT];
	}
	PropertyInfo compute_argument_info(int p_index) const override {
		static PropertyInfo (*const infos[ARGUMENT_COUNT + 1])() = {&BindArg<BindDecay<P>>::info...,
																	&BindArg<BindDecay<R>>::info};
		return p_index >= 0 && p_index < ARGUMENT_COUNT ? infos[p_index]() : infos[ARGUMENT_COUNT]();
	}
	Variant call(Object *p_object, const Variant **p_args, int p_argcount,
				 Callable::CallError &r_error) const override {
		const Variant *selected[ARGUMENT_COUNT + 1];
		if (!method_bind_select_arguments(this, p_args, p_argcount, selected, r_error)) {
			return Variant();
		}
		return call_variant(p_object, selected, std::index_sequence_for<P...>{});
	}
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override {
		if constexpr (std::is_void_v<R>) {
			call_variant(p_object, p_args, std::index_sequence_for<P...>{});
		} else {
			*r_ret = call_variant(p_object, p_args, std::index_sequence_for<P...>{});
		}
	}
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override {
		call_ptr(p_object, p_args, r_ret, std::index_sequence_for<P...>{});
	}

	explicit MethodBindFixed(Function p_method) : method(p_method) {
		_set_const(K == BIND_CONST);
		_set_static(K == BIND_STATIC);
		_set_returns(!std::is_void_v<R>);
		generate_argument_types(ARGUMENT_COUNT);
	}
};

template <typename... P>
using MethodBindT = MethodBindFixed<BIND_MEMBER, void, P...>;
template <typename... P>
using MethodBindTC = MethodBindFixed<BIND_CONST, void, P...>;
template <typename R, typename... P>
using MethodBindTR = MethodBindFixed<BIND_MEMBER, R, P...>;
template <typename R, typename... P>
using MethodBindTRC = MethodBindFixed<BIND_CONST, R, P...>;
template <typename... P>
using MethodBindTS = MethodBindFixed<BIND_STATIC, void, P...>;
template <typename R, typename... P>
using MethodBindTRS = MethodBindFixed<BIND_STATIC, R, P...>;

// Shared parts of the variable-argument forms, which refuse the validated and
// pointer forms and describe arguments past the declared ones as "arg_<i>".
class MethodBindVarArgBase : public MethodBind {
	MethodInfo method_info;

protected:
	PropertyInfo result_info;

	// A Variant result marks the stored description's result as any value when
	// p_return_nil_is_variant is set.
	MethodBindVarArgBase(const MethodInfo &p_info, const PropertyInfo &p_result, bool p_returns,
						 bool p_return_nil_is_variant);

public:
	Variant::Type compute_argument_type(int p_index) const override;
	PropertyInfo compute_argument_info(int p_index) const override;
	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override;
	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override;
	bool takes_varargs() const override { return true; }
	const MethodInfo &get_method_info_copy() const { return method_info; }
};

// R is Variant, Error, or void for no result.
template <typename R>
class MethodBindVarArgTR final : public MethodBindVarArgBase {
	using Function = R (Object::*)(const Variant **, int, Callable::CallError &);
	Function method;

public:
	Variant call(Object *p_object, const Variant **p_args, int p_argcount,
				 Callable::CallError &r_error) const override {
		if constexpr (std::is_void_v<R>) {
			(p_object->*method)(p_args, p_argcount, r_error);
			return Variant();
		} else {
			return BindArg<R>::to_variant((p_object->*method)(p_args, p_argcount, r_error));
		}
	}

	MethodBindVarArgTR(Function p_method, const MethodInfo &p_info, bool p_return_nil_is_variant)
		: MethodBindVarArgBase(p_info, BindArg<R>::info(), !std::is_void_v<R>, p_return_nil_is_variant),
		  method(p_method) {}
};

template <typename T>
StringName method_bind_class_of() {
	return StringName(T::get_class_static());
}

template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
	using Bind = MethodBindTR<R, P...>;
	MethodBind *bind = memnew(Bind(static_cast<R (Object::*)(P...)>(p_method)));
	ERR_FAIL_NULL_V(bind, nullptr);
	bind->set_instance_class(method_bind_class_of<T>());
	return bind;
}

template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
	using Bind = MethodBindTRC<R, P...>;
	MethodBind *bind = memnew(Bind(static_cast<R (Object::*)(P...) const>(p_method)));
	ERR_FAIL_NULL_V(bind, nullptr);
	bind->set_instance_class(method_bind_class_of<T>());
	return bind;
}

template <typename R, typename... P>
MethodBind *create_static_method_bind(const StringName &p_class, R (*p_method)(P...)) {
	using Bind = MethodBindTRS<R, P...>;
	MethodBind *bind = memnew(Bind(p_method));
	ERR_FAIL_NULL_V(bind, nullptr);
	bind->set_instance_class(p_class);
	return bind;
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_method(const char *p_name, M p_method, const VarArgs &...p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = {Variant(p_defaults)..., Variant()};
	const Variant *default_ptrs[sizeof...(p_defaults) + 1];
	for (size_t i = 0; i < sizeof...(p_defaults); i++) {
		default_ptrs[i] = &defaults[i];
	}
	return bind_methodfi(METHOD_FLAGS_DEFAULT, create_method_bind(p_method), false, p_name,
						 sizeof...(p_defaults) ? default_ptrs : nullptr, int(sizeof...(p_defaults)));
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_compatibility_method(const char *p_name, M p_method, const VarArgs &...p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = {Variant(p_defaults)..., Variant()};
	const Variant *default_ptrs[sizeof...(p_defaults) + 1];
	for (size_t i = 0; i < sizeof...(p_defaults); i++) {
		default_ptrs[i] = &defaults[i];
	}
	return bind_methodfi(METHOD_FLAGS_DEFAULT, create_method_bind(p_method), true, p_name,
						 sizeof...(p_defaults) ? default_ptrs : nullptr, int(sizeof...(p_defaults)));
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_static_method(const StringName &p_class, const char *p_name, M p_method,
										const VarArgs &...p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = {Variant(p_defaults)..., Variant()};
	const Variant *default_ptrs[sizeof...(p_defaults) + 1];
	for (size_t i = 0; i < sizeof...(p_defaults); i++) {
		default_ptrs[i] = &defaults[i];
	}
	return bind_methodfi(METHOD_FLAGS_DEFAULT, create_static_method_bind(p_class, p_method), false, p_name,
						 sizeof...(p_defaults) ? default_ptrs : nullptr, int(sizeof...(p_defaults)));
}

template <typename T, typename R>
MethodBind *ClassDB::bind_vararg_method(const char *p_name,
										R (T::*p_method)(const Variant **, int, Callable::CallError &),
										const MethodInfo &p_info, bool p_return_nil_is_variant) {
	Locker::Lock write_lock(Locker::STATE_WRITE);
	MethodBind *bind = memnew(
			MethodBindVarArgTR<R>(static_cast<R (Object::*)(const Variant **, int, Callable::CallError &)>(p_method),
								  p_info, p_return_nil_is_variant));
	ERR_FAIL_NULL_V(bind, nullptr);
	bind->set_instance_class(method_bind_class_of<T>());
	return _bind_vararg_method(bind, StringName(p_name), Vector<Variant>(), false);
}
