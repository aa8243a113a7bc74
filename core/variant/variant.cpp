// Type names, zero values and object references of Variants.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

String Variant::get_type_name(Type p_type) {
	static const char *const names[VARIANT_MAX] = {"Nil",
												   "bool",
												   "int",
												   "float",
												   "String",
												   "Vector2",
												   "Vector2i",
												   "Rect2",
												   "Rect2i",
												   "Vector3",
												   "Vector3i",
												   "Transform2D",
												   "Vector4",
												   "Vector4i",
												   "Plane",
												   "Quaternion",
												   "AABB",
												   "Basis",
												   "Transform3D",
												   "Projection",
												   "Color",
												   "StringName",
												   "NodePath",
												   "RID",
												   "Object",
												   "Callable",
												   "Signal",
												   "Dictionary",
												   "Array",
												   "PackedByteArray",
												   "PackedInt32Array",
												   "PackedInt64Array",
												   "PackedFloat32Array",
												   "PackedFloat64Array",
												   "PackedStringArray",
												   "PackedVector2Array",
												   "PackedVector3Array",
												   "PackedColorArray",
												   "PackedVector4Array"};
	if (p_type < 0 || p_type >= VARIANT_MAX) {
		return String();
	}
	return String(names[p_type]);
}

// The table is built once, on first use, and released at exit.
Variant::Type Variant::get_type_by_name(const String &p_name) {
	static const HashMap<String, Type> types = [] {
		HashMap<String, Type> table;
		for (int type = 0; type < VARIANT_MAX; type++) {
			table.insert(get_type_name(Type(type)), Type(type));
		}
		return table;
	}();
	const Type *type = types.getptr(p_name);
	return type ? *type : VARIANT_MAX;
}

bool Variant::type_shares_payload(Type p_type) {
	return p_type == OBJECT || p_type == DICTIONARY || p_type == ARRAY || is_packed_array_type(p_type);
}

// Zero values.

namespace {

template <typename T>
bool is_default(const Variant &p_variant) {
	return VariantInternal::get<T>(p_variant) == T();
}

} // namespace

#define DEFAULT_OF(m_type_enum, m_type)                                                                                \
	case Variant::m_type_enum:                                                                                         \
		return Variant(m_type());

Variant variant_default_of(Variant::Type p_type) {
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
		case Variant::OBJECT:
			return Variant(static_cast<const Object *>(nullptr));
		default:
			return Variant();
	}
}

#undef DEFAULT_OF

bool Variant::is_zero() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0.0;
		case STRING:
			return _payload<String>()->is_empty();
		case VECTOR2:
			return is_default<Vector2>(*this);
		case VECTOR2I:
			return is_default<Vector2i>(*this);
		case RECT2:
			return is_default<Rect2>(*this);
		case RECT2I:
			return is_default<Rect2i>(*this);
		case VECTOR3:
			return is_default<Vector3>(*this);
		case VECTOR3I:
			return is_default<Vector3i>(*this);
		case TRANSFORM2D:
			return is_default<Transform2D>(*this);
		case VECTOR4:
			return is_default<Vector4>(*this);
		case VECTOR4I:
			return is_default<Vector4i>(*this);
		case PLANE:
			return is_default<Plane>(*this);
		case QUATERNION:
			return is_default<Quaternion>(*this);
		case AABB:
			return is_default<::AABB>(*this);
		case BASIS:
			return is_default<Basis>(*this);
		case TRANSFORM3D:
			return is_default<Transform3D>(*this);
		case PROJECTION:
			return is_default<Projection>(*this);
		case COLOR:
			return is_default<Color>(*this);
		case STRING_NAME:
			return _payload<StringName>()->is_empty();
		case NODE_PATH:
			return _payload<NodePath>()->is_empty();
		case RID:
			return _payload<::RID>()->is_null();
		case OBJECT:
			return get_validated_object() == nullptr;
		case CALLABLE:
			return _payload<Callable>()->is_null();
		case SIGNAL:
			return _payload<Signal>()->is_null();
		case DICTIONARY:
			return _payload<Dictionary>()->is_empty();
		case ARRAY:
			return _payload<Array>()->is_empty();
		default:
			return visit_packed(type, [&]<typename T>() { return _packed<T>().is_empty(); });
	}
}

void Variant::reset_to_zero() {
	switch (type) {
		case NIL:
			break;
		case BOOL:
			_data._bool = false;
			break;
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case RECT2:
		case RECT2I:
		case VECTOR3:
		case VECTOR3I:
		case VECTOR4:
		case VECTOR4I:
		case PLANE:
			_data = {};
			break;
		case QUATERNION:
			*_payload<Quaternion>() = Quaternion();
			break;
		case COLOR:
			*_payload<Color>() = Color();
			break;
		default: {
			const Type previous = type;
			clear();
			*this = variant_default_of(previous);
		} break;
	}
}

// Object references.

Variant::operator Object *() const {
	return type == OBJECT ? _get_obj().obj : nullptr;
}

Object *Variant::get_validated_object() const {
	if (type != OBJECT || _get_obj().id.is_null()) {
		return nullptr;
	}
	return ObjectDB::get_instance(_get_obj().id);
}

Object *Variant::get_validated_object_with_freed_flag(bool &r_previously_freed) const {
	if (type != OBJECT) {
		r_previously_freed = false;
		return nullptr;
	}
	Object *object = get_validated_object();
	r_previously_freed = object == nullptr && !_get_obj().id.is_null();
	return object;
}

void Variant::ObjData::ref(const ObjData &p_from) {
	if (p_from.id == id) {
		return;
	}
	const ObjData previous = *this;
	*this = p_from;
	// A reference-counted object that is already dying leaves this reference empty.
	if (id.is_ref_counted() && !static_cast<RefCounted *>(obj)->reference()) {
		*this = ObjData();
	}
	ObjData(previous).unref();
}

void Variant::ObjData::ref_pointer(Object *p_object) {
	if (p_object == obj) {
		return;
	}
	const ObjData previous = *this;
	*this = ObjData();
	if (p_object) {
		id = p_object->get_instance_id();
		obj = p_object;
		if (p_object->is_ref_counted() && !static_cast<RefCounted *>(p_object)->init_ref()) {
			*this = ObjData();
		}
	}
	ObjData(previous).unref();
}

void Variant::ObjData::unref() {
	if (id.is_ref_counted()) {
		RefCounted *counted = static_cast<RefCounted *>(obj);
		if (counted->unreference()) {
			memdelete(counted);
		}
	}
	*this = ObjData();
}
