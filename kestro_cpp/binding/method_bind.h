#pragma once

// Binds library methods to the engine's class database: one call body per
// distinct signature, answering the variant call and the pointer call. Numbers
// arrive as 64-bit integers and doubles and are narrowed to the parameter's
// width; strings and byte arrays are copied.

#include "kestro_cpp/binding/interface_table.h"
#include "kestro_cpp/binding/values.h"

#include <cstdint>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kestro {

struct Vector3f {
	float x = 0, y = 0, z = 0;
};

// A texture result, declared to scripts as an ImageTexture resource.
struct TextureResult {
	ZvRef texture;
};

// An Array result whose elements are Dictionaries.
struct DictionaryArrayResult {
	ZvArray array;
};

template <typename T>
struct BindType;

inline void variant_write(uint32_t p_type, const void *p_value, ZvVariantPtr r_ret) {
	zv.get_variant_from_type_constructor(p_type)(r_ret, const_cast<void *>(p_value));
}

template <>
struct BindType<bool> {
	static constexpr uint32_t TYPE = ZV_TYPE_BOOL;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static bool from_variant(ZvConstVariantPtr p_value) {
		uint8_t value = 0;
		reinterpret_cast<const ZvVariant *>(p_value)->to(TYPE, &value);
		return value != 0;
	}
	static bool from_ptr(ZvConstTypePtr p_value) { return *static_cast<const uint8_t *>(p_value) != 0; }
	static void to_variant(bool p_value, ZvVariantPtr r_ret) {
		const uint8_t value = p_value;
		variant_write(TYPE, &value, r_ret);
	}
	static void to_ptr(bool p_value, ZvTypePtr r_ret) { *static_cast<uint8_t *>(r_ret) = p_value; }
};

template <typename T, uint32_t T_TYPE, uint32_t T_METADATA, typename W>
struct NumberBindType {
	static constexpr uint32_t TYPE = T_TYPE;
	static constexpr uint32_t METADATA = T_METADATA;
	static T from_variant(ZvConstVariantPtr p_value) {
		W value = 0;
		reinterpret_cast<const ZvVariant *>(p_value)->to(TYPE, &value);
		return T(value);
	}
	static T from_ptr(ZvConstTypePtr p_value) { return T(*static_cast<const W *>(p_value)); }
	static void to_variant(T p_value, ZvVariantPtr r_ret) {
		const W value = W(p_value);
		variant_write(TYPE, &value, r_ret);
	}
	static void to_ptr(T p_value, ZvTypePtr r_ret) { *static_cast<W *>(r_ret) = W(p_value); }
};

template <>
struct BindType<int32_t> : NumberBindType<int32_t, ZV_TYPE_INT, ZV_METADATA_INT_IS_INT32, int64_t> {};
template <>
struct BindType<float> : NumberBindType<float, ZV_TYPE_FLOAT, ZV_METADATA_REAL_IS_FLOAT, double> {};
template <>
struct BindType<double> : NumberBindType<double, ZV_TYPE_FLOAT, ZV_METADATA_REAL_IS_DOUBLE, double> {};

// Values the library holds in the engine's own layout: copied in and out.
template <typename T, uint32_t T_TYPE>
struct ValueBindType {
	static constexpr uint32_t TYPE = T_TYPE;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static T from_variant(ZvConstVariantPtr p_value) { return T::from_variant(p_value); }
	static T from_ptr(ZvConstTypePtr p_value) { return T(*static_cast<const T *>(p_value)); }
	static void to_variant(const T &p_value, ZvVariantPtr r_ret) { variant_write(TYPE, p_value.ptr(), r_ret); }
	static void to_ptr(const T &p_value, ZvTypePtr r_ret) { *static_cast<T *>(r_ret) = p_value; }
};

template <>
struct BindType<ZvStr> : ValueBindType<ZvStr, ZV_TYPE_STRING> {};

template <>
struct BindType<ZvBytes> {
	static constexpr uint32_t TYPE = ZV_TYPE_PACKED_BYTE_ARRAY;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static ZvBytes from_variant(ZvConstVariantPtr p_value) { return ZvBytes::from_variant(p_value); }
	static ZvBytes from_ptr(ZvConstTypePtr p_value) { return ZvBytes(*static_cast<const ZvBytes *>(p_value)); }
};

template <>
struct BindType<Vector3f> {
	static constexpr uint32_t TYPE = ZV_TYPE_VECTOR3;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static void to_variant(const Vector3f &p_value, ZvVariantPtr r_ret) { variant_write(TYPE, &p_value, r_ret); }
	static void to_ptr(const Vector3f &p_value, ZvTypePtr r_ret) { *static_cast<Vector3f *>(r_ret) = p_value; }
};

template <>
struct BindType<TextureResult> {
	static constexpr uint32_t TYPE = ZV_TYPE_OBJECT;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static void to_variant(const TextureResult &p_value, ZvVariantPtr r_ret) {
		ZvObjectPtr object = p_value.texture.get();
		if (object == nullptr) {
			zv.variant_new_nil(r_ret);
			return;
		}
		variant_write(TYPE, &object, r_ret);
	}
	static void to_ptr(const TextureResult &p_value, ZvTypePtr r_ret) {
		*static_cast<ZvObjectPtr *>(r_ret) = p_value.texture.get();
	}
};

template <>
struct BindType<DictionaryArrayResult> {
	static constexpr uint32_t TYPE = ZV_TYPE_ARRAY;
	static constexpr uint32_t METADATA = ZV_METADATA_NONE;
	static void to_variant(const DictionaryArrayResult &p_value, ZvVariantPtr r_ret) {
		variant_write(TYPE, p_value.array.ptr(), r_ret);
	}
	static void to_ptr(const DictionaryArrayResult &p_value, ZvTypePtr r_ret) {
		*static_cast<ZvArray *>(r_ret) = p_value.array;
	}
};

template <typename T>
using BindArg = std::remove_cvref_t<T>;

// What the engine is told about a method: the class name and hint of its result.
struct ResultDescription {
	const char *class_name = "";
	uint32_t hint = ZV_PROPERTY_HINT_NONE;
	const char *hint_string = "";
};

template <typename R>
ResultDescription describe_result() {
	if constexpr (std::is_same_v<R, TextureResult>) {
		return {"ImageTexture", ZV_PROPERTY_HINT_RESOURCE_TYPE, "ImageTexture"};
	} else if constexpr (std::is_same_v<R, DictionaryArrayResult>) {
		return {"", ZV_PROPERTY_HINT_ARRAY_TYPE, "Dictionary"};
	} else {
		return {};
	}
}

template <typename M>
struct MethodTraits;

template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...)> {
	using Class = C;
	using Result = R;
	using Args = std::tuple<BindArg<A>...>;
	static constexpr uint32_t FLAGS = ZV_METHOD_FLAG_NORMAL;
};

template <typename C, typename R, typename... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {
	static constexpr uint32_t FLAGS = ZV_METHOD_FLAG_NORMAL | ZV_METHOD_FLAG_CONST;
};

template <typename R, typename... A>
struct MethodTraits<R (*)(A...)> {
	using Class = void;
	using Result = R;
	using Args = std::tuple<BindArg<A>...>;
	static constexpr uint32_t FLAGS = ZV_METHOD_FLAG_STATIC;
};

template <auto T_METHOD>
struct MethodBind {
	using Traits = MethodTraits<decltype(T_METHOD)>;
	using Result = typename Traits::Result;
	using Args = typename Traits::Args;
	static constexpr size_t ARG_COUNT = std::tuple_size_v<Args>;

	template <size_t... I>
	static Result invoke(void *p_instance, Args &p_args, std::index_sequence<I...>) {
		if constexpr (std::is_void_v<typename Traits::Class>) {
			return T_METHOD(std::get<I>(p_args)...);
		} else {
			using C = typename Traits::Class;
			return (static_cast<C *>(p_instance)->*T_METHOD)(std::get<I>(p_args)...);
		}
	}

	template <size_t... I>
	static Args args_from_variants(const ZvConstVariantPtr *p_args, std::index_sequence<I...>) {
		return Args(BindType<std::tuple_element_t<I, Args>>::from_variant(p_args[I])...);
	}

	template <size_t... I>
	static Args args_from_ptrs(const ZvConstTypePtr *p_args, std::index_sequence<I...>) {
		return Args(BindType<std::tuple_element_t<I, Args>>::from_ptr(p_args[I])...);
	}

	static void call(void *, ZvClassInstancePtr p_instance, const ZvConstVariantPtr *p_args, ZvInt p_count,
					 ZvVariantPtr r_ret, ZvCallError *r_error) {
		if (p_count != ZvInt(ARG_COUNT)) {
			r_error->error =
					p_count < ZvInt(ARG_COUNT) ? ZV_CALL_ERROR_TOO_FEW_ARGUMENTS : ZV_CALL_ERROR_TOO_MANY_ARGUMENTS;
			r_error->expected = int32_t(ARG_COUNT);
			return;
		}
		Args args = args_from_variants(p_args, std::make_index_sequence<ARG_COUNT>());
		r_error->error = ZV_CALL_OK;
		if constexpr (std::is_void_v<Result>) {
			invoke(p_instance, args, std::make_index_sequence<ARG_COUNT>());
		} else {
			const Result result = invoke(p_instance, args, std::make_index_sequence<ARG_COUNT>());
			zv.variant_destroy(r_ret);
			BindType<Result>::to_variant(result, r_ret);
		}
	}

	static void ptrcall(void *, ZvClassInstancePtr p_instance, const ZvConstTypePtr *p_args, ZvTypePtr r_ret) {
		Args args = args_from_ptrs(p_args, std::make_index_sequence<ARG_COUNT>());
		if constexpr (std::is_void_v<Result>) {
			invoke(p_instance, args, std::make_index_sequence<ARG_COUNT>());
		} else {
			BindType<Result>::to_ptr(invoke(p_instance, args, std::make_index_sequence<ARG_COUNT>()), r_ret);
		}
	}

	template <size_t... I>
	static void describe_args(uint32_t *r_types, uint32_t *r_metadata, std::index_sequence<I...>) {
		((r_types[I] = BindType<std::tuple_element_t<I, Args>>::TYPE), ...);
		((r_metadata[I] = BindType<std::tuple_element_t<I, Args>>::METADATA), ...);
	}
};

// One method as the class database receives it.
struct MethodDescription {
	const char *name;
	uint32_t flags;
	ZvMethodCall call;
	ZvMethodPtrCall ptrcall;
	bool has_result;
	uint32_t result_type;
	uint32_t result_metadata;
	ResultDescription result;
	uint32_t arg_count;
	uint32_t arg_types[8];
	uint32_t arg_metadata[8];
	const char *arg_names[8];
};

template <auto T_METHOD>
MethodDescription describe_method(const char *p_name, std::initializer_list<const char *> p_arg_names) {
	using Bind = MethodBind<T_METHOD>;
	static_assert(Bind::ARG_COUNT <= 8);
	MethodDescription method = {};
	method.name = p_name;
	method.flags = Bind::Traits::FLAGS;
	method.call = &Bind::call;
	method.ptrcall = &Bind::ptrcall;
	method.arg_count = uint32_t(Bind::ARG_COUNT);
	Bind::describe_args(method.arg_types, method.arg_metadata, std::make_index_sequence<Bind::ARG_COUNT>());
	size_t i = 0;
	for (const char *arg_name : p_arg_names) {
		method.arg_names[i++] = arg_name;
	}
	if constexpr (!std::is_void_v<typename Bind::Result>) {
		method.has_result = true;
		method.result_type = BindType<typename Bind::Result>::TYPE;
		method.result_metadata = BindType<typename Bind::Result>::METADATA;
		method.result = describe_result<typename Bind::Result>();
	}
	return method;
}

} // namespace kestro
