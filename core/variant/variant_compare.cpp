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
#include "core/variant/variant_storage.h"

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

// Packed arrays of floats, vectors and colours compare component by component.
template <typename T>
constexpr bool is_packed_float_array() {
	if constexpr (VariantStorage::IsVector<T>::value) {
		using E = VariantStorage::ElementOf<T>;
		return std::is_floating_point_v<E> || VariantStorage::has_float_components<E>();
	} else {
		return false;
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

// Each type's rule, reading the value where the storage table keeps it.
bool Variant::hash_compare(const Variant &p_variant, int p_recursion_count, bool p_semantic_comparison) const {
	if (type != p_variant.type) {
		return false;
	}
	return VariantStorage::visit(type, [&]<typename T>() {
		if constexpr (std::is_same_v<T, int64_t>) {
			return _data._int == p_variant._data._int;
		} else if constexpr (std::is_same_v<T, double>) {
			return _data._float == p_variant._data._float ||
				   (p_semantic_comparison && Math::is_nan(_data._float) && Math::is_nan(p_variant._data._float));
		} else if constexpr (std::is_same_v<T, String> || std::is_same_v<T, StringName> ||
							 VariantStorage::has_integer_components<T>()) {
			return VariantInternal::get<T>(*this) == VariantInternal::get<T>(p_variant);
		} else if constexpr (VariantStorage::has_float_components<T>()) {
			return same_math<T>(*this, p_variant);
		} else if constexpr (is_packed_float_array<T>()) {
			return same_float_array<VariantStorage::ElementOf<T>>(*this, p_variant);
		} else if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, Array>) {
			return VariantInternal::get<T>(*this).recursive_equal(VariantInternal::get<T>(p_variant),
																  p_recursion_count + 1);
		} else {
			return evaluate_truth(OP_EQUAL, *this, p_variant);
		}
	});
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
