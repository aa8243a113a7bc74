// The containment family (`in`): the left operand is the value sought, the right
// operand the text, container or object searched. Every pair gives a bool.
//
// Only the property rule can fail: without a live object the plain form reports
// an invalid operation and the validated form prints an error. The pointer form
// of that rule cannot tell a freed object from a live one; it treats a null
// pointer as no object and otherwise trusts its caller.

#include "core/object/object.h"
#include "core/variant/variant_op_internal.h"
#include "core/variant/variant_type_list.h"

namespace {

constexpr const char *INVALID_BASE = "Invalid base object for 'in'";

const String &text_of(const String &p_text) {
	return p_text;
}

String text_of(const StringName &p_name) {
	return String(p_name);
}

namespace variant_op_contains_local {
Object *raw_object(const void *p_operand) {
	return p_operand == nullptr ? nullptr : *static_cast<Object *const *>(p_operand);
}
} // namespace variant_op_contains_local

// The left operand of a pointer form as the Variant that Array and Dictionary search for.
template <typename T>
Variant raw_to_variant(const void *p_operand) {
	if constexpr (std::is_same_v<T, NilOperand>) {
		return Variant();
	} else if constexpr (std::is_same_v<T, Object>) {
		return Variant(static_cast<const Object *>(variant_op_contains_local::raw_object(p_operand)));
	} else {
		return Variant(*static_cast<const T *>(p_operand));
	}
}

bool container_has(const Array &p_array, const Variant &p_value) {
	return p_array.find(p_value) != -1;
}

bool container_has(const Dictionary &p_dictionary, const Variant &p_key) {
	return p_dictionary.has(p_key);
}

// An Array element or a Dictionary key; the Variant forms search for the left
// operand as given, with the container's own equality and type checks.
template <typename A, typename Container>
struct ContainerForms {
	using Result = bool;
	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, container_has(operand_value<Container>(p_b), p_a));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		write_result(r_ret, container_has(operand_value<Container>(*p_b), *p_a));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		*static_cast<bool *>(r_ret) = container_has(*static_cast<const Container *>(p_b), raw_to_variant<A>(p_a));
	}
};

// Conversions of the sought number to a packed array's element type. A float
// that is NaN or outside the range of an integer element type can equal no
// element, so it gives false and the search finds nothing.
template <typename E>
bool to_element(int64_t p_value, E &r_element) {
	if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int32_t>) {
		r_element = E(uint64_t(p_value)); // Low bits, two's complement.
	} else {
		r_element = E(p_value);
	}
	return true;
}

template <typename E>
bool to_element(double p_value, E &r_element) {
	if constexpr (std::is_same_v<E, uint8_t> || std::is_same_v<E, int32_t>) {
		if (!(p_value > -2147483649.0 && p_value < 2147483648.0)) {
			return false;
		}
		r_element = E(uint32_t(double_to_int32(p_value)));
	} else if constexpr (std::is_same_v<E, int64_t>) {
		if (!(p_value >= -9223372036854775808.0 && p_value < 9223372036854775808.0)) {
			return false;
		}
		r_element = double_to_int64(p_value);
	} else {
		r_element = E(p_value);
	}
	return true;
}

template <typename E>
bool packed_has(const Vector<E> &p_array, const E &p_value) {
	return Span<E>(p_array.ptr(), uint64_t(p_array.size())).find(p_value) != -1;
}

// Substring: the empty text is in no text.
struct SubstringRule {
	template <typename A, typename B>
	static bool compute(const A &p_needle, const B &p_text) {
		const String &needle = text_of(p_needle);
		return !needle.is_empty() && text_of(p_text).find(needle) != -1;
	}
};

struct PackedTextRule {
	template <typename A>
	static bool compute(const A &p_value, const PackedStringArray &p_array) {
		return packed_has(p_array, text_of(p_value));
	}
};

// Vectors and colours: every component equal under IEEE comparison.
struct PackedValueRule {
	template <typename E>
	static bool compute(const E &p_value, const Vector<E> &p_array) {
		return packed_has(p_array, p_value);
	}
};

struct PackedNumberRule {
	template <typename N, typename E>
	static bool compute(N p_value, const Vector<E> &p_array) {
		E element;
		return to_element(p_value, element) && packed_has(p_array, element);
	}
};

// A property name in an object: true when a read of that property would succeed.
template <typename A>
bool object_has_property(const Object &p_object, const A &p_name) {
	bool valid = false;
	p_object.get(StringName(p_name), &valid);
	return valid;
}

template <typename A>
struct ObjectHasPropertyForms {
	using Result = bool;
	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		const Object *object = p_b.get_validated_object();
		if (object == nullptr) {
			r_ret = Variant(String(INVALID_BASE));
			r_valid = false;
			return;
		}
		write_result(&r_ret, object_has_property(*object, operand_value<A>(p_a)));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		const Object *object = p_b->get_validated_object();
		if (object == nullptr) {
			write_result(r_ret, false);
			ERR_FAIL_MSG(String(INVALID_BASE) + ".");
		}
		write_result(r_ret, object_has_property(*object, operand_value<A>(*p_a)));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		const Object *object = variant_op_contains_local::raw_object(p_b);
		*static_cast<bool *>(r_ret) = object != nullptr && object_has_property(*object, *static_cast<const A *>(p_a));
	}
};

using OperatorEvaluatorObjectHasPropertyString = ObjectHasPropertyForms<String>;
using OperatorEvaluatorObjectHasPropertyStringName = ObjectHasPropertyForms<StringName>;

template <typename A, typename B>
using OperatorEvaluatorInText = OperatorForms<SubstringRule, A, B>;
template <typename A>
using OperatorEvaluatorInPackedText = OperatorForms<PackedTextRule, A, PackedStringArray>;
template <typename E>
using OperatorEvaluatorInPackedValue = OperatorForms<PackedValueRule, E, Vector<E>>;
template <typename N, typename E>
using OperatorEvaluatorInPackedNumber = OperatorForms<PackedNumberRule, N, Vector<E>>;

template <typename A>
void register_in_containers(Variant::Type p_a) {
	register_op<ContainerForms<A, Array>>(Variant::OP_IN, p_a, Variant::ARRAY);
	register_op<ContainerForms<A, Dictionary>>(Variant::OP_IN, p_a, Variant::DICTIONARY);
}

#define ZV_REGISTER_IN_CONTAINERS(m_type, m_cpp) register_in_containers<m_cpp>(Variant::m_type);

template <typename A>
void register_in_texts(Variant::Type p_a) {
	register_op<OperatorEvaluatorInText<A, String>>(Variant::OP_IN, p_a, Variant::STRING);
	register_op<OperatorEvaluatorInText<A, StringName>>(Variant::OP_IN, p_a, Variant::STRING_NAME);
	register_op<OperatorEvaluatorInPackedText<A>>(Variant::OP_IN, p_a, Variant::PACKED_STRING_ARRAY);
}

template <typename A>
void register_in_numbers(Variant::Type p_a) {
	register_op<OperatorEvaluatorInPackedNumber<A, uint8_t>>(Variant::OP_IN, p_a, Variant::PACKED_BYTE_ARRAY);
	register_op<OperatorEvaluatorInPackedNumber<A, int32_t>>(Variant::OP_IN, p_a, Variant::PACKED_INT32_ARRAY);
	register_op<OperatorEvaluatorInPackedNumber<A, int64_t>>(Variant::OP_IN, p_a, Variant::PACKED_INT64_ARRAY);
	register_op<OperatorEvaluatorInPackedNumber<A, float>>(Variant::OP_IN, p_a, Variant::PACKED_FLOAT32_ARRAY);
	register_op<OperatorEvaluatorInPackedNumber<A, double>>(Variant::OP_IN, p_a, Variant::PACKED_FLOAT64_ARRAY);
}

} // namespace

void register_contains_operators() {
	register_in_containers<NilOperand>(Variant::NIL);
	register_in_containers<Object>(Variant::OBJECT);
	ZV_VALUE_TYPES(ZV_REGISTER_IN_CONTAINERS)

	register_in_texts<String>(Variant::STRING);
	register_in_texts<StringName>(Variant::STRING_NAME);
	register_op<OperatorEvaluatorObjectHasPropertyString>(Variant::OP_IN, Variant::STRING, Variant::OBJECT);
	register_op<OperatorEvaluatorObjectHasPropertyStringName>(Variant::OP_IN, Variant::STRING_NAME, Variant::OBJECT);

	register_in_numbers<int64_t>(Variant::INT);
	register_in_numbers<double>(Variant::FLOAT);
	register_op<OperatorEvaluatorInPackedValue<Vector2>>(Variant::OP_IN, Variant::VECTOR2,
														 Variant::PACKED_VECTOR2_ARRAY);
	register_op<OperatorEvaluatorInPackedValue<Vector3>>(Variant::OP_IN, Variant::VECTOR3,
														 Variant::PACKED_VECTOR3_ARRAY);
	register_op<OperatorEvaluatorInPackedValue<Vector4>>(Variant::OP_IN, Variant::VECTOR4,
														 Variant::PACKED_VECTOR4_ARRAY);
	register_op<OperatorEvaluatorInPackedValue<Color>>(Variant::OP_IN, Variant::COLOR, Variant::PACKED_COLOR_ARRAY);
}
