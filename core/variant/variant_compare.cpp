// Key equality and ordering of values.
//
// Types without a direct payload comparison (nil, bool, RID, paths, objects,
// callables, signals and the integer and string packed arrays) compare by the
// equality rules of the operators; ordering within a type follows the rules of
// the comparison operators as well.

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

template <typename T>
bool same_bytes(const Variant &p_a, const Variant &p_b) {
	const Vector<T> &a = VariantInternal::get_packed<T>(p_a);
	const Vector<T> &b = VariantInternal::get_packed<T>(p_b);
	return a.size() == b.size() && (a.is_empty() || memcmp(a.ptr(), b.ptr(), size_t(a.size()) * sizeof(T)) == 0);
}

// Two OBJECT values are equal when they resolve to the same live object or both to none.
bool same_object(const Variant &p_a, const Variant &p_b) {
	return p_a.get_validated_object() == p_b.get_validated_object();
}

// The equality operator's rule for two values of the same type.
bool equal_by_operator(const Variant &p_a, const Variant &p_b) {
	switch (p_a.get_type()) {
		case Variant::NIL:
			return true;
		case Variant::BOOL:
			return VariantInternal::get<bool>(p_a) == VariantInternal::get<bool>(p_b);
		case Variant::RID:
			return VariantInternal::get<RID>(p_a) == VariantInternal::get<RID>(p_b);
		case Variant::NODE_PATH:
			return VariantInternal::get<NodePath>(p_a) == VariantInternal::get<NodePath>(p_b);
		case Variant::OBJECT:
			return same_object(p_a, p_b);
		case Variant::CALLABLE:
			return VariantInternal::get<Callable>(p_a) == VariantInternal::get<Callable>(p_b);
		case Variant::SIGNAL:
			return VariantInternal::get<Signal>(p_a) == VariantInternal::get<Signal>(p_b);
		case Variant::PACKED_BYTE_ARRAY:
			return same_bytes<uint8_t>(p_a, p_b);
		case Variant::PACKED_INT32_ARRAY:
			return same_bytes<int32_t>(p_a, p_b);
		case Variant::PACKED_INT64_ARRAY:
			return same_bytes<int64_t>(p_a, p_b);
		case Variant::PACKED_STRING_ARRAY:
			return VariantInternal::get_packed<String>(p_a) == VariantInternal::get_packed<String>(p_b);
		default:
			return false;
	}
}

uintptr_t name_address(const StringName &p_name) {
	static_assert(sizeof(StringName) == sizeof(uintptr_t));
	uintptr_t address;
	memcpy(&address, &p_name, sizeof(address));
	return address;
}

// Lexicographic over the components; the last one decides with the operator
// itself, so a NaN there makes the values unordered.
template <typename T, int N>
bool vector_less(const Variant &p_a, const Variant &p_b) {
	const T &a = VariantInternal::get<T>(p_a);
	const T &b = VariantInternal::get<T>(p_b);
	for (int i = 0; i < N - 1; i++) {
		if (a[i] != b[i]) {
			return a[i] < b[i];
		}
	}
	return a[N - 1] < b[N - 1];
}

bool less_than(const Variant &p_a, const Variant &p_b, int p_depth);

int array_compare(const Array &p_a, const Array &p_b, int p_depth);

// Three-way order of two elements. Nested arrays are compared once per level, so
// the cost grows with the depth rather than doubling at every level.
int element_compare(const Variant &p_a, const Variant &p_b, int p_depth) {
	if (p_a.get_type() == Variant::ARRAY && p_b.get_type() == Variant::ARRAY) {
		return array_compare(VariantInternal::get<Array>(p_a), VariantInternal::get<Array>(p_b), p_depth);
	}
	if (less_than(p_a, p_b, p_depth)) {
		return -1;
	}
	return less_than(p_b, p_a, p_depth) ? 1 : 0;
}

// Element-wise; the shorter of two arrays that tie is less. Arrays nested past
// 100 levels (an array holding itself) tie, with the report equality gives.
int array_compare(const Array &p_a, const Array &p_b, int p_depth) {
	if (p_depth > 100) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	const int count = p_a.size() < p_b.size() ? p_a.size() : p_b.size();
	for (int i = 0; i < count; i++) {
		const int order = element_compare(p_a[i], p_b[i], p_depth + 1);
		if (order != 0) {
			return order;
		}
	}
	return p_a.size() < p_b.size() ? -1 : (p_a.size() > p_b.size() ? 1 : 0);
}

bool less_than(const Variant &p_a, const Variant &p_b, int p_depth) {
	if (p_a.get_type() != p_b.get_type()) {
		return p_a.get_type() < p_b.get_type();
	}
	switch (p_a.get_type()) {
		case Variant::BOOL:
			return !VariantInternal::get<bool>(p_a) && VariantInternal::get<bool>(p_b);
		case Variant::INT:
			return VariantInternal::get<int64_t>(p_a) < VariantInternal::get<int64_t>(p_b);
		case Variant::FLOAT:
			return VariantInternal::get<double>(p_a) < VariantInternal::get<double>(p_b);
		case Variant::STRING:
			return VariantInternal::get<String>(p_a) < VariantInternal::get<String>(p_b);
		case Variant::STRING_NAME:
			return name_address(VariantInternal::get<StringName>(p_a)) <
				   name_address(VariantInternal::get<StringName>(p_b));
		case Variant::RID:
			return VariantInternal::get<RID>(p_a).get_id() < VariantInternal::get<RID>(p_b).get_id();
		case Variant::VECTOR2:
			return vector_less<Vector2, 2>(p_a, p_b);
		case Variant::VECTOR2I:
			return vector_less<Vector2i, 2>(p_a, p_b);
		case Variant::VECTOR3:
			return vector_less<Vector3, 3>(p_a, p_b);
		case Variant::VECTOR3I:
			return vector_less<Vector3i, 3>(p_a, p_b);
		case Variant::VECTOR4:
			return vector_less<Vector4, 4>(p_a, p_b);
		case Variant::VECTOR4I:
			return vector_less<Vector4i, 4>(p_a, p_b);
		case Variant::ARRAY:
			return array_compare(VariantInternal::get<Array>(p_a), VariantInternal::get<Array>(p_b), p_depth) < 0;
		default:
			return false;
	}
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
			return equal_by_operator(*this, p_variant);
	}
}

bool Variant::operator<(const Variant &p_variant) const {
	return less_than(*this, p_variant, 0);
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
