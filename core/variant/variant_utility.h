#pragma once

// The scalar math functions that scripts call by name (sin, posmod, wrapi, ...).
// Floats are doubles and ints signed 64-bit, whatever the value types store.
// Integer arithmetic wraps; conversions of NaN, infinite or out-of-range floats
// to int give INT64_MIN; the int remainders never trap (a divisor of -1 gives 0).
// Pure functions: no state, safe on any thread.

#include "core/templates/vector.h"
#include "core/variant/callable.h"

#include <cstdint>

class Object;
class RID;
class String;
class Variant;

struct VariantUtilityFunctions {
	static double sin(double p_angle_rad);
	static double cos(double p_angle_rad);
	static double tan(double p_angle_rad);
	static double sinh(double p_x);
	static double cosh(double p_x);
	static double tanh(double p_x);
	static double asin(double p_x);
	static double acos(double p_x);
	static double atan(double p_x);
	static double atan2(double p_y, double p_x);
	static double asinh(double p_x);
	static double acosh(double p_x);
	static double atanh(double p_x);
	static double sqrt(double p_x);
	static double fmod(double p_b, double p_r);
	static double fposmod(double p_b, double p_r);
	// Reports and returns 0 for a zero divisor.
	static int64_t posmod(int64_t p_b, int64_t p_r);
	static double floorf(double p_x);
	static int64_t floori(double p_x);
	static double ceilf(double p_x);
	static int64_t ceili(double p_x);
	static double roundf(double p_x);
	static int64_t roundi(double p_x);
	static double absf(double p_x);
	static int64_t absi(int64_t p_x);
	static double signf(double p_x);
	static int64_t signi(int64_t p_x);
	static double snappedf(double p_x, double p_step);
	static int64_t snappedi(double p_x, int64_t p_step);
	static double pow(double p_x, double p_y);
	static double log(double p_x);
	static double exp(double p_x);
	static bool is_nan(double p_x);
	static bool is_inf(double p_x);
	static bool is_equal_approx(double p_x, double p_y);
	static bool is_zero_approx(double p_x);
	static bool is_finite(double p_x);
	static double ease(double p_x, double p_curve);
	static int64_t step_decimals(double p_step);
	static double lerpf(double p_from, double p_to, double p_weight);
	static double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight);
	static double cubic_interpolate_angle(double p_from, double p_to, double p_pre, double p_post, double p_weight);
	static double cubic_interpolate_in_time(double p_from, double p_to, double p_pre, double p_post, double p_weight,
											double p_to_t, double p_pre_t, double p_post_t);
	static double cubic_interpolate_angle_in_time(double p_from, double p_to, double p_pre, double p_post,
												  double p_weight, double p_to_t, double p_pre_t, double p_post_t);
	static double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t);
	static double bezier_derivative(double p_start, double p_control_1, double p_control_2, double p_end, double p_t);
	static double angle_difference(double p_from, double p_to);
	static double lerp_angle(double p_from, double p_to, double p_weight);
	static double inverse_lerp(double p_from, double p_to, double p_weight);
	static double remap(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop);
	static double smoothstep(double p_from, double p_to, double p_x);
	static double move_toward(double p_from, double p_to, double p_delta);
	static double rotate_toward(double p_from, double p_to, double p_delta);
	static double deg_to_rad(double p_angle_deg);
	static double rad_to_deg(double p_angle_rad);
	static double linear_to_db(double p_linear);
	static double db_to_linear(double p_db);
	static int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max);
	static double wrapf(double p_value, double p_min, double p_max);
	static int64_t maxi(int64_t p_a, int64_t p_b);
	static double maxf(double p_a, double p_b);
	static int64_t mini(int64_t p_a, int64_t p_b);
	static double minf(double p_a, double p_b);
	static int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max);
	static double clampf(double p_value, double p_min, double p_max);
	static int64_t nearest_po2(int64_t p_x);
	static double pingpong(double p_value, double p_length);

	// Math over values of several types, chosen by the arguments' types; a type
	// that does not fit sets r_error (invalid argument) and gives Nil or a message.
	static Variant floor(const Variant &p_x, Callable::CallError &r_error);
	static Variant ceil(const Variant &p_x, Callable::CallError &r_error);
	static Variant round(const Variant &p_x, Callable::CallError &r_error);
	static Variant abs(const Variant &p_x, Callable::CallError &r_error);
	static Variant sign(const Variant &p_x, Callable::CallError &r_error);
	static Variant snapped(const Variant &p_x, const Variant &p_step, Callable::CallError &r_error);
	static Variant lerp(const Variant &p_from, const Variant &p_to, const Variant &p_weight,
						Callable::CallError &r_error);
	static Variant wrap(const Variant &p_value, const Variant &p_min, const Variant &p_max,
						Callable::CallError &r_error);
	static void max(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void min(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static Variant clamp(const Variant &p_value, const Variant &p_min, const Variant &p_max,
						 Callable::CallError &r_error);

	// Types, text forms, object identity and printing.
	static Variant weakref(const Variant &p_obj, Callable::CallError &r_error);
	static int64_t type_of(const Variant &p_variable);
	static String type_string(int64_t p_type);
	static String error_string(int64_t p_error);
	// Only the low 32 bits of p_type count; a number that names no type gives
	// the value back (with a report for the type count itself).
	static Variant type_convert(const Variant &p_variant, int64_t p_type);
	static void str(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void print(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void print_rich(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void printerr(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void printt(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void prints(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void printraw(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void print_verbose(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void push_error(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static void push_warning(Variant &r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static String var_to_str(const Variant &p_var);
	static Variant str_to_var(const String &p_var);
	// The binary encoding; an encoding that fails gives an empty array and a
	// decoding that fails gives nil. Objects are decoded only by the _with_objects form.
	static Vector<uint8_t> var_to_bytes(const Variant &p_var);
	static Variant bytes_to_var(const Vector<uint8_t> &p_arr);
	static Vector<uint8_t> var_to_bytes_with_objects(const Variant &p_var);
	static Variant bytes_to_var_with_objects(const Vector<uint8_t> &p_arr);
	static int64_t hash(const Variant &p_arr);
	static Object *instance_from_id(int64_t p_id);
	static bool is_instance_id_valid(int64_t p_id);
	static bool is_instance_valid(const Variant &p_instance);
	// Draws from the counter every RID allocator uses.
	static int64_t rid_allocate_id();
	static RID rid_from_int64(uint64_t p_base);
	static bool is_same(const Variant &p_a, const Variant &p_b);

	// The global generator (locked per call, one sequence for one thread).
	static void randomize();
	static int64_t randi();
	static double randf();
	static int64_t randi_range(int64_t p_from, int64_t p_to);
	static double randf_range(double p_from, double p_to);
	static double randfn(double p_mean, double p_deviation);
	static void seed(int64_t p_seed);
	// The first draw of a fresh default-stream generator seeded with p_seed, and p_seed.
	static Vector<int64_t> rand_from_seed(int64_t p_seed);
};

// Fills the utility function registry (the table Variant's utility queries read),
// once at start-up before worker threads exist; the unregistration empties it.
void register_variant_utility_functions();
void unregister_variant_utility_functions();
