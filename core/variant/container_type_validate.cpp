#include "core/variant/container_type_validate.h"

#include "core/object/class_db.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"

namespace {

#define CONVERT_TO(m_type_enum, m_type)                                                                                \
	case Variant::m_type_enum:                                                                                         \
		return Variant(p_value.operator m_type());

} // namespace

Variant ContainerTypeValidate::convert_strict(const Variant &p_value, Variant::Type p_type) {
	switch (p_type) {
		CONVERT_TO(BOOL, bool)
		CONVERT_TO(INT, int64_t)
		CONVERT_TO(FLOAT, double)
		CONVERT_TO(STRING, String)
		CONVERT_TO(STRING_NAME, StringName)
		CONVERT_TO(NODE_PATH, NodePath)
		CONVERT_TO(VECTOR2, Vector2)
		CONVERT_TO(VECTOR2I, Vector2i)
		CONVERT_TO(RECT2, Rect2)
		CONVERT_TO(RECT2I, Rect2i)
		CONVERT_TO(VECTOR3, Vector3)
		CONVERT_TO(VECTOR3I, Vector3i)
		CONVERT_TO(VECTOR4, Vector4)
		CONVERT_TO(VECTOR4I, Vector4i)
		CONVERT_TO(TRANSFORM2D, Transform2D)
		CONVERT_TO(QUATERNION, Quaternion)
		CONVERT_TO(BASIS, Basis)
		CONVERT_TO(TRANSFORM3D, Transform3D)
		CONVERT_TO(PROJECTION, Projection)
		CONVERT_TO(COLOR, Color)
		CONVERT_TO(RID, ::RID)
		CONVERT_TO(ARRAY, Array)
		CONVERT_TO(PACKED_BYTE_ARRAY, PackedByteArray)
		CONVERT_TO(PACKED_INT32_ARRAY, PackedInt32Array)
		CONVERT_TO(PACKED_INT64_ARRAY, PackedInt64Array)
		CONVERT_TO(PACKED_FLOAT32_ARRAY, PackedFloat32Array)
		CONVERT_TO(PACKED_FLOAT64_ARRAY, PackedFloat64Array)
		CONVERT_TO(PACKED_STRING_ARRAY, PackedStringArray)
		CONVERT_TO(PACKED_VECTOR2_ARRAY, PackedVector2Array)
		CONVERT_TO(PACKED_VECTOR3_ARRAY, PackedVector3Array)
		CONVERT_TO(PACKED_COLOR_ARRAY, PackedColorArray)
		CONVERT_TO(PACKED_VECTOR4_ARRAY, PackedVector4Array)
		default:
			return p_value;
	}
}

#undef CONVERT_TO

bool ContainerTypeValidate::validate(Variant &p_variant, const char *p_operation) const {
	if (type == Variant::NIL) {
		return true;
	}
	const Variant::Type value_type = p_variant.get_type();
	if (value_type != type) {
		if (value_type == Variant::NIL && type == Variant::OBJECT) {
			return true;
		}
		if (Variant::can_convert_strict(value_type, type)) {
			p_variant = convert_strict(p_variant, type);
			return true;
		}
		ERR_FAIL_V_MSG(false, vformat("Attempted to %s a variable of type '%s' into a %s of type '%s'.",
									  String(p_operation), Variant::get_type_name(value_type), String(container_name),
									  Variant::get_type_name(type)));
	}
	if (type != Variant::OBJECT) {
		return true;
	}
	return _internal_validate_object(p_variant, p_operation);
}

// A freed object is judged as a null one: nothing of it is inspected.
bool ContainerTypeValidate::_internal_validate_object(const Variant &p_variant, const char *p_operation) const {
	const Object *object = p_variant.get_validated_object();
	if (object == nullptr || class_name.is_empty()) {
		return true;
	}
	const String object_class = object->get_class();
	if (class_name == object_class || ClassDB::is_parent_class(object_class, class_name)) {
		return true;
	}
	ERR_FAIL_V_MSG(false, vformat("Attempted to %s an object of type '%s' into a %s, which does not inherit from '%s'.",
								  String(p_operation), object_class, String(container_name), String(class_name)));
}

bool ContainerTypeValidate::includes_type(const ContainerTypeValidate &p_other) const {
	if (type != p_other.type) {
		return false;
	}
	if (type != Variant::OBJECT || class_name.is_empty()) {
		return true;
	}
	if (p_other.class_name.is_empty()) {
		return false;
	}
	return class_name == p_other.class_name || ClassDB::is_parent_class(p_other.class_name, class_name);
}
