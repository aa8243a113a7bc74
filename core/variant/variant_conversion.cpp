// Conversions out of a Variant to scalars, names, handles and math values. They
// never fail and report nothing of their own: each target accepts a fixed set of
// source types, every other source gives the target's default value.

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

namespace variant_conversion_local {

// The value p_variant holds, wherever its type keeps it.
template <typename T>
const T &held(const Variant &p_variant) {
	return VariantInternal::get<T>(p_variant);
}

} // namespace variant_conversion_local

using namespace variant_conversion_local;

// Integers and floats.

Variant::operator int64_t() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT:
			return double_to_int64(_data._float);
		case STRING:
			return held<String>(*this).to_int();
		default:
			return 0;
	}
}

Variant::operator int32_t() const {
	if (type == FLOAT) {
		return double_to_int32(_data._float);
	}
	return int32_t(uint32_t(uint64_t(operator int64_t())));
}

// Values from 2^63 up to 2^64 convert exactly; smaller ones go through int64_t,
// so -1.0 gives 2^64 - 1 and NaN gives 2^63.
Variant::operator uint64_t() const {
	if (type == FLOAT && _data._float >= 9223372036854775808.0 && _data._float < 18446744073709551616.0) {
		return uint64_t(_data._float);
	}
	return uint64_t(operator int64_t());
}

Variant::operator uint32_t() const {
	return uint32_t(uint64_t(operator int64_t()));
}

Variant::operator uint8_t() const {
	if (type == FLOAT) {
		return uint8_t(uint32_t(double_to_int32(_data._float)));
	}
	return uint8_t(uint64_t(operator int64_t()));
}

Variant::operator double() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1.0 : 0.0;
		case INT:
			return double(_data._int);
		case FLOAT:
			return _data._float;
		case STRING:
			return held<String>(*this).to_float();
		default:
			return 0.0;
	}
}

// An INT is rounded once, straight to single precision, not through a double.
Variant::operator float() const {
	if (type == INT) {
		return float(_data._int);
	}
	return float(operator double());
}

// Names, paths and handles.

Variant::operator StringName() const {
	switch (type) {
		case STRING_NAME:
			return held<StringName>(*this);
		case STRING:
			return StringName(held<String>(*this));
		default:
			return StringName();
	}
}

Variant::operator NodePath() const {
	switch (type) {
		case NODE_PATH:
			return held<NodePath>(*this);
		case STRING:
			return NodePath(held<String>(*this));
		default:
			return NodePath();
	}
}

// An object is asked for its RID through its "get_rid" method; a freed object is
// never called, so an object that is not reference-counted is validated first.
Variant::operator ::RID() const {
	if (type == RID) {
		return held<::RID>(*this);
	}
	if (type != OBJECT || _get_obj().obj == nullptr) {
		return ::RID();
	}
	Object *object = _get_obj().id.is_ref_counted() ? _get_obj().obj : get_validated_object();
	if (object == nullptr) {
		return ::RID();
	}
	Callable::CallError error;
	const Variant result = object->callp(StringName("get_rid"), nullptr, 0, error);
	if (error.error == Callable::CallError::CALL_OK && result.type == RID) {
		return held<::RID>(result);
	}
	return ::RID();
}

Variant::operator Callable() const {
	return type == CALLABLE ? held<Callable>(*this) : Callable();
}

Variant::operator Signal() const {
	return type == SIGNAL ? held<Signal>(*this) : Signal();
}

Variant::operator Dictionary() const {
	return type == DICTIONARY ? held<Dictionary>(*this) : Dictionary();
}

// Vectors. Float components go to integers truncated toward zero; integer
// components to floats rounded to the nearest.

Variant::operator Vector2() const {
	switch (type) {
		case VECTOR2:
			return held<Vector2>(*this);
		case VECTOR2I:
			return Vector2(held<Vector2i>(*this));
		case VECTOR3:
			return Vector2(held<Vector3>(*this).x, held<Vector3>(*this).y);
		case VECTOR3I:
			return Vector2(real_t(held<Vector3i>(*this).x), real_t(held<Vector3i>(*this).y));
		case VECTOR4:
			return Vector2(held<Vector4>(*this).x, held<Vector4>(*this).y);
		case VECTOR4I:
			return Vector2(real_t(held<Vector4i>(*this).x), real_t(held<Vector4i>(*this).y));
		default:
			return Vector2();
	}
}

// From the 3- and 4-component integer vectors the components pass through a
// float, so magnitudes above 2^24 come out rounded.
Variant::operator Vector2i() const {
	switch (type) {
		case VECTOR2I:
			return held<Vector2i>(*this);
		case VECTOR2:
		case VECTOR3:
		case VECTOR4:
		case VECTOR3I:
		case VECTOR4I:
			return Vector2i(operator Vector2());
		default:
			return Vector2i();
	}
}

Variant::operator Rect2() const {
	switch (type) {
		case RECT2:
			return held<Rect2>(*this);
		case RECT2I:
			return Rect2(Vector2(held<Rect2i>(*this).position), Vector2(held<Rect2i>(*this).size));
		default:
			return Rect2();
	}
}

Variant::operator Rect2i() const {
	switch (type) {
		case RECT2I:
			return held<Rect2i>(*this);
		case RECT2:
			return Rect2i(Vector2i(held<Rect2>(*this).position), Vector2i(held<Rect2>(*this).size));
		default:
			return Rect2i();
	}
}

Variant::operator Vector3() const {
	switch (type) {
		case VECTOR3:
			return held<Vector3>(*this);
		case VECTOR3I:
			return Vector3(held<Vector3i>(*this));
		case VECTOR2:
			return Vector3(held<Vector2>(*this).x, held<Vector2>(*this).y, 0);
		case VECTOR2I:
			return Vector3(real_t(held<Vector2i>(*this).x), real_t(held<Vector2i>(*this).y), 0);
		case VECTOR4:
			return Vector3(held<Vector4>(*this).x, held<Vector4>(*this).y, held<Vector4>(*this).z);
		case VECTOR4I: {
			const Vector4i &v = held<Vector4i>(*this);
			return Vector3(real_t(v.x), real_t(v.y), real_t(v.z));
		}
		default:
			return Vector3();
	}
}

Variant::operator Vector3i() const {
	switch (type) {
		case VECTOR3I:
			return held<Vector3i>(*this);
		case VECTOR2I:
			return Vector3i(held<Vector2i>(*this).x, held<Vector2i>(*this).y, 0);
		case VECTOR4I:
			return Vector3i(held<Vector4i>(*this).x, held<Vector4i>(*this).y, held<Vector4i>(*this).z);
		case VECTOR2:
		case VECTOR3:
		case VECTOR4:
			return Vector3i(operator Vector3());
		default:
			return Vector3i();
	}
}

Variant::operator Vector4() const {
	switch (type) {
		case VECTOR4:
			return held<Vector4>(*this);
		case VECTOR4I:
			return Vector4(held<Vector4i>(*this));
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I: {
			const Vector3 v = operator Vector3();
			return Vector4(v.x, v.y, v.z, 0);
		}
		default:
			return Vector4();
	}
}

Variant::operator Vector4i() const {
	switch (type) {
		case VECTOR4I:
			return held<Vector4i>(*this);
		case VECTOR4:
			return Vector4i(held<Vector4>(*this));
		case VECTOR2I:
			return Vector4i(held<Vector2i>(*this).x, held<Vector2i>(*this).y, 0, 0);
		case VECTOR3I:
			return Vector4i(held<Vector3i>(*this).x, held<Vector3i>(*this).y, held<Vector3i>(*this).z, 0);
		case VECTOR2:
		case VECTOR3: {
			const Vector3i v(operator Vector3());
			return Vector4i(v.x, v.y, v.z, 0);
		}
		default:
			return Vector4i();
	}
}

Variant::operator Plane() const {
	return type == PLANE ? held<Plane>(*this) : Plane();
}

Variant::operator ::AABB() const {
	return type == AABB ? held<::AABB>(*this) : ::AABB();
}

// Rotations and transforms; every other source gives the identity.

Variant::operator Basis() const {
	switch (type) {
		case BASIS:
			return held<Basis>(*this);
		case TRANSFORM3D:
			return held<Transform3D>(*this).basis;
		case QUATERNION:
			return Basis(held<Quaternion>(*this));
		default:
			return Basis();
	}
}

Variant::operator Quaternion() const {
	switch (type) {
		case QUATERNION:
			return held<Quaternion>(*this);
		case BASIS:
			return held<Basis>(*this).get_quaternion();
		case TRANSFORM3D:
			return held<Transform3D>(*this).basis.get_quaternion();
		default:
			return Quaternion();
	}
}

Variant::operator Transform2D() const {
	switch (type) {
		case TRANSFORM2D:
			return held<Transform2D>(*this);
		case TRANSFORM3D: {
			const Transform3D &t = held<Transform3D>(*this);
			return Transform2D(t.basis.rows[0].x, t.basis.rows[1].x, t.basis.rows[0].y, t.basis.rows[1].y, t.origin.x,
							   t.origin.y);
		}
		default:
			return Transform2D();
	}
}

Variant::operator Transform3D() const {
	switch (type) {
		case TRANSFORM3D:
			return held<Transform3D>(*this);
		case TRANSFORM2D: {
			const Transform2D &t = held<Transform2D>(*this);
			return Transform3D(Basis(t.columns[0].x, t.columns[1].x, 0, t.columns[0].y, t.columns[1].y, 0, 0, 0, 1),
							   Vector3(t.columns[2].x, t.columns[2].y, 0));
		}
		case QUATERNION:
			return Transform3D(Basis(held<Quaternion>(*this)));
		case BASIS:
			return Transform3D(held<Basis>(*this));
		case PROJECTION: {
			const Projection &p = held<Projection>(*this);
			const auto xyz = [](const Vector4 &p_column) { return Vector3(p_column.x, p_column.y, p_column.z); };
			return Transform3D(xyz(p.columns[0]), xyz(p.columns[1]), xyz(p.columns[2]), xyz(p.columns[3]));
		}
		default:
			return Transform3D();
	}
}

Variant::operator Projection() const {
	switch (type) {
		case PROJECTION:
			return held<Projection>(*this);
		case TRANSFORM2D:
		case QUATERNION:
		case BASIS:
		case TRANSFORM3D:
			return Projection(operator Transform3D());
		default:
			return Projection();
	}
}

// Colour. A STRING is an HTML colour code, else a colour name.

// An INT is read as 0xRRGGBBAA from its low 32 bits.
Variant::operator Color() const {
	switch (type) {
		case COLOR:
			return held<Color>(*this);
		case STRING:
			return Color::from_code(held<String>(*this));
		case INT: {
			const uint32_t rgba = uint32_t(operator int32_t());
			const auto channel = [rgba](int p_shift) { return float((rgba >> p_shift) & 0xFF) / 255.0f; };
			return Color(channel(24), channel(16), channel(8), channel(0));
		}
		default:
			return Color();
	}
}

// Conversion tables. Both start from the same rules: a type converts to itself,
// anything converts to NIL, and NIL converts only to OBJECT. Then each target's
// list of accepted sources decides.

namespace variant_conversion_local {

constexpr uint64_t bit(Variant::Type p_type) {
	return uint64_t(1) << p_type;
}

constexpr uint64_t PACKED_TYPES = bit(Variant::PACKED_BYTE_ARRAY) | bit(Variant::PACKED_INT32_ARRAY) |
								  bit(Variant::PACKED_INT64_ARRAY) | bit(Variant::PACKED_FLOAT32_ARRAY) |
								  bit(Variant::PACKED_FLOAT64_ARRAY) | bit(Variant::PACKED_STRING_ARRAY) |
								  bit(Variant::PACKED_VECTOR2_ARRAY) | bit(Variant::PACKED_VECTOR3_ARRAY) |
								  bit(Variant::PACKED_COLOR_ARRAY) | bit(Variant::PACKED_VECTOR4_ARRAY);

// The sources the strict table accepts for each target; the loose table adds
// STRING to the scalars and accepts every type but OBJECT for STRING.
constexpr uint64_t strict_sources(Variant::Type p_to) {
	using V = Variant;
	switch (p_to) {
		case V::BOOL:
			return bit(V::INT) | bit(V::FLOAT);
		case V::INT:
			return bit(V::BOOL) | bit(V::FLOAT);
		case V::FLOAT:
			return bit(V::BOOL) | bit(V::INT);
		case V::STRING:
			return bit(V::NODE_PATH) | bit(V::STRING_NAME);
		case V::VECTOR2:
			return bit(V::VECTOR2I);
		case V::VECTOR2I:
			return bit(V::VECTOR2);
		case V::RECT2:
			return bit(V::RECT2I);
		case V::RECT2I:
			return bit(V::RECT2);
		case V::VECTOR3:
			return bit(V::VECTOR3I);
		case V::VECTOR3I:
			return bit(V::VECTOR3);
		case V::TRANSFORM2D:
			return bit(V::TRANSFORM3D);
		case V::VECTOR4:
			return bit(V::VECTOR4I);
		case V::VECTOR4I:
			return bit(V::VECTOR4);
		case V::QUATERNION:
			return bit(V::BASIS);
		case V::BASIS:
			return bit(V::QUATERNION);
		case V::TRANSFORM3D:
			return bit(V::TRANSFORM2D) | bit(V::QUATERNION) | bit(V::BASIS) | bit(V::PROJECTION);
		case V::PROJECTION:
			return bit(V::TRANSFORM3D);
		case V::COLOR:
			return bit(V::STRING) | bit(V::INT);
		case V::STRING_NAME:
		case V::NODE_PATH:
			return bit(V::STRING);
		case V::RID:
			return bit(V::OBJECT);
		case V::ARRAY:
			return PACKED_TYPES;
		default:
			return is_packed_array_type(p_to) ? bit(V::ARRAY) : 0;
	}
}

constexpr uint64_t loose_sources(Variant::Type p_to) {
	using V = Variant;
	switch (p_to) {
		case V::BOOL:
		case V::INT:
		case V::FLOAT:
			return strict_sources(p_to) | bit(V::STRING);
		case V::STRING:
			return ((uint64_t(1) << V::VARIANT_MAX) - 1) & ~bit(V::OBJECT);
		default:
			return strict_sources(p_to);
	}
}

bool convertible(Variant::Type p_from, Variant::Type p_to, uint64_t (*p_sources)(Variant::Type)) {
	if (p_from == p_to || p_to == Variant::NIL) {
		return true;
	}
	if (p_from == Variant::NIL) {
		return p_to == Variant::OBJECT;
	}
	if (p_from < 0 || p_from >= Variant::VARIANT_MAX || p_to < 0 || p_to >= Variant::VARIANT_MAX) {
		return false;
	}
	return (p_sources(p_to) & bit(p_from)) != 0;
}

} // namespace variant_conversion_local

bool Variant::can_convert(Type p_from, Type p_to) {
	return convertible(p_from, p_to, loose_sources);
}

bool Variant::can_convert_strict(Type p_from, Type p_to) {
	return convertible(p_from, p_to, strict_sources);
}
