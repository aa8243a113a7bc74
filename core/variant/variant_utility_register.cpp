#include "core/variant/variant_utility.h"

#include "core/variant/variant_utility_registry.h"

#include <iterator>

// The catalogue in registration order: the table's order is the order the
// registry keeps and extensions see.

namespace variant_utility_register_local {

using VUF = VariantUtilityFunctions;
constexpr Variant::UtilityFunctionCategory MATH = Variant::UTILITY_CATEGORY_MATH;
constexpr Variant::UtilityFunctionCategory RANDOM = Variant::UTILITY_CATEGORY_RANDOM;
constexpr Variant::UtilityFunctionCategory GENERAL = Variant::UTILITY_CATEGORY_GENERAL;

struct UtilityRow {
	const char *name;
	std::initializer_list<const char *> argnames;
	UtilityFunctionRecord (*make)();
};

template <auto F, Variant::UtilityFunctionCategory C>
UtilityFunctionRecord make_row() {
	return make_utility<F>(C);
}

template <UtilityVarargBody F, int RETURN, Variant::UtilityFunctionCategory C, int32_t ARGCOUNT>
UtilityFunctionRecord make_vararg_row() {
	return make_utility_vararg<F, RETURN>(C, ARGCOUNT);
}

#define ZV_MATH(m_name, ...)                                                                                           \
	{ #m_name, {__VA_ARGS__ }, &make_row < &VUF::m_name, MATH> }
#define ZV_MATH_VARARG(m_name, m_return, m_argcount)                                                                   \
	{ #m_name, {}, &make_vararg_row < &VUF::m_name, m_return, MATH, m_argcount> }

const UtilityRow MATH_ROWS[] = {
		ZV_MATH(sin, "angle_rad"),
		ZV_MATH(cos, "angle_rad"),
		ZV_MATH(tan, "angle_rad"),
		ZV_MATH(sinh, "x"),
		ZV_MATH(cosh, "x"),
		ZV_MATH(tanh, "x"),
		ZV_MATH(asin, "x"),
		ZV_MATH(acos, "x"),
		ZV_MATH(atan, "x"),
		ZV_MATH(atan2, "y", "x"),
		ZV_MATH(asinh, "x"),
		ZV_MATH(acosh, "x"),
		ZV_MATH(atanh, "x"),
		ZV_MATH(sqrt, "x"),
		ZV_MATH(fmod, "x", "y"),
		ZV_MATH(fposmod, "x", "y"),
		ZV_MATH(posmod, "x", "y"),
		ZV_MATH(floor, "x"),
		ZV_MATH(floorf, "x"),
		ZV_MATH(floori, "x"),
		ZV_MATH(ceil, "x"),
		ZV_MATH(ceilf, "x"),
		ZV_MATH(ceili, "x"),
		ZV_MATH(round, "x"),
		ZV_MATH(roundf, "x"),
		ZV_MATH(roundi, "x"),
		ZV_MATH(abs, "x"),
		ZV_MATH(absf, "x"),
		ZV_MATH(absi, "x"),
		ZV_MATH(sign, "x"),
		ZV_MATH(signf, "x"),
		ZV_MATH(signi, "x"),
		ZV_MATH(snapped, "x", "step"),
		ZV_MATH(snappedf, "x", "step"),
		ZV_MATH(snappedi, "x", "step"),
		ZV_MATH(pow, "base", "exp"),
		ZV_MATH(log, "x"),
		ZV_MATH(exp, "x"),
		ZV_MATH(is_nan, "x"),
		ZV_MATH(is_inf, "x"),
		ZV_MATH(is_equal_approx, "a", "b"),
		ZV_MATH(is_zero_approx, "x"),
		ZV_MATH(is_finite, "x"),
		ZV_MATH(ease, "x", "curve"),
		ZV_MATH(step_decimals, "x"),
		ZV_MATH(lerp, "from", "to", "weight"),
		ZV_MATH(lerpf, "from", "to", "weight"),
		ZV_MATH(cubic_interpolate, "from", "to", "pre", "post", "weight"),
		ZV_MATH(cubic_interpolate_angle, "from", "to", "pre", "post", "weight"),
		ZV_MATH(cubic_interpolate_in_time, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t"),
		ZV_MATH(cubic_interpolate_angle_in_time, "from", "to", "pre", "post", "weight", "to_t", "pre_t", "post_t"),
		ZV_MATH(bezier_interpolate, "start", "control_1", "control_2", "end", "t"),
		ZV_MATH(bezier_derivative, "start", "control_1", "control_2", "end", "t"),
		ZV_MATH(angle_difference, "from", "to"),
		ZV_MATH(lerp_angle, "from", "to", "weight"),
		ZV_MATH(inverse_lerp, "from", "to", "weight"),
		ZV_MATH(remap, "value", "istart", "istop", "ostart", "ostop"),
		ZV_MATH(smoothstep, "from", "to", "x"),
		ZV_MATH(move_toward, "from", "to", "delta"),
		ZV_MATH(rotate_toward, "from", "to", "delta"),
		ZV_MATH(deg_to_rad, "deg"),
		ZV_MATH(rad_to_deg, "rad"),
		ZV_MATH(linear_to_db, "lin"),
		ZV_MATH(db_to_linear, "db"),
		ZV_MATH(wrap, "value", "min", "max"),
		ZV_MATH(wrapi, "value", "min", "max"),
		ZV_MATH(wrapf, "value", "min", "max"),
		ZV_MATH_VARARG(max, Variant::NIL, 2),
		ZV_MATH(maxi, "a", "b"),
		ZV_MATH(maxf, "a", "b"),
		ZV_MATH_VARARG(min, Variant::NIL, 2),
		ZV_MATH(mini, "a", "b"),
		ZV_MATH(minf, "a", "b"),
		ZV_MATH(clamp, "value", "min", "max"),
		ZV_MATH(clampi, "value", "min", "max"),
		ZV_MATH(clampf, "value", "min", "max"),
		ZV_MATH(nearest_po2, "value"),
		ZV_MATH(pingpong, "value", "length"),
};

#define ZV_RANDOM(m_name, ...)                                                                                         \
	{ #m_name, {__VA_ARGS__ }, &make_row < &VUF::m_name, RANDOM> }

const UtilityRow RANDOM_ROWS[] = {
		ZV_RANDOM(randomize),
		ZV_RANDOM(randi),
		ZV_RANDOM(randf),
		ZV_RANDOM(randi_range, "from", "to"),
		ZV_RANDOM(randf_range, "from", "to"),
		ZV_RANDOM(randfn, "mean", "deviation"),
		ZV_RANDOM(seed, "base"),
		ZV_RANDOM(rand_from_seed, "seed"),
};

#define ZV_GENERAL(m_name, ...)                                                                                        \
	{ #m_name, {__VA_ARGS__ }, &make_row < &VUF::m_name, GENERAL> }
#define ZV_GENERAL_VARARG(m_name, m_return)                                                                            \
	{ #m_name, {}, &make_vararg_row < &VUF::m_name, m_return, GENERAL, 1> }

const UtilityRow GENERAL_ROWS[] = {
		ZV_GENERAL(weakref, "obj"),
		{"_typeof", {"variable"}, &make_row<&VUF::type_of, GENERAL>},
		ZV_GENERAL(type_convert, "variant", "type"),
		ZV_GENERAL_VARARG(str, Variant::STRING),
		ZV_GENERAL(error_string, "error"),
		ZV_GENERAL(type_string, "type"),
		ZV_GENERAL_VARARG(print, -1),
		ZV_GENERAL_VARARG(print_rich, -1),
		ZV_GENERAL_VARARG(printerr, -1),
		ZV_GENERAL_VARARG(printt, -1),
		ZV_GENERAL_VARARG(prints, -1),
		ZV_GENERAL_VARARG(printraw, -1),
		ZV_GENERAL_VARARG(print_verbose, -1),
		ZV_GENERAL_VARARG(push_error, -1),
		ZV_GENERAL_VARARG(push_warning, -1),
		ZV_GENERAL(var_to_str, "variable"),
		ZV_GENERAL(str_to_var, "string"),
		ZV_GENERAL(var_to_bytes, "variable"),
		ZV_GENERAL(bytes_to_var, "bytes"),
		ZV_GENERAL(var_to_bytes_with_objects, "variable"),
		ZV_GENERAL(bytes_to_var_with_objects, "bytes"),
		ZV_GENERAL(hash, "variable"),
		ZV_GENERAL(instance_from_id, "instance_id"),
		ZV_GENERAL(is_instance_id_valid, "id"),
		ZV_GENERAL(is_instance_valid, "instance"),
		ZV_GENERAL(rid_allocate_id),
		ZV_GENERAL(rid_from_int64, "base"),
		ZV_GENERAL(is_same, "a", "b"),
};

#undef ZV_GENERAL
#undef ZV_GENERAL_VARARG
#undef ZV_MATH
#undef ZV_MATH_VARARG
#undef ZV_RANDOM

void register_rows(const UtilityRow *p_rows, int p_count) {
	for (int i = 0; i < p_count; i++) {
		Vector<String> argnames;
		for (const char *argname : p_rows[i].argnames) {
			argnames.push_back(String(argname));
		}
		register_utility_function(String(p_rows[i].name), argnames, p_rows[i].make());
	}
}

} // namespace variant_utility_register_local

void register_variant_utility_functions() {
	using namespace variant_utility_register_local;
	register_rows(MATH_ROWS, int(std::size(MATH_ROWS)));
	register_rows(RANDOM_ROWS, int(std::size(RANDOM_ROWS)));
	register_rows(GENERAL_ROWS, int(std::size(GENERAL_ROWS)));
}
