// Constructors of Transform2D, Plane, Quaternion, AABB, Basis, Transform3D and
// Projection. Float arguments are narrowed to 32 bits before any computation,
// which then runs in single precision; nothing is normalised unless stated.

#include "core/math/math_funcs.h"
#include "core/variant/variant_construct_internal.h"

#include <cmath>

namespace variant_construct_math_local {

template <typename T>
using Copy = VariantConstructFromArgs<&variant_construct_copy<T>>;

Transform2D transform_from_rotation(double p_rotation, const Vector2 &p_position) {
	const float rotation = float(p_rotation);
	const float c = std::cos(rotation);
	const float s = std::sin(rotation);
	return Transform2D(Vector2(c, s), Vector2(-s, c), p_position);
}

Transform2D transform_from_rotation_scale_skew(double p_rotation, const Vector2 &p_scale, double p_skew,
											   const Vector2 &p_position) {
	const float rotation = float(p_rotation);
	const float rotation_skew = rotation + float(p_skew);
	return Transform2D(Vector2(p_scale.x * std::cos(rotation), p_scale.x * std::sin(rotation)),
					   Vector2(-p_scale.y * std::sin(rotation_skew), p_scale.y * std::cos(rotation_skew)), p_position);
}

// The plane through three points; collinear or non-finite points give a zero normal.
Plane plane_from_points(const Vector3 &p_point1, const Vector3 &p_point2, const Vector3 &p_point3) {
	const Vector3 c = (p_point1 - p_point3).cross(p_point1 - p_point2);
	const float length_squared = c.x * c.x + c.y * c.y + c.z * c.z;
	Vector3 normal;
	if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && length_squared != 0.0f) {
		const float length = std::sqrt(length_squared);
		normal = Vector3(c.x / length, c.y / length, c.z / length);
	}
	return Plane(normal, normal.dot(p_point1));
}

// An axis of length 0 gives (0, 0, 0, 0).
Quaternion quaternion_from_axis_angle(const Vector3 &p_axis, double p_angle) {
	const float angle = float(p_angle);
	const float length = std::sqrt(p_axis.x * p_axis.x + p_axis.y * p_axis.y + p_axis.z * p_axis.z);
	if (length == 0.0f) {
		return Quaternion(0, 0, 0, 0);
	}
	const float s = std::sin(angle * 0.5f) / length;
	return Quaternion(p_axis.x * s, p_axis.y * s, p_axis.z * s, std::cos(angle * 0.5f));
}

// The shortest rotation taking the direction of p_from onto that of p_to.
Quaternion quaternion_shortest_arc(const Vector3 &p_from, const Vector3 &p_to) {
	const Vector3 from = p_from.normalized();
	const Vector3 to = p_to.normalized();
	const float cosine = from.dot(to);
	if (cosine > 0.99999976f) {
		return Quaternion();
	}
	if (cosine < -0.99999976f) {
		const Vector3 axis = from.any_perpendicular();
		return Quaternion(axis.x, axis.y, axis.z, 0);
	}
	const Vector3 c = from.cross(to);
	const float s = std::sqrt((1.0f + cosine) * 2.0f);
	const float rs = 1.0f / s;
	return Quaternion(c.x * rs, c.y * rs, c.z * rs, s * 0.5f);
}

Transform3D transform_from_projection(const Projection &p_from) {
	const auto xyz = [](const Vector4 &p_column) { return Vector3(p_column.x, p_column.y, p_column.z); };
	return Transform3D(xyz(p_from.columns[0]), xyz(p_from.columns[1]), xyz(p_from.columns[2]), xyz(p_from.columns[3]));
}

void register_2d_and_planes() {
	add_constructor<VariantConstructNoArgs<Transform2D>>({});
	add_constructor<Copy<Transform2D>>({"from"});
	add_constructor<VariantConstructFromArgs<&transform_from_rotation>>({"rotation", "position"});
	add_constructor<VariantConstructFromArgs<&transform_from_rotation_scale_skew>>(
			{"rotation", "scale", "skew", "position"});
	add_constructor<VariantConstructFromArgs<[](const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) {
		return Transform2D(p_x, p_y, p_origin);
	}>>({"x_axis", "y_axis", "origin"});

	add_constructor<VariantConstructNoArgs<Plane>>({});
	add_constructor<Copy<Plane>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_normal) { return Plane(p_normal, 0.0f); }>>(
			{"normal"});
	add_constructor<
			VariantConstructFromArgs<[](const Vector3 &p_normal, double p_d) { return Plane(p_normal, float(p_d)); }>>(
			{"normal", "d"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_normal, const Vector3 &p_point) {
		return Plane(p_normal, p_normal.dot(p_point));
	}>>({"normal", "point"});
	add_constructor<VariantConstructFromArgs<&plane_from_points>>({"point1", "point2", "point3"});
	add_constructor<VariantConstructFromArgs<[](double p_a, double p_b, double p_c, double p_d) {
		return Plane(float(p_a), float(p_b), float(p_c), float(p_d));
	}>>({"a", "b", "c", "d"});
}

void register_rotations() {
	add_constructor<VariantConstructNoArgs<Quaternion>>({});
	add_constructor<Copy<Quaternion>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Basis &p_from) { return p_from.get_quaternion(); }>>({"from"});
	add_constructor<VariantConstructFromArgs<&quaternion_from_axis_angle>>({"axis", "angle"});
	add_constructor<VariantConstructFromArgs<&quaternion_shortest_arc>>({"arc_from", "arc_to"});
	add_constructor<VariantConstructFromArgs<[](double p_x, double p_y, double p_z, double p_w) {
		return Quaternion(float(p_x), float(p_y), float(p_z), float(p_w));
	}>>({"x", "y", "z", "w"});

	add_constructor<VariantConstructNoArgs<AABB>>({});
	add_constructor<Copy<AABB>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_position, const Vector3 &p_size) {
		return AABB(p_position, p_size);
	}>>({"position", "size"});

	add_constructor<VariantConstructNoArgs<Basis>>({});
	add_constructor<Copy<Basis>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Quaternion &p_from) { return Basis(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_axis, double p_angle) {
		return Basis(p_axis, float(p_angle));
	}>>({"axis", "angle"});
	add_constructor<VariantConstructFromArgs<[](const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		return Basis(p_x.x, p_y.x, p_z.x, p_x.y, p_y.y, p_z.y, p_x.z, p_y.z, p_z.z);
	}>>({"x_axis", "y_axis", "z_axis"});
}

void register_3d_transforms() {
	add_constructor<VariantConstructNoArgs<Transform3D>>({});
	add_constructor<Copy<Transform3D>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Basis &p_basis, const Vector3 &p_origin) {
		return Transform3D(p_basis, p_origin);
	}>>({"basis", "origin"});
	add_constructor<
			VariantConstructFromArgs<[](const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z,
										const Vector3 &p_origin) { return Transform3D(p_x, p_y, p_z, p_origin); }>>(
			{"x_axis", "y_axis", "z_axis", "origin"});
	add_constructor<VariantConstructFromArgs<&transform_from_projection>>({"from"});

	add_constructor<VariantConstructNoArgs<Projection>>({});
	add_constructor<Copy<Projection>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Transform3D &p_from) { return Projection(p_from); }>>({"from"});
	add_constructor<VariantConstructFromArgs<[](const Vector4 &p_x, const Vector4 &p_y, const Vector4 &p_z,
												const Vector4 &p_w) { return Projection(p_x, p_y, p_z, p_w); }>>(
			{"x_axis", "y_axis", "z_axis", "w_axis"});
}

} // namespace variant_construct_math_local

void register_math_constructors() {
	variant_construct_math_local::register_2d_and_planes();
	variant_construct_math_local::register_rotations();
	variant_construct_math_local::register_3d_transforms();
}
