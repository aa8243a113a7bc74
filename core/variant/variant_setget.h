#pragma once

// Member records of the value types (x, position, r8 ...), for the files that
// implement member access and their tests only.
//
// A type's record list and name list have the same length and keep registration
// order: a member's index is part of the API that compiled scripts and
// extensions keep. Filled once at start-up, read without locks afterwards.

#include "core/variant/variant_value_traits.h"

struct VariantSetterGetterInfo {
	// Converts what the member accepts; a refused value leaves the base unchanged.
	void (*setter)(Variant *p_base, const Variant *p_value, bool &r_valid) = nullptr;
	// Retypes r_value to the member type when it holds another type.
	void (*getter)(const Variant *p_base, Variant *r_value) = nullptr;
	Variant::ValidatedSetter validated_setter = nullptr;
	Variant::ValidatedGetter validated_getter = nullptr;
	Variant::PTRSetter ptr_setter = nullptr;
	Variant::PTRGetter ptr_getter = nullptr;
	Variant::Type member_type = Variant::NIL;
};

// Appends a member to p_type's lists; registration only.
void variant_append_member(Variant::Type p_type, const StringName &p_member, const VariantSetterGetterInfo &p_info);
// The record of p_member of p_type (in range), or null.
const VariantSetterGetterInfo *variant_find_member(Variant::Type p_type, const StringName &p_member);
// The member names of p_type (in range) in registration order.
void variant_get_member_names(Variant::Type p_type, List<StringName> *r_names);

// The checked setters' conversions of a value into a member or an element of
// C++ type T. Numbers convert between float and integer elements (an integer
// keeps its low bits, a float is truncated toward zero, NaN and out-of-range
// values giving the minimum); every other element takes exactly its own type.
template <typename T>
bool variant_accept_element(const Variant &p_value, T &r_element) {
	const Variant::Type type = p_value.get_type();
	if constexpr (std::is_floating_point_v<T>) {
		if (type == Variant::FLOAT) {
			r_element = T(VariantInternal::get<double>(p_value));
		} else if (type == Variant::INT) {
			r_element = T(VariantInternal::get<int64_t>(p_value));
		} else {
			return false;
		}
	} else if constexpr (is_plain_integer_v<T>) {
		using U = std::make_unsigned_t<T>;
		if (type == Variant::INT) {
			r_element = T(U(VariantInternal::get<int64_t>(p_value)));
		} else if (type == Variant::FLOAT) {
			const double value = VariantInternal::get<double>(p_value);
			r_element = sizeof(T) == 8 ? T(double_to_int64(value)) : T(U(uint32_t(double_to_int32(value))));
		} else {
			return false;
		}
	} else {
		if (type != variant_type_for<T>()) {
			return false;
		}
		r_element = VariantInternal::get<T>(p_value);
	}
	return true;
}
