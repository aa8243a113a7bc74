// The named values and enumerations of the built-in types (Color.RED,
// Vector3.UP, Projection.PLANE_NEAR, ...), registered in the order scripts and
// extensions list them. 2D vectors point UP towards negative y, 3D vectors
// towards positive y.

#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/variant_call_internal.h"

#include <limits>

namespace variant_call_builtin_constants_local {

struct NamedValue {
	const char *name;
	Variant value;
};

void add_values(Variant::Type p_type, std::initializer_list<NamedValue> p_values) {
	for (const NamedValue &value : p_values) {
		add_builtin_value_constant(p_type, StringName(value.name), value.value);
	}
}

void add_axis_enum(Variant::Type p_type, int p_axes) {
	static const char *const AXES[] = {"AXIS_X", "AXIS_Y", "AXIS_Z", "AXIS_W"};
	for (int i = 0; i < p_axes; i++) {
		add_builtin_enum_constant(p_type, "Axis", AXES[i], i);
	}
}

void register_vector_constants() {
	constexpr float INF = std::numeric_limits<float>::infinity();
	constexpr int32_t LOW = INT32_MIN;
	constexpr int32_t HIGH = INT32_MAX;
	add_axis_enum(Variant::VECTOR3, 3);
	add_values(Variant::VECTOR3, {{"ZERO", Vector3(0, 0, 0)},
								  {"ONE", Vector3(1, 1, 1)},
								  {"INF", Vector3(INF, INF, INF)},
								  {"LEFT", Vector3(-1, 0, 0)},
								  {"RIGHT", Vector3(1, 0, 0)},
								  {"UP", Vector3(0, 1, 0)},
								  {"DOWN", Vector3(0, -1, 0)},
								  {"FORWARD", Vector3(0, 0, -1)},
								  {"BACK", Vector3(0, 0, 1)},
								  {"MODEL_LEFT", Vector3(1, 0, 0)},
								  {"MODEL_RIGHT", Vector3(-1, 0, 0)},
								  {"MODEL_TOP", Vector3(0, 1, 0)},
								  {"MODEL_BOTTOM", Vector3(0, -1, 0)},
								  {"MODEL_FRONT", Vector3(0, 0, 1)},
								  {"MODEL_REAR", Vector3(0, 0, -1)}});
	add_axis_enum(Variant::VECTOR4, 4);
	add_values(Variant::VECTOR4,
			   {{"ZERO", Vector4(0, 0, 0, 0)}, {"ONE", Vector4(1, 1, 1, 1)}, {"INF", Vector4(INF, INF, INF, INF)}});
	add_axis_enum(Variant::VECTOR3I, 3);
	add_axis_enum(Variant::VECTOR4I, 4);
	add_values(Variant::VECTOR4I, {{"ZERO", Vector4i(0, 0, 0, 0)},
								   {"ONE", Vector4i(1, 1, 1, 1)},
								   {"MIN", Vector4i(LOW, LOW, LOW, LOW)},
								   {"MAX", Vector4i(HIGH, HIGH, HIGH, HIGH)}});
	add_values(Variant::VECTOR3I, {{"ZERO", Vector3i(0, 0, 0)},
								   {"ONE", Vector3i(1, 1, 1)},
								   {"MIN", Vector3i(LOW, LOW, LOW)},
								   {"MAX", Vector3i(HIGH, HIGH, HIGH)},
								   {"LEFT", Vector3i(-1, 0, 0)},
								   {"RIGHT", Vector3i(1, 0, 0)},
								   {"UP", Vector3i(0, 1, 0)},
								   {"DOWN", Vector3i(0, -1, 0)},
								   {"FORWARD", Vector3i(0, 0, -1)},
								   {"BACK", Vector3i(0, 0, 1)}});
	add_axis_enum(Variant::VECTOR2, 2);
	add_axis_enum(Variant::VECTOR2I, 2);
	add_values(Variant::VECTOR2, {{"ZERO", Vector2(0, 0)},
								  {"ONE", Vector2(1, 1)},
								  {"INF", Vector2(INF, INF)},
								  {"LEFT", Vector2(-1, 0)},
								  {"RIGHT", Vector2(1, 0)},
								  {"UP", Vector2(0, -1)},
								  {"DOWN", Vector2(0, 1)}});
	add_values(Variant::VECTOR2I, {{"ZERO", Vector2i(0, 0)},
								   {"ONE", Vector2i(1, 1)},
								   {"MIN", Vector2i(LOW, LOW)},
								   {"MAX", Vector2i(HIGH, HIGH)},
								   {"LEFT", Vector2i(-1, 0)},
								   {"RIGHT", Vector2i(1, 0)},
								   {"UP", Vector2i(0, -1)},
								   {"DOWN", Vector2i(0, 1)}});
}

Basis diagonal(real_t p_x, real_t p_y, real_t p_z) {
	return Basis(p_x, 0, 0, 0, p_y, 0, 0, 0, p_z);
}

void register_matrix_constants() {
	add_values(Variant::TRANSFORM2D, {{"IDENTITY", Transform2D()},
									  {"FLIP_X", Transform2D(Vector2(-1, 0), Vector2(0, 1), Vector2())},
									  {"FLIP_Y", Transform2D(Vector2(1, 0), Vector2(0, -1), Vector2())}});
	add_values(Variant::TRANSFORM3D, {{"IDENTITY", Transform3D()},
									  {"FLIP_X", Transform3D(diagonal(-1, 1, 1))},
									  {"FLIP_Y", Transform3D(diagonal(1, -1, 1))},
									  {"FLIP_Z", Transform3D(diagonal(1, 1, -1))}});
	add_values(Variant::BASIS, {{"IDENTITY", Basis()},
								{"FLIP_X", diagonal(-1, 1, 1)},
								{"FLIP_Y", diagonal(1, -1, 1)},
								{"FLIP_Z", diagonal(1, 1, -1)}});
	add_values(Variant::PLANE, {{"PLANE_YZ", Plane(Vector3(1, 0, 0))},
								{"PLANE_XZ", Plane(Vector3(0, 1, 0))},
								{"PLANE_XY", Plane(Vector3(0, 0, 1))}});
	add_values(Variant::QUATERNION, {{"IDENTITY", Quaternion()}});
	static const char *const PLANES[] = {"PLANE_NEAR", "PLANE_FAR",	  "PLANE_LEFT",
										 "PLANE_TOP",  "PLANE_RIGHT", "PLANE_BOTTOM"};
	for (int i = 0; i < 6; i++) {
		add_builtin_enum_constant(Variant::PROJECTION, "Planes", PLANES[i], i);
	}
	add_values(Variant::PROJECTION,
			   {{"IDENTITY", Projection()}, {"ZERO", Projection(Vector4(), Vector4(), Vector4(), Vector4())}});
}

} // namespace variant_call_builtin_constants_local

void register_builtin_constants() {
	for (int i = 0; i < Color::get_named_color_count(); i++) {
		add_builtin_value_constant(Variant::COLOR, StringName(Color::get_named_color_name(i)),
								   Color::get_named_color(i));
	}
	variant_call_builtin_constants_local::register_vector_constants();
	variant_call_builtin_constants_local::register_matrix_constants();
}
