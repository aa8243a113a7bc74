#pragma once

// Method-pointer callables: a member function of an object, or a plain
// function, as a Callable, without naming the method as a string.
//
// The callable keeps the instance pointer, its ObjectID and the function in one
// zero-filled `data` record; hashing and comparison read that record byte for
// byte, so two callables made for the same object and function are equal. The
// object is not kept alive: once it is freed the callable is invalid and calls
// report CALL_ERROR_INSTANCE_IS_NULL. Only the reference count changes after
// creation, so any thread may hash, compare or copy one.

#include "core/object/object.h"

#include <cstring>
#include <type_traits>
#include <utility>

class CallableCustomMethodPointerBase : public CallableCustom {
	const uint32_t *comp_ptr = nullptr;
	uint32_t comp_size = 0;
	uint32_t cached_hash = 0;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b);

protected:
	// Records the comparison words (p_size bytes) and hashes them once.
	void setup(const void *p_data, uint32_t p_size);

public:
	uint32_t hash() const override { return cached_hash; }
	String get_as_text() const override { return String(); }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	StringName get_method() const override { return StringName(); }
};

namespace callable_mp_internal {

// A Variant argument as a parameter of type P: the Variant conversions for
// values, the object itself for a pointer to an Object class it belongs to.
template <typename P>
std::remove_cvref_t<P> convert_argument(const Variant &p_value) {
	using Value = std::remove_cvref_t<P>;
	if constexpr (std::is_pointer_v<Value> && std::is_base_of_v<Object, std::remove_pointer_t<Value>>) {
		return dynamic_cast<Value>(p_value.get_validated_object());
	} else if constexpr (std::is_enum_v<Value>) {
		return Value(int64_t(p_value));
	} else {
		return Value(p_value);
	}
}

// Calls p_function with the converted arguments; stores a result when there is one.
template <typename R, typename... P, typename F, size_t... I>
void invoke(F &&p_function, const Variant **p_args, Variant &r_return_value, std::index_sequence<I...>) {
	if constexpr (std::is_void_v<R>) {
		p_function(convert_argument<P>(*p_args[I])...);
	} else {
		r_return_value = Variant(p_function(convert_argument<P>(*p_args[I])...));
	}
}

// Steps shared by all method-pointer calls once the target is known to exist.
template <typename R, typename... P, typename F>
void call_with_arguments(F &&p_function, const Variant **p_args, int p_argcount, Variant &r_return_value,
						 Callable::CallError &r_call_error) {
	if (p_argcount < int(sizeof...(P))) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_call_error.argument = 0;
		r_call_error.expected = int32_t(sizeof...(P));
		return;
	}
	r_call_error.error = Callable::CallError::CALL_OK;
	invoke<R, P...>(p_function, p_args, r_return_value, std::index_sequence_for<P...>());
}

} // namespace callable_mp_internal

// Shared by the member-function kinds; M is the member-function pointer type.
template <typename T, typename M>
class CallableCustomMethodPointerMember : public CallableCustomMethodPointerBase {
protected:
	struct Data {
		T *instance;
		uint64_t object_id;
		M method;
	} data;

	// A call fails as made on a null instance unless it gets as far as the method.
	static void _preset_instance_is_null(Callable::CallError &r_call_error) {
		r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
	}
	String _invalid_id_message() const {
		return "Invalid Object id '" + String::num_uint64(data.object_id) + "', can't call method.";
	}

public:
	ObjectID get_object() const override {
		return ObjectDB::get_instance(ObjectID(data.object_id)) ? ObjectID(data.object_id) : ObjectID();
	}
	CallableCustomMethodPointerMember(T *p_instance, M p_method) {
		memset(static_cast<void *>(&data), 0, sizeof(Data));
		data.instance = p_instance;
		data.object_id = uint64_t(p_instance->get_instance_id());
		data.method = p_method;
		setup(&data, sizeof(Data));
	}
};

template <typename T, typename R, typename... P>
class CallableCustomMethodPointer : public CallableCustomMethodPointerMember<T, R (T::*)(P...)> {
	using CallableCustomMethodPointerMember<T, R (T::*)(P...)>::data;

public:
	void call(const Variant **p_args, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override {
		this->_preset_instance_is_null(r_call_error);
		ERR_FAIL_NULL_MSG(ObjectDB::get_instance(ObjectID(data.object_id)), this->_invalid_id_message());
		T *instance = data.instance;
		R (T::*method)(P...) = data.method;
		callable_mp_internal::call_with_arguments<R, P...>(
				[instance, method](auto &&...p_values) { return (instance->*method)(p_values...); }, p_args, p_argcount,
				r_return_value, r_call_error);
	}
	int get_argument_count(bool &r_is_valid) const override {
		r_is_valid = true;
		return int(sizeof...(P));
	}

	CallableCustomMethodPointer(T *p_instance, R (T::*p_method)(P...))
		: CallableCustomMethodPointerMember<T, R (T::*)(P...)>(p_instance, p_method) {}
};

template <typename T, typename R, typename... P>
class CallableCustomMethodPointerC : public CallableCustomMethodPointerMember<T, R (T::*)(P...) const> {
	using CallableCustomMethodPointerMember<T, R (T::*)(P...) const>::data;

public:
	void call(const Variant **p_args, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override {
		this->_preset_instance_is_null(r_call_error);
		ERR_FAIL_NULL_MSG(ObjectDB::get_instance(ObjectID(data.object_id)), this->_invalid_id_message());
		const T *instance = data.instance;
		R (T::*method)(P...) const = data.method;
		callable_mp_internal::call_with_arguments<R, P...>(
				[instance, method](auto &&...p_values) { return (instance->*method)(p_values...); }, p_args, p_argcount,
				r_return_value, r_call_error);
	}
	int get_argument_count(bool &r_is_valid) const override {
		r_is_valid = true;
		return int(sizeof...(P));
	}

	CallableCustomMethodPointerC(T *p_instance, R (T::*p_method)(P...) const)
		: CallableCustomMethodPointerMember<T, R (T::*)(P...) const>(p_instance, p_method) {}
};

template <typename R, typename... P>
class CallableCustomStaticMethodPointer : public CallableCustomMethodPointerBase {
	struct Data {
		R (*method)(P...);
	} data;

public:
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **p_args, int p_argcount, Variant &r_return_value,
			  Callable::CallError &r_call_error) const override {
		callable_mp_internal::call_with_arguments<R, P...>(data.method, p_args, p_argcount, r_return_value,
														   r_call_error);
	}
	int get_argument_count(bool &r_is_valid) const override {
		r_is_valid = true;
		return int(sizeof...(P));
	}

	explicit CallableCustomStaticMethodPointer(R (*p_method)(P...)) {
		memset(static_cast<void *>(&data), 0, sizeof(Data));
		data.method = p_method;
		setup(&data, sizeof(Data));
	}
};

// A callable for a member function of an object; p_instance must be alive now.
template <typename T, typename C, typename R, typename... P>
Callable callable_mp(T *p_instance, R (C::*p_method)(P...)) {
	using Custom = CallableCustomMethodPointer<C, R, P...>;
	return Callable(memnew(Custom(p_instance, p_method)));
}

template <typename T, typename C, typename R, typename... P>
Callable callable_mp(T *p_instance, R (C::*p_method)(P...) const) {
	using Custom = CallableCustomMethodPointerC<C, R, P...>;
	return Callable(memnew(Custom(p_instance, p_method)));
}

template <typename R, typename... P>
Callable callable_mp_static(R (*p_method)(P...)) {
	using Custom = CallableCustomStaticMethodPointer<R, P...>;
	return Callable(memnew(Custom(p_method)));
}
