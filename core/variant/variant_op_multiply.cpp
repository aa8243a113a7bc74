// The multiplication families: numbers, values scaled by numbers, component and
// matrix products, and the rotations and transforms applied to the values they
// act on, in both orders.
//
// A scalar meeting a math value becomes a 32-bit float first (an int directly,
// never through a double); an int meeting an integer vector is cut to its low
// 32 bits, and integer products wrap. Nothing here checks that a quaternion is a
// unit one or that a basis can be inverted: such operands give the formulas'
// own values, infinities and NaNs included.

#include "core/variant/variant_op_arithmetic.h"

namespace {

template <typename V>
V scale_integer_vector(const V &p_v, int64_t p_s) {
	const int32_t s = low_32_bits(p_s);
	V result;
	for (int i = 0; i < component_count<V>(); i++) {
		result[i] = wrapping_mul(p_v[i], s);
	}
	return result;
}

template <typename V>
FloatVectorOf<V> scale_integer_vector(const V &p_v, double p_s) {
	const float s = float(p_s);
	FloatVectorOf<V> result;
	for (int i = 0; i < component_count<V>(); i++) {
		result[i] = float(p_v[i]) * s;
	}
	return result;
}

template <typename V>
V multiply_integer_vectors(const V &p_a, const V &p_b) {
	V result;
	for (int i = 0; i < component_count<V>(); i++) {
		result[i] = wrapping_mul(p_a[i], p_b[i]);
	}
	return result;
}

// Every float of a math value times s, origins and alpha included.
template <typename T>
T scale_math_value(const T &p_value, float p_s) {
	if constexpr (std::is_same_v<T, Color>) {
		return Color(p_value.r * p_s, p_value.g * p_s, p_value.b * p_s, p_value.a * p_s);
	} else if constexpr (std::is_same_v<T, Basis>) {
		return Basis(p_value.rows[0] * p_s, p_value.rows[1] * p_s, p_value.rows[2] * p_s);
	} else if constexpr (std::is_same_v<T, Transform3D>) {
		return Transform3D(scale_math_value(p_value.basis, p_s), p_value.origin * p_s);
	} else if constexpr (std::is_same_v<T, Transform2D>) {
		return Transform2D(p_value.columns[0] * p_s, p_value.columns[1] * p_s, p_value.columns[2] * p_s);
	} else {
		return p_value * p_s;
	}
}

template <typename T, typename S>
auto scale(const T &p_value, S p_s) {
	if constexpr (is_integer_vector_v<T>) {
		return scale_integer_vector(p_value, p_s);
	} else {
		return scale_math_value(p_value, float(p_s));
	}
}

Transform2D multiply_transform2d(const Transform2D &p_a, const Transform2D &p_b) {
	return Transform2D(p_a.basis_xform(p_b.columns[0]), p_a.basis_xform(p_b.columns[1]), p_a.xform(p_b.columns[2]));
}

// Numbers, scalings and the products of two values of one type.
struct MultiplyRule {
	template <typename A, typename B>
	static auto compute(const A &p_a, const B &p_b) {
		if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
			return wrapping_mul(p_a, p_b);
		} else if constexpr (std::is_arithmetic_v<A> && std::is_arithmetic_v<B>) {
			return double(p_a) * double(p_b);
		} else if constexpr (std::is_arithmetic_v<A>) {
			return scale(p_b, p_a);
		} else if constexpr (std::is_arithmetic_v<B>) {
			return scale(p_a, p_b);
		} else if constexpr (is_integer_vector_v<A>) {
			return multiply_integer_vectors(p_a, p_b);
		} else if constexpr (std::is_same_v<A, Color>) {
			return Color(p_a.r * p_b.r, p_a.g * p_b.g, p_a.b * p_b.b, p_a.a * p_b.a);
		} else if constexpr (std::is_same_v<A, Transform2D>) {
			return multiply_transform2d(p_a, p_b);
		} else {
			return p_a * p_b;
		}
	}
};

// v rotated by q, or by its conjugate; q is used as given, not normalised.
Vector3 rotate_by_quaternion(const Quaternion &p_q, const Vector3 &p_v, bool p_conjugate) {
	const Vector3 u = p_conjugate ? Vector3(-p_q.x, -p_q.y, -p_q.z) : Vector3(p_q.x, p_q.y, p_q.z);
	const Vector3 c = u.cross(p_v);
	const Vector3 e = u.cross(c);
	return p_v + (e + c * p_q.w) * 2.0f;
}

// v times the transposed basis: the inverse only for an orthonormal basis.
Vector3 transposed_xform(const Basis &p_basis, const Vector3 &p_v) {
	return Vector3(p_basis.get_column(0).dot(p_v), p_basis.get_column(1).dot(p_v), p_basis.get_column(2).dot(p_v));
}

Vector3 inverse_xform(const Transform3D &p_t, const Vector3 &p_v) {
	return transposed_xform(p_t.basis, p_v - p_t.origin);
}

Vector2 inverse_xform(const Transform2D &p_t, const Vector2 &p_v) {
	const Vector2 d = p_v - p_t.columns[2];
	return Vector2(p_t.columns[0].dot(d), p_t.columns[1].dot(d));
}

// Grows a box or rectangle to hold p_point; a NaN coordinate moves neither bound.
template <typename Box, typename Point>
void grow_to(Box &r_box, const Point &p_point) {
	Point begin = r_box.position;
	Point end = r_box.position + r_box.size;
	for (int i = 0; i < component_count<Point>(); i++) {
		if (p_point[i] < begin[i]) {
			begin[i] = p_point[i];
		}
		if (p_point[i] > end[i]) {
			end[i] = p_point[i];
		}
	}
	r_box.position = begin;
	r_box.size = end - begin;
}

template <typename Box, typename Point, int COUNT>
Box bounds_of(const Point (&p_points)[COUNT]) {
	Box box(p_points[0], Point());
	for (int i = 1; i < COUNT; i++) {
		grow_to(box, p_points[i]);
	}
	return box;
}

// Per axis, each basis term adds its smaller end to the minimum and its larger
// end to the maximum, so the size comes out non-negative.
AABB xform_box(const Transform3D &p_t, const AABB &p_box) {
	const Vector3 low = p_box.position;
	const Vector3 high = p_box.position + p_box.size;
	Vector3 new_low = p_t.origin;
	Vector3 new_high = p_t.origin;
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			const real_t e = p_t.basis[i][j] * low[j];
			const real_t f = p_t.basis[i][j] * high[j];
			new_low[i] += e < f ? e : f;
			new_high[i] += e < f ? f : e;
		}
	}
	return AABB(new_low, new_high - new_low);
}

AABB inverse_xform_box(const AABB &p_box, const Transform3D &p_t) {
	const Vector3 low = p_box.position;
	const Vector3 high = p_box.position + p_box.size;
	const Vector3 corners[8] = {
			Vector3(high.x, high.y, high.z), Vector3(high.x, high.y, low.z), Vector3(high.x, low.y, high.z),
			Vector3(high.x, low.y, low.z),	 Vector3(low.x, high.y, high.z), Vector3(low.x, high.y, low.z),
			Vector3(low.x, low.y, high.z),	 Vector3(low.x, low.y, low.z),
	};
	Vector3 mapped[8];
	for (int i = 0; i < 8; i++) {
		mapped[i] = inverse_xform(p_t, corners[i]);
	}
	return bounds_of<AABB>(mapped);
}

Rect2 xform_rect(const Transform2D &p_t, const Rect2 &p_rect) {
	const Vector2 position = p_t.xform(p_rect.position);
	const Vector2 x_edge = p_t.columns[0] * p_rect.size.x;
	const Vector2 y_edge = p_t.columns[1] * p_rect.size.y;
	const Vector2 points[4] = {position, position + x_edge, position + y_edge, (position + x_edge) + y_edge};
	return bounds_of<Rect2>(points);
}

Rect2 inverse_xform_rect(const Rect2 &p_rect, const Transform2D &p_t) {
	const Vector2 low = p_rect.position;
	const Vector2 high = p_rect.position + p_rect.size;
	const Vector2 mapped[4] = {inverse_xform(p_t, low), inverse_xform(p_t, Vector2(low.x, high.y)),
							   inverse_xform(p_t, high), inverse_xform(p_t, Vector2(high.x, low.y))};
	return bounds_of<Rect2>(mapped);
}

// The plane through the carried point p_point, its normal p_normal normalised
// (zero when not finite or of zero length).
Plane plane_through(Vector3 p_normal, const Vector3 &p_point) {
	p_normal.normalize();
	return Plane(p_normal, p_normal.dot(p_point));
}

// The normal goes through the transposed inverse basis; no determinant test.
Plane xform_plane(const Transform3D &p_t, const Plane &p_plane) {
	const Vector3 point = p_t.xform(p_plane.normal * p_plane.d);
	return plane_through(transposed_xform(p_t.basis.inverse(), p_plane.normal), point);
}

Plane inverse_xform_plane(const Plane &p_plane, const Transform3D &p_t) {
	const Vector3 point = p_t.affine_inverse().xform(p_plane.normal * p_plane.d);
	return plane_through(transposed_xform(p_t.basis, p_plane.normal), point);
}

// Element k of the result is p_map(element k); the operand's storage is only read.
template <typename E, typename Map>
Vector<E> map_elements(const Vector<E> &p_array, Map p_map) {
	Vector<E> result;
	if (result.resize(p_array.size()) != OK) {
		return result;
	}
	E *write = result.ptrw();
	const E *read = p_array.ptr();
	for (typename Vector<E>::Size k = 0; k < p_array.size(); k++) {
		write[k] = p_map(read[k]);
	}
	return result;
}

// The left operand applied to the right one.
struct TransformRule {
	static Vector3 compute(const Quaternion &p_q, const Vector3 &p_v) { return rotate_by_quaternion(p_q, p_v, false); }
	static Vector3 compute(const Basis &p_b, const Vector3 &p_v) { return p_b.xform(p_v); }
	static Vector3 compute(const Transform3D &p_t, const Vector3 &p_v) { return p_t.xform(p_v); }
	static AABB compute(const Transform3D &p_t, const AABB &p_box) { return xform_box(p_t, p_box); }
	static Plane compute(const Transform3D &p_t, const Plane &p_plane) { return xform_plane(p_t, p_plane); }
	static PackedVector3Array compute(const Transform3D &p_t, const PackedVector3Array &p_array) {
		return map_elements(p_array, [&p_t](const Vector3 &p_v) { return p_t.xform(p_v); });
	}
	static Vector2 compute(const Transform2D &p_t, const Vector2 &p_v) { return p_t.xform(p_v); }
	static Rect2 compute(const Transform2D &p_t, const Rect2 &p_rect) { return xform_rect(p_t, p_rect); }
	static PackedVector2Array compute(const Transform2D &p_t, const PackedVector2Array &p_array) {
		return map_elements(p_array, [&p_t](const Vector2 &p_v) { return p_t.xform(p_v); });
	}
	static Vector4 compute(const Projection &p_p, const Vector4 &p_v) { return p_p.multiply_vector4(p_v); }
};

// The left operand carried through the right one's inverse or transposed form.
struct TransformInverseRule {
	static Vector3 compute(const Vector3 &p_v, const Quaternion &p_q) { return rotate_by_quaternion(p_q, p_v, true); }
	static Vector3 compute(const Vector3 &p_v, const Basis &p_b) { return transposed_xform(p_b, p_v); }
	static Vector3 compute(const Vector3 &p_v, const Transform3D &p_t) { return inverse_xform(p_t, p_v); }
	static AABB compute(const AABB &p_box, const Transform3D &p_t) { return inverse_xform_box(p_box, p_t); }
	static Plane compute(const Plane &p_plane, const Transform3D &p_t) { return inverse_xform_plane(p_plane, p_t); }
	static PackedVector3Array compute(const PackedVector3Array &p_array, const Transform3D &p_t) {
		return map_elements(p_array, [&p_t](const Vector3 &p_v) { return inverse_xform(p_t, p_v); });
	}
	static Vector2 compute(const Vector2 &p_v, const Transform2D &p_t) { return inverse_xform(p_t, p_v); }
	static Rect2 compute(const Rect2 &p_rect, const Transform2D &p_t) { return inverse_xform_rect(p_rect, p_t); }
	static PackedVector2Array compute(const PackedVector2Array &p_array, const Transform2D &p_t) {
		return map_elements(p_array, [&p_t](const Vector2 &p_v) { return inverse_xform(p_t, p_v); });
	}
	static Vector4 compute(const Vector4 &p_v, const Projection &p_p) { return p_p.multiply_vector4_transposed(p_v); }
};

template <typename A, typename B>
using OperatorEvaluatorMultiply = ArithmeticForms<MultiplyRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorTransform = ArithmeticForms<TransformRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorTransformInverse = ArithmeticForms<TransformInverseRule, A, B>;

// Types scaled by an int or a float in both orders (integer vectors by a float
// give the float vector of their size).
#define ZV_SCALED_BOTH_WAYS(X)                                                                                         \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR2I, Vector2i)                                                                                              \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR3I, Vector3i)                                                                                              \
	X(VECTOR4, Vector4)                                                                                                \
	X(VECTOR4I, Vector4i)                                                                                              \
	X(QUATERNION, Quaternion)                                                                                          \
	X(COLOR, Color)

// Types scaled by a number on their right only.
#define ZV_SCALED_ON_THE_RIGHT(X)                                                                                      \
	X(BASIS, Basis)                                                                                                    \
	X(TRANSFORM2D, Transform2D)                                                                                        \
	X(TRANSFORM3D, Transform3D)

// Types with a product of two values of their own.
#define ZV_SELF_MULTIPLIED(X)                                                                                          \
	ZV_SCALED_BOTH_WAYS(X)                                                                                             \
	ZV_SCALED_ON_THE_RIGHT(X)                                                                                          \
	X(PROJECTION, Projection)

// (left, its C++ type, right, its C++ type) of each rule applying the left operand to the right.
#define ZV_TRANSFORMED(X)                                                                                              \
	X(QUATERNION, Quaternion, VECTOR3, Vector3)                                                                        \
	X(BASIS, Basis, VECTOR3, Vector3)                                                                                  \
	X(TRANSFORM3D, Transform3D, VECTOR3, Vector3)                                                                      \
	X(TRANSFORM3D, Transform3D, AABB, AABB)                                                                            \
	X(TRANSFORM3D, Transform3D, PLANE, Plane)                                                                          \
	X(TRANSFORM3D, Transform3D, PACKED_VECTOR3_ARRAY, PackedVector3Array)                                              \
	X(TRANSFORM2D, Transform2D, VECTOR2, Vector2)                                                                      \
	X(TRANSFORM2D, Transform2D, RECT2, Rect2)                                                                          \
	X(TRANSFORM2D, Transform2D, PACKED_VECTOR2_ARRAY, PackedVector2Array)                                              \
	X(PROJECTION, Projection, VECTOR4, Vector4)

#define ZV_REGISTER_SCALED_ON_THE_RIGHT(m_type, m_cpp)                                                                 \
	register_arithmetic<OperatorEvaluatorMultiply<m_cpp, int64_t>>(Variant::OP_MULTIPLY, Variant::m_type,              \
																   Variant::INT);                                      \
	register_arithmetic<OperatorEvaluatorMultiply<m_cpp, double>>(Variant::OP_MULTIPLY, Variant::m_type,               \
																  Variant::FLOAT);

#define ZV_REGISTER_SCALED_ON_THE_LEFT(m_type, m_cpp)                                                                  \
	register_arithmetic<OperatorEvaluatorMultiply<int64_t, m_cpp>>(Variant::OP_MULTIPLY, Variant::INT,                 \
																   Variant::m_type);                                   \
	register_arithmetic<OperatorEvaluatorMultiply<double, m_cpp>>(Variant::OP_MULTIPLY, Variant::FLOAT,                \
																  Variant::m_type);

#define ZV_REGISTER_SELF_MULTIPLIED(m_type, m_cpp)                                                                     \
	register_arithmetic<OperatorEvaluatorMultiply<m_cpp, m_cpp>>(Variant::OP_MULTIPLY, Variant::m_type,                \
																 Variant::m_type);

#define ZV_REGISTER_TRANSFORMED(m_left, m_left_cpp, m_right, m_right_cpp)                                              \
	register_arithmetic<OperatorEvaluatorTransform<m_left_cpp, m_right_cpp>>(Variant::OP_MULTIPLY, Variant::m_left,    \
																			 Variant::m_right);                        \
	register_arithmetic<OperatorEvaluatorTransformInverse<m_right_cpp, m_left_cpp>>(                                   \
			Variant::OP_MULTIPLY, Variant::m_right, Variant::m_left);

} // namespace

void register_multiply_operators() {
	register_arithmetic<OperatorEvaluatorMultiply<int64_t, int64_t>>(Variant::OP_MULTIPLY, Variant::INT, Variant::INT);
	register_arithmetic<OperatorEvaluatorMultiply<int64_t, double>>(Variant::OP_MULTIPLY, Variant::INT, Variant::FLOAT);
	register_arithmetic<OperatorEvaluatorMultiply<double, int64_t>>(Variant::OP_MULTIPLY, Variant::FLOAT, Variant::INT);
	register_arithmetic<OperatorEvaluatorMultiply<double, double>>(Variant::OP_MULTIPLY, Variant::FLOAT,
																   Variant::FLOAT);
	ZV_SCALED_BOTH_WAYS(ZV_REGISTER_SCALED_ON_THE_RIGHT)
	ZV_SCALED_BOTH_WAYS(ZV_REGISTER_SCALED_ON_THE_LEFT)
	ZV_SCALED_ON_THE_RIGHT(ZV_REGISTER_SCALED_ON_THE_RIGHT)
	ZV_SELF_MULTIPLIED(ZV_REGISTER_SELF_MULTIPLIED)
	ZV_TRANSFORMED(ZV_REGISTER_TRANSFORMED)
}
