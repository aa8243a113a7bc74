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

// Text, names, paths and containers are zero when empty; handles, callables and
// signals when null; every other value when it equals its type's default.
bool Variant::is_zero() const {
	return VariantStorage::visit(type, [&]<typename T>() {
		if constexpr (std::is_same_v<T, VariantStorage::NilTag>) {
			return true;
		} else if constexpr (std::is_same_v<T, VariantStorage::ObjectTag>) {
			return get_validated_object() == nullptr;
		} else if constexpr (VariantStorage::IsVector<T>::value) {
			return _packed<VariantStorage::ElementOf<T>>().is_empty();
		} else if constexpr (requires(const T &p_value) { p_value.is_empty(); }) {
			return VariantInternal::get<T>(*this).is_empty();
		} else if constexpr (requires(const T &p_value) { p_value.is_null(); }) {
			return VariantInternal::get<T>(*this).is_null();
		} else {
			return is_default<T>(*this);
		}
	});
}

// A value in the payload is overwritten in place; any other is replaced by a new
// default, so copies that share its holder or container keep their contents.
void Variant::reset_to_zero() {
	VariantStorage::visit(type, [&]<typename T>() {
		if constexpr (VariantStorage::kind_of<T>() == VariantStorage::PLAIN) {
			_data = {};
			*_payload<T>() = T();
		} else if constexpr (VariantStorage::kind_of<T>() != VariantStorage::NONE) {
			const Type previous = type;
			clear();
			*this = variant_default_of(previous);
		}
	});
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
