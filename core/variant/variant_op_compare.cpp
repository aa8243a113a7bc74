// The comparison families: == and != for 119 type pairs, <, <=, > and >= for the
// ordered types. No comparison fails; every plain form sets the flag to true.

#include "core/object/object.h"
#include "core/variant/variant_op_internal.h"
#include "core/variant/variant_type_list.h"

#include <cstring>

namespace {

namespace variant_op_compare_local {
// Packed arrays of plain numbers compare their raw bytes: NaN bit patterns match, 0.0 and -0.0 do not.
template <typename E>
bool same_bytes(const Vector<E> &p_a, const Vector<E> &p_b) {
	return p_a.size() == p_b.size() &&
		   (p_a.is_empty() || memcmp(p_a.ptr(), p_b.ptr(), size_t(p_a.size()) * sizeof(E)) == 0);
}

uint64_t name_address(const StringName &p_name) {
	static_assert(sizeof(StringName) == sizeof(uintptr_t));
	uintptr_t address;
	memcpy(&address, &p_name, sizeof(address));
	return address;
}
} // namespace variant_op_compare_local

struct EqualRule {
	template <typename A, typename B>
	static bool compute(const A &p_a, const B &p_b) {
		if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, double>) {
			return double(p_a) == p_b;
		} else if constexpr (std::is_same_v<A, double> && std::is_same_v<B, int64_t>) {
			return p_a == double(p_b);
		} else if constexpr (std::is_same_v<A, StringName> && std::is_same_v<B, String>) {
			return p_a == p_b;
		} else if constexpr (std::is_same_v<A, String> && std::is_same_v<B, StringName>) {
			return p_b == p_a;
		} else if constexpr (std::is_same_v<A, Array> || std::is_same_v<A, Dictionary>) {
			return p_a.recursive_equal(p_b, 0);
		} else if constexpr (IsPackedArray<A>::value && std::is_arithmetic_v<typename IsPackedArray<A>::Element>) {
			return variant_op_compare_local::same_bytes(p_a, p_b);
		} else {
			return p_a == p_b;
		}
	}
};

struct NotEqualRule {
	template <typename A, typename B>
	static bool compute(const A &p_a, const B &p_b) {
		return !EqualRule::compute(p_a, p_b);
	}
};

enum class Order {
	LESS,
	LESS_EQUAL,
	GREATER,
	GREATER_EQUAL
};

template <Order O, typename T>
bool apply_order(const T &p_a, const T &p_b) {
	switch (O) {
		case Order::LESS:
			return p_a < p_b;
		case Order::LESS_EQUAL:
			return p_a <= p_b;
		case Order::GREATER:
			return p_a > p_b;
		default:
			return p_a >= p_b;
	}
}

// The four orders of a type that only defines <.
template <Order O, typename T>
bool derive_order(const T &p_a, const T &p_b) {
	switch (O) {
		case Order::LESS:
			return p_a < p_b;
		case Order::LESS_EQUAL:
			return !(p_b < p_a);
		case Order::GREATER:
			return p_b < p_a;
		default:
			return !(p_a < p_b);
	}
}

// Lexicographic over the components: the first differing one decides (a NaN
// differs), the last one is compared with the operator itself.
template <Order O, int N, typename T>
bool vector_order(const T &p_a, const T &p_b) {
	constexpr bool less = O == Order::LESS || O == Order::LESS_EQUAL;
	for (int i = 0; i < N - 1; i++) {
		if (p_a[i] != p_b[i]) {
			return less ? p_a[i] < p_b[i] : p_a[i] > p_b[i];
		}
	}
	return apply_order<O>(p_a[N - 1], p_b[N - 1]);
}

template <Order O>
struct OrderRule {
	static bool compute(bool p_a, bool p_b) { return apply_order<O>(int(p_a), int(p_b)); }
	static bool compute(int64_t p_a, int64_t p_b) { return apply_order<O>(p_a, p_b); }
	static bool compute(int64_t p_a, double p_b) { return apply_order<O>(double(p_a), p_b); }
	static bool compute(double p_a, int64_t p_b) { return apply_order<O>(p_a, double(p_b)); }
	static bool compute(double p_a, double p_b) { return apply_order<O>(p_a, p_b); }
	static bool compute(const String &p_a, const String &p_b) { return derive_order<O>(p_a, p_b); }
	static bool compute(const StringName &p_a, const StringName &p_b) {
		return apply_order<O>(variant_op_compare_local::name_address(p_a), variant_op_compare_local::name_address(p_b));
	}
	static bool compute(const RID &p_a, const RID &p_b) { return apply_order<O>(p_a.get_id(), p_b.get_id()); }
	static bool compute(const Vector2 &p_a, const Vector2 &p_b) { return vector_order<O, 2>(p_a, p_b); }
	static bool compute(const Vector2i &p_a, const Vector2i &p_b) { return vector_order<O, 2>(p_a, p_b); }
	static bool compute(const Vector3 &p_a, const Vector3 &p_b) { return vector_order<O, 3>(p_a, p_b); }
	static bool compute(const Vector3i &p_a, const Vector3i &p_b) { return vector_order<O, 3>(p_a, p_b); }
	static bool compute(const Vector4 &p_a, const Vector4 &p_b) { return vector_order<O, 4>(p_a, p_b); }
	static bool compute(const Vector4i &p_a, const Vector4i &p_b) { return vector_order<O, 4>(p_a, p_b); }
	// The element-wise order of arrays, which bounds its nesting depth.
	static bool compute(const Array &p_a, const Array &p_b) { return derive_order<O>(p_a, p_b); }
};

template <bool VALUE>
struct ConstantForms {
	using Result = bool;
	static void evaluate(const Variant &, const Variant &, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, VALUE);
		r_valid = true;
	}
	static void validated_evaluate(const Variant *, const Variant *, Variant *r_ret) { write_result(r_ret, VALUE); }
	static void ptr_evaluate(const void *, const void *, void *r_ret) { *static_cast<bool *>(r_ret) = VALUE; }
};

// An object operand that no longer resolves counts as no object; the pointer
// forms have raw object pointers and compare them directly.
const void *raw_object(const void *p_operand) {
	return p_operand == nullptr ? nullptr : *static_cast<Object *const *>(p_operand);
}

// Object with Object (A and B both OBJECT) or an object against NIL on one side.
template <Variant::Type A, Variant::Type B, bool EQUAL>
struct ObjectForms {
	using Result = bool;
	static const void *resolve(const Variant &p_operand, Variant::Type p_type) {
		return p_type == Variant::OBJECT ? p_operand.get_validated_object() : nullptr;
	}
	static bool compute(const Variant &p_a, const Variant &p_b) {
		return (resolve(p_a, A) == resolve(p_b, B)) == EQUAL;
	}
	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, compute(p_a, p_b));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		write_result(r_ret, compute(*p_a, *p_b));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		const void *a = A == Variant::OBJECT ? raw_object(p_a) : nullptr;
		const void *b = B == Variant::OBJECT ? raw_object(p_b) : nullptr;
		*static_cast<bool *>(r_ret) = (a == b) == EQUAL;
	}
};

template <typename A, typename B>
using OperatorEvaluatorEqual = OperatorForms<EqualRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorNotEqual = OperatorForms<NotEqualRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorLess = OperatorForms<OrderRule<Order::LESS>, A, B>;
template <typename A, typename B>
using OperatorEvaluatorLessEqual = OperatorForms<OrderRule<Order::LESS_EQUAL>, A, B>;
template <typename A, typename B>
using OperatorEvaluatorGreater = OperatorForms<OrderRule<Order::GREATER>, A, B>;
template <typename A, typename B>
using OperatorEvaluatorGreaterEqual = OperatorForms<OrderRule<Order::GREATER_EQUAL>, A, B>;

template <typename A, typename B>
void register_equality(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluatorEqual<A, B>>(Variant::OP_EQUAL, p_a, p_b);
	register_op<OperatorEvaluatorNotEqual<A, B>>(Variant::OP_NOT_EQUAL, p_a, p_b);
}

template <typename A, typename B>
void register_ordering(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluatorLess<A, B>>(Variant::OP_LESS, p_a, p_b);
	register_op<OperatorEvaluatorLessEqual<A, B>>(Variant::OP_LESS_EQUAL, p_a, p_b);
	register_op<OperatorEvaluatorGreater<A, B>>(Variant::OP_GREATER, p_a, p_b);
	register_op<OperatorEvaluatorGreaterEqual<A, B>>(Variant::OP_GREATER_EQUAL, p_a, p_b);
}

template <Variant::Type A, Variant::Type B>
void register_object_equality() {
	register_op<ObjectForms<A, B, true>>(Variant::OP_EQUAL, A, B);
	register_op<ObjectForms<A, B, false>>(Variant::OP_NOT_EQUAL, A, B);
}

// Nil equals Nil and nothing else but a missing object.
void register_nil_equality() {
	register_op<ConstantForms<true>>(Variant::OP_EQUAL, Variant::NIL, Variant::NIL);
	register_op<ConstantForms<false>>(Variant::OP_NOT_EQUAL, Variant::NIL, Variant::NIL);
	for (int i = Variant::NIL + 1; i < Variant::VARIANT_MAX; i++) {
		const Variant::Type type = Variant::Type(i);
		if (type == Variant::OBJECT) {
			continue;
		}
		register_op<ConstantForms<false>>(Variant::OP_EQUAL, Variant::NIL, type);
		register_op<ConstantForms<false>>(Variant::OP_EQUAL, type, Variant::NIL);
		register_op<ConstantForms<true>>(Variant::OP_NOT_EQUAL, Variant::NIL, type);
		register_op<ConstantForms<true>>(Variant::OP_NOT_EQUAL, type, Variant::NIL);
	}
	register_object_equality<Variant::NIL, Variant::OBJECT>();
	register_object_equality<Variant::OBJECT, Variant::NIL>();
	register_object_equality<Variant::OBJECT, Variant::OBJECT>();
}

// Types ordered against themselves with all four orders (bool has < and > only).
#define ZV_SAME_TYPE_ORDERING(X)                                                                                       \
	X(INT, int64_t)                                                                                                    \
	X(FLOAT, double)                                                                                                   \
	X(STRING, String)                                                                                                  \
	X(STRING_NAME, StringName)                                                                                         \
	X(RID, ::RID)                                                                                                      \
	X(ARRAY, Array)                                                                                                    \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR2I, Vector2i)                                                                                              \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR3I, Vector3i)                                                                                              \
	X(VECTOR4, Vector4)                                                                                                \
	X(VECTOR4I, Vector4i)

#define ZV_REGISTER_EQUALITY(m_type, m_cpp) register_equality<m_cpp, m_cpp>(Variant::m_type, Variant::m_type);
#define ZV_REGISTER_ORDERING(m_type, m_cpp) register_ordering<m_cpp, m_cpp>(Variant::m_type, Variant::m_type);

} // namespace

void register_compare_operators() {
	register_nil_equality();
	// Every type but NIL and OBJECT compares with itself by value.
	ZV_VALUE_TYPES(ZV_REGISTER_EQUALITY)
	register_equality<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_equality<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_equality<String, StringName>(Variant::STRING, Variant::STRING_NAME);
	register_equality<StringName, String>(Variant::STRING_NAME, Variant::STRING);

	ZV_SAME_TYPE_ORDERING(ZV_REGISTER_ORDERING)
	register_ordering<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_ordering<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_op<OperatorEvaluatorLess<bool, bool>>(Variant::OP_LESS, Variant::BOOL, Variant::BOOL);
	register_op<OperatorEvaluatorGreater<bool, bool>>(Variant::OP_GREATER, Variant::BOOL, Variant::BOOL);
}
