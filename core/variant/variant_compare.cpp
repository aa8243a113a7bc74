// Key equality and ordering of values.
//
// Types without a direct payload comparison (nil, bool, RID, paths, objects,
// callables, signals and the integer and string packed arrays) compare by
// evaluating the equality operator; ordering within a type evaluates the
// less-than operator. The operator table holds those rules once.

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <cstring>

namespace {

bool same_float(real_t p_a, real_t p_b) {
	return p_a == p_b || (Math::is_nan(p_a) && Math::is_nan(p_b));
}

bool same_floats(const real_t *p_a, const real_t *p_b, int64_t p_count) {
	for (int64_t i = 0; i < p_count; i++) {
		if (!same_float(p_a[i], p_b[i])) {
			return false;
		}
	}
	return true;
}

// Every component of two math values, in storage order, is the same float.
template <typename T>
bool same_math(const Variant &p_a, const Variant &p_b) {
	static_assert(sizeof(T) % sizeof(real_t) == 0);
	return same_floats(reinterpret_cast<const real_t *>(&VariantInternal::get<T>(p_a)),
					   reinterpret_cast<const real_t *>(&VariantInternal::get<T>(p_b)),
					   int64_t(sizeof(T) / sizeof(real_t)));
}

template <typename T>
bool same_float_array(const Variant &p_a, const Variant &p_b) {
	const Vector<T> &a = VariantInternal::get_packed<T>(p_a);
	const Vector<T> &b = VariantInternal::get_packed<T>(p_b);
	if (a.size() != b.size()) {
		return false;
	}
	if constexpr (std::is_same_v<T, double>) {
		for (int64_t i = 0; i < a.size(); i++) {
			if (!(a[i] == b[i] || (Math::is_nan(a[i]) && Math::is_nan(b[i])))) {
				return false;
			}
		}
		return true;
	} else {
		const int64_t components = a.size() * int64_t(sizeof(T) / sizeof(real_t));
		return same_floats(reinterpret_cast<const real_t *>(a.ptr()), reinterpret_cast<const real_t *>(b.ptr()),
						   components);
	}
}

// The truth value of an operator evaluated on two values of one type; an
// evaluation the table refuses counts as false.
bool evaluate_truth(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	Variant result;
	bool valid = false;
	Variant::evaluate(p_op, p_a, p_b, result, valid);
	return valid && result.booleanize();
}

} // namespace

bool Variant::hash_compare(const Variant &p_variant, int p_recursion_count, bool p_semantic_comparison) const {
	if (type != p_variant.type) {
		return false;
	}
	switch (type) {
		case INT:
			return _data._int == p_variant._data._int;
		case FLOAT:
			return _data._float == p_variant._data._float ||
				   (p_semantic_comparison && Math::is_nan(_data._float) && Math::is_nan(p_variant._data._float));
		case STRING:
			return *_payload<String>() == *p_variant._payload<String>();
		case STRING_NAME:
			return *_payload<StringName>() == *p_variant._payload<StringName>();
		case VECTOR2I:
			return *_payload<Vector2i>() == *p_variant._payload<Vector2i>();
		case RECT2I:
			return *_payload<Rect2i>() == *p_variant._payload<Rect2i>();
		case VECTOR3I:
			return *_payload<Vector3i>() == *p_variant._payload<Vector3i>();
		case VECTOR4I:
			return *_payload<Vector4i>() == *p_variant._payload<Vector4i>();
		case VECTOR2:
			return same_math<Vector2>(*this, p_variant);
		case RECT2:
			return same_math<Rect2>(*this, p_variant);
		case VECTOR3:
			return same_math<Vector3>(*this, p_variant);
		case TRANSFORM2D:
			return same_math<Transform2D>(*this, p_variant);
		case VECTOR4:
			return same_math<Vector4>(*this, p_variant);
		case PLANE:
			return same_math<Plane>(*this, p_variant);
		case QUATERNION:
			return same_math<Quaternion>(*this, p_variant);
		case AABB:
			return same_math<::AABB>(*this, p_variant);
		case BASIS:
			return same_math<Basis>(*this, p_variant);
		case TRANSFORM3D:
			return same_math<Transform3D>(*this, p_variant);
		case PROJECTION:
			return same_math<Projection>(*this, p_variant);
		case COLOR:
			return same_math<Color>(*this, p_variant);
		case PACKED_FLOAT32_ARRAY:
			return same_float_array<float>(*this, p_variant);
		case PACKED_FLOAT64_ARRAY:
			return same_float_array<double>(*this, p_variant);
		case PACKED_VECTOR2_ARRAY:
			return same_float_array<Vector2>(*this, p_variant);
		case PACKED_VECTOR3_ARRAY:
			return same_float_array<Vector3>(*this, p_variant);
		case PACKED_COLOR_ARRAY:
			return same_float_array<Color>(*this, p_variant);
		case PACKED_VECTOR4_ARRAY:
			return same_float_array<Vector4>(*this, p_variant);
		case DICTIONARY:
			return _payload<Dictionary>()->recursive_equal(*p_variant._payload<Dictionary>(), p_recursion_count + 1);
		case ARRAY:
			return _payload<Array>()->recursive_equal(*p_variant._payload<Array>(), p_recursion_count + 1);
		default:
			return evaluate_truth(OP_EQUAL, *this, p_variant);
	}
}

bool Variant::operator<(const Variant &p_variant) const {
	if (type != p_variant.type) {
		return type < p_variant.type;
	}
	return evaluate_truth(OP_LESS, *this, p_variant);
}

bool StringLikeVariantComparator::compare(const Variant &p_lhs, const Variant &p_rhs) {
	if (p_lhs.hash_compare(p_rhs)) {
		return true;
	}
	const Variant::Type lhs = p_lhs.get_type();
	const Variant::Type rhs = p_rhs.get_type();
	if ((lhs == Variant::STRING && rhs == Variant::STRING_NAME) ||
		(lhs == Variant::STRING_NAME && rhs == Variant::STRING)) {
		return p_lhs.operator String() == p_rhs.operator String();
	}
	return false;
}

bool StringLikeVariantLess::compare(const Variant &p_lhs, const Variant &p_rhs) {
	const auto is_text = [](const Variant &p_value) {
		return p_value.get_type() == Variant::STRING || p_value.get_type() == Variant::STRING_NAME;
	};
	if (is_text(p_lhs) && is_text(p_rhs)) {
		return p_lhs.operator String() < p_rhs.operator String();
	}
	return p_lhs < p_rhs;
}
