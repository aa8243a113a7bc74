#include "core/variant/variant_utility.h"

#include "core/math/math_funcs.h"
#include "core/variant/variant.h"

#include <cmath>

// The math functions whose arguments may be numbers or vectors. Vector
// components are computed one by one with the scalar rule of the same name;
// float vectors stay in 32-bit floats, int vectors in 32-bit ints.

namespace variant_utility_variant_math_local {

const char *const X_MESSAGE = "Argument \"x\" must be \"int\", \"float\", \"Vector2\", \"Vector2i\", \"Vector3\", "
							  "\"Vector3i\", \"Vector4\", or \"Vector4i\".";
const char *const STEP_MESSAGE = "Argument \"step\" must be \"int\" or \"float\".";
const char *const FROM_MESSAGE = "Argument \"from\" must be \"int\", \"float\", \"Vector2\", \"Vector3\", "
								 "\"Vector4\", \"Color\", \"Quaternion\", \"Basis\", \"Transform2D\", or "
								 "\"Transform3D\".";

bool is_number(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

void invalid_argument(Callable::CallError &r_error, int p_argument, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
	r_error.argument = p_argument;
	r_error.expected = p_expected;
}

template <typename V, int N, typename F>
Variant map_components(const Variant &p_value, F p_function) {
	V result = p_value;
	for (int i = 0; i < N; i++) {
		result[i] = p_function(result[i]);
	}
	return result;
}

template <typename V, int N, typename F>
Variant map_pairs(const Variant &p_value, const Variant &p_other, F p_function) {
	V result = p_value;
	const V other = p_other;
	for (int i = 0; i < N; i++) {
		result[i] = p_function(result[i], other[i]);
	}
	return result;
}

// Applies p_float to float values and components and p_int to int ones; any
// other type is the x message.
template <typename FF, typename FI>
Variant map_number_or_vector(const Variant &p_x, Callable::CallError &r_error, FF p_float, FI p_int) {
	r_error.error = Callable::CallError::CALL_OK;
	switch (p_x.get_type()) {
		case Variant::INT:
			return p_int(int64_t(p_x));
		case Variant::FLOAT:
			return p_float(double(p_x));
		case Variant::VECTOR2:
			return map_components<Vector2, 2>(p_x, [&](real_t c) { return real_t(p_float(c)); });
		case Variant::VECTOR3:
			return map_components<Vector3, 3>(p_x, [&](real_t c) { return real_t(p_float(c)); });
		case Variant::VECTOR4:
			return map_components<Vector4, 4>(p_x, [&](real_t c) { return real_t(p_float(c)); });
		case Variant::VECTOR2I:
			return map_components<Vector2i, 2>(p_x, [&](int32_t c) { return int32_t(p_int(c)); });
		case Variant::VECTOR3I:
			return map_components<Vector3i, 3>(p_x, [&](int32_t c) { return int32_t(p_int(c)); });
		case Variant::VECTOR4I:
			return map_components<Vector4i, 4>(p_x, [&](int32_t c) { return int32_t(p_int(c)); });
		default:
			invalid_argument(r_error, 0, Variant::NIL);
			return String(X_MESSAGE);
	}
}

int64_t keep_int(int64_t p_value) {
	return p_value;
}

// The magnitude, wrapping for the smallest value (which has no positive twin).
int64_t wrapping_abs(int64_t p_value) {
	return p_value < 0 ? int64_t(0 - uint64_t(p_value)) : p_value;
}

template <typename T>
T sign_of(T p_value) {
	return p_value > 0 ? T(1) : (p_value < 0 ? T(-1) : T(0));
}

// Snaps in 64-bit floats; int components truncate toward zero.
template <typename V, int N>
Variant snap_vector(const Variant &p_x, const Variant &p_step) {
	return map_pairs<V, N>(p_x, p_step, [](auto p_c, auto p_s) {
		const double snapped = Math::snapped(double(p_c), double(p_s));
		if constexpr (std::is_integral_v<decltype(p_c)>) {
			return int32_t(double_to_int32(snapped));
		} else {
			return real_t(snapped);
		}
	});
}

bool is_lerp_type(Variant::Type p_type) {
	switch (p_type) {
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::VECTOR2:
		case Variant::VECTOR3:
		case Variant::VECTOR4:
		case Variant::COLOR:
		case Variant::QUATERNION:
		case Variant::BASIS:
		case Variant::TRANSFORM2D:
		case Variant::TRANSFORM3D:
			return true;
		default:
			return false;
	}
}

// Keeps the extreme of two or more numbers: p_op holds when the candidate replaces the best.
void pick_extreme(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error,
				  Variant::Operator p_op) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 2;
		r_ret = Variant();
		return;
	}
	Variant best = *p_args[0];
	for (int i = 0; i < p_argcount; i++) {
		if (!is_number(*p_args[i])) {
			invalid_argument(r_error, i, Variant::FLOAT);
			r_ret = Variant();
			return;
		}
		if (i == 0) {
			continue;
		}
		bool valid = false;
		Variant holds;
		Variant::evaluate(p_op, best, *p_args[i], holds, valid);
		if (!valid) {
			invalid_argument(r_error, i, best.get_type());
			r_ret = Variant();
			return;
		}
		if (holds.booleanize()) {
			best = *p_args[i];
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	r_ret = best;
}

} // namespace variant_utility_variant_math_local

Variant VariantUtilityFunctions::floor(const Variant &p_x, Callable::CallError &r_error) {
	return variant_utility_variant_math_local::map_number_or_vector(
			p_x, r_error, [](double v) { return std::floor(v); }, variant_utility_variant_math_local::keep_int);
}

Variant VariantUtilityFunctions::ceil(const Variant &p_x, Callable::CallError &r_error) {
	return variant_utility_variant_math_local::map_number_or_vector(
			p_x, r_error, [](double v) { return std::ceil(v); }, variant_utility_variant_math_local::keep_int);
}

Variant VariantUtilityFunctions::round(const Variant &p_x, Callable::CallError &r_error) {
	return variant_utility_variant_math_local::map_number_or_vector(
			p_x, r_error, [](double v) { return std::round(v); }, variant_utility_variant_math_local::keep_int);
}

// Int vector components narrow back to 32 bits, so the smallest one comes back unchanged.
Variant VariantUtilityFunctions::abs(const Variant &p_x, Callable::CallError &r_error) {
	return variant_utility_variant_math_local::map_number_or_vector(
			p_x, r_error, [](double v) { return std::fabs(v); }, variant_utility_variant_math_local::wrapping_abs);
}

Variant VariantUtilityFunctions::sign(const Variant &p_x, Callable::CallError &r_error) {
	return variant_utility_variant_math_local::map_number_or_vector(
			p_x, r_error, variant_utility_variant_math_local::sign_of<double>,
			variant_utility_variant_math_local::sign_of<int64_t>);
}

Variant VariantUtilityFunctions::snapped(const Variant &p_x, const Variant &p_step, Callable::CallError &r_error) {
	const Variant::Type type = p_x.get_type();
	const bool vector = type == Variant::VECTOR2 || type == Variant::VECTOR2I || type == Variant::VECTOR3 ||
						type == Variant::VECTOR3I || type == Variant::VECTOR4 || type == Variant::VECTOR4I;
	if (!vector && !variant_utility_variant_math_local::is_number(p_x)) {
		variant_utility_variant_math_local::invalid_argument(r_error, 0, Variant::NIL);
		return String(variant_utility_variant_math_local::X_MESSAGE);
	}
	if (p_step.get_type() != type) {
		if (vector) {
			variant_utility_variant_math_local::invalid_argument(r_error, 1, type);
			return Variant();
		}
		if (!variant_utility_variant_math_local::is_number(p_step)) {
			variant_utility_variant_math_local::invalid_argument(r_error, 1, Variant::NIL);
			return String(variant_utility_variant_math_local::STEP_MESSAGE);
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	switch (p_step.get_type()) {
		case Variant::INT:
			return snappedi(double(p_x), int64_t(p_step));
		case Variant::FLOAT:
			return snappedf(double(p_x), double(p_step));
		case Variant::VECTOR2:
			return variant_utility_variant_math_local::snap_vector<Vector2, 2>(p_x, p_step);
		case Variant::VECTOR2I:
			return variant_utility_variant_math_local::snap_vector<Vector2i, 2>(p_x, p_step);
		case Variant::VECTOR3:
			return variant_utility_variant_math_local::snap_vector<Vector3, 3>(p_x, p_step);
		case Variant::VECTOR3I:
			return variant_utility_variant_math_local::snap_vector<Vector3i, 3>(p_x, p_step);
		case Variant::VECTOR4:
			return variant_utility_variant_math_local::snap_vector<Vector4, 4>(p_x, p_step);
		default:
			return variant_utility_variant_math_local::snap_vector<Vector4i, 4>(p_x, p_step);
	}
}

Variant VariantUtilityFunctions::lerp(const Variant &p_from, const Variant &p_to, const Variant &p_weight,
									  Callable::CallError &r_error) {
	if (!variant_utility_variant_math_local::is_lerp_type(p_from.get_type())) {
		variant_utility_variant_math_local::invalid_argument(r_error, 0, Variant::NIL);
		return String(variant_utility_variant_math_local::FROM_MESSAGE);
	}
	if (p_to.get_type() != p_from.get_type()) {
		variant_utility_variant_math_local::invalid_argument(r_error, 1, p_from.get_type());
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	const double w = double(p_weight);
	const real_t w32 = real_t(w);
	auto component = [w32](real_t a, real_t b) { return (b - a) * w32 + a; };
	switch (p_from.get_type()) {
		case Variant::VECTOR2:
			return variant_utility_variant_math_local::map_pairs<Vector2, 2>(p_from, p_to, component);
		case Variant::VECTOR3:
			return variant_utility_variant_math_local::map_pairs<Vector3, 3>(p_from, p_to, component);
		case Variant::VECTOR4:
			return variant_utility_variant_math_local::map_pairs<Vector4, 4>(p_from, p_to, component);
		case Variant::COLOR:
			return Color(p_from).lerp(Color(p_to), w32);
		case Variant::QUATERNION:
			return Quaternion(p_from).slerp(Quaternion(p_to), w32);
		case Variant::BASIS:
			return Basis(p_from).slerp(Basis(p_to), w32);
		case Variant::TRANSFORM2D:
			return Transform2D(p_from).interpolate_with(Transform2D(p_to), w32);
		case Variant::TRANSFORM3D:
			return Transform3D(p_from).interpolate_with(Transform3D(p_to), w32);
		default:
			return lerpf(double(p_from), double(p_to), w);
	}
}

Variant VariantUtilityFunctions::wrap(const Variant &p_value, const Variant &p_min, const Variant &p_max,
									  Callable::CallError &r_error) {
	if (!variant_utility_variant_math_local::is_number(p_value)) {
		variant_utility_variant_math_local::invalid_argument(r_error, 0, Variant::FLOAT);
		return Variant();
	}
	if (!variant_utility_variant_math_local::is_number(p_min) ||
		!variant_utility_variant_math_local::is_number(p_max)) {
		variant_utility_variant_math_local::invalid_argument(
				r_error, variant_utility_variant_math_local::is_number(p_min) ? 2 : 1, p_value.get_type());
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	if (p_value.get_type() == Variant::INT && p_min.get_type() == Variant::INT && p_max.get_type() == Variant::INT) {
		return wrapi(int32_t(int64_t(p_value)), int32_t(int64_t(p_min)), int32_t(int64_t(p_max)));
	}
	return wrapf(double(p_value), double(p_min), double(p_max));
}

void VariantUtilityFunctions::max(Variant &r_ret, const Variant **p_args, int p_argcount,
								  Callable::CallError &r_error) {
	variant_utility_variant_math_local::pick_extreme(r_ret, p_args, p_argcount, r_error, Variant::OP_LESS);
}

void VariantUtilityFunctions::min(Variant &r_ret, const Variant **p_args, int p_argcount,
								  Callable::CallError &r_error) {
	variant_utility_variant_math_local::pick_extreme(r_ret, p_args, p_argcount, r_error, Variant::OP_GREATER);
}

Variant VariantUtilityFunctions::clamp(const Variant &p_value, const Variant &p_min, const Variant &p_max,
									   Callable::CallError &r_error) {
	Variant r = p_value;
	bool valid = false;
	Variant holds;
	Variant::evaluate(Variant::OP_LESS, r, p_min, holds, valid);
	if (!valid) {
		variant_utility_variant_math_local::invalid_argument(r_error, 1, r.get_type());
		return Variant();
	}
	if (holds.booleanize()) {
		r = p_min;
	}
	Variant::evaluate(Variant::OP_GREATER, r, p_max, holds, valid);
	if (!valid) {
		variant_utility_variant_math_local::invalid_argument(r_error, 2, r.get_type());
		return Variant();
	}
	if (holds.booleanize()) {
		r = p_max;
	}
	r_error.error = Callable::CallError::CALL_OK;
	return r;
}
