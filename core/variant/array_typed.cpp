// Array element type: setting it once and the defaults of typed growth.

#include "core/variant/array.h"

#include "core/variant/array_shared.h"
#include "core/string/node_path.h"
#include "core/variant/dictionary.h"

void Array::set_typed(Variant::Type p_type, const StringName &p_class_name) {
	ERR_FAIL_COND_MSG(_p->read_only, "Array is in read-only state.");
	ERR_FAIL_COND_MSG(_p->array.size() > 0, "Type can only be set when array is empty.");
	ERR_FAIL_COND_MSG(_p->refcount.get() > 1, "Type can only be set when array has no more than one user.");
	ERR_FAIL_COND_MSG(_p->typed.type != Variant::NIL, "Type can only be set once.");
	ERR_FAIL_COND_MSG(p_class_name != StringName() && p_type != Variant::OBJECT,
					  "Class names can only be set for type OBJECT");
	_p->typed.type = p_type;
	_p->typed.class_name = p_class_name;
	_p->typed.container_name = "TypedArray";
}

bool Array::is_typed() const {
	return _p->typed.is_typed();
}

bool Array::is_same_typed(const Array &p_other) const {
	return _p->typed == p_other._p->typed;
}

Variant::Type Array::get_typed_builtin() const {
	return _p->typed.type;
}

StringName Array::get_typed_class_name() const {
	return _p->typed.class_name;
}

const ContainerTypeValidate &Array::get_typed() const {
	return _p->typed;
}

#define DEFAULT_OF(m_type_enum, m_type)                                                                                \
	case Variant::m_type_enum:                                                                                         \
		return Variant(m_type());

namespace {

// A new default value of p_type; containers get a new record on each call.
Variant default_value(Variant::Type p_type) {
	switch (p_type) {
		DEFAULT_OF(BOOL, bool)
		DEFAULT_OF(INT, int64_t)
		DEFAULT_OF(FLOAT, double)
		DEFAULT_OF(STRING, String)
		DEFAULT_OF(VECTOR2, Vector2)
		DEFAULT_OF(VECTOR2I, Vector2i)
		DEFAULT_OF(RECT2, Rect2)
		DEFAULT_OF(RECT2I, Rect2i)
		DEFAULT_OF(VECTOR3, Vector3)
		DEFAULT_OF(VECTOR3I, Vector3i)
		DEFAULT_OF(TRANSFORM2D, Transform2D)
		DEFAULT_OF(VECTOR4, Vector4)
		DEFAULT_OF(VECTOR4I, Vector4i)
		DEFAULT_OF(PLANE, Plane)
		DEFAULT_OF(QUATERNION, Quaternion)
		DEFAULT_OF(AABB, ::AABB)
		DEFAULT_OF(BASIS, Basis)
		DEFAULT_OF(TRANSFORM3D, Transform3D)
		DEFAULT_OF(PROJECTION, Projection)
		DEFAULT_OF(COLOR, Color)
		DEFAULT_OF(STRING_NAME, StringName)
		DEFAULT_OF(NODE_PATH, NodePath)
		DEFAULT_OF(RID, ::RID)
		DEFAULT_OF(CALLABLE, Callable)
		DEFAULT_OF(SIGNAL, Signal)
		DEFAULT_OF(DICTIONARY, Dictionary)
		DEFAULT_OF(ARRAY, Array)
		DEFAULT_OF(PACKED_BYTE_ARRAY, PackedByteArray)
		DEFAULT_OF(PACKED_INT32_ARRAY, PackedInt32Array)
		DEFAULT_OF(PACKED_INT64_ARRAY, PackedInt64Array)
		DEFAULT_OF(PACKED_FLOAT32_ARRAY, PackedFloat32Array)
		DEFAULT_OF(PACKED_FLOAT64_ARRAY, PackedFloat64Array)
		DEFAULT_OF(PACKED_STRING_ARRAY, PackedStringArray)
		DEFAULT_OF(PACKED_VECTOR2_ARRAY, PackedVector2Array)
		DEFAULT_OF(PACKED_VECTOR3_ARRAY, PackedVector3Array)
		DEFAULT_OF(PACKED_COLOR_ARRAY, PackedColorArray)
		DEFAULT_OF(PACKED_VECTOR4_ARRAY, PackedVector4Array)
		default:
			return Variant();
	}
}

} // namespace

#undef DEFAULT_OF

void Array::_fill_defaults(int p_from) {
	const Variant::Type type = _p->typed.type;
	if (type == Variant::NIL || type == Variant::OBJECT) {
		return;
	}
	Variant *write = _p->array.ptrw();
	for (int i = p_from; i < size(); i++) {
		write[i] = default_value(type);
	}
}
