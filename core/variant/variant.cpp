// Type names, zero values and object references of Variants.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_storage.h"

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

Variant variant_default_of(Variant::Type p_type) {
	return VariantStorage::visit(p_type, []<typename T>() {
		if constexpr (std::is_same_v<T, VariantStorage::NilTag>) {
			return Variant();
		} else if constexpr (std::is_same_v<T, VariantStorage::ObjectTag>) {
			return Variant(static_cast<const Object *>(nullptr));
		} else {
			return Variant(T());
		}
	});
}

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
