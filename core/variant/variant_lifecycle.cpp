// Construction, copying, assignment and release of Variants.

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_storage.h"

static_assert(sizeof(Callable) <= 16 && sizeof(Signal) <= 16 && sizeof(Variant::ObjData) <= 16);
static_assert(sizeof(Array) <= 16 && sizeof(Dictionary) <= 16 && sizeof(Color) <= 16 && sizeof(Plane) <= 16);

namespace variant_lifecycle_local {

// The address of the block pointer a boxed Variant keeps in its payload.
template <typename T>
T *&boxed_slot(uint8_t *p_payload) {
	return *reinterpret_cast<T **>(p_payload);
}

} // namespace variant_lifecycle_local

using namespace variant_lifecycle_local;

// Construction. A boxed value whose block cannot be had leaves the Variant NIL;
// the allocator has reported the failure.

template <typename T>
void Variant::_init_inline(Type p_type, const T &p_value) {
	type = p_type;
	memnew_placement(_data._mem, T(p_value));
}

void Variant::_init_int(int64_t p_int) {
	type = INT;
	_data._int = p_int;
}

void Variant::_init_float(double p_float) {
	type = FLOAT;
	_data._float = p_float;
}

template <typename T>
void Variant::_init_boxed(Type p_type, const T &p_value) {
	using Pool = VariantStorage::BoxedPool<T>;
	typename Pool::Bucket *bucket = Pool::pool().alloc();
	if (bucket == nullptr) {
		type = NIL;
		return;
	}
	boxed_slot<T>(_data._mem) = memnew_placement(bucket->bytes, T(p_value));
	type = p_type;
}

template <typename T>
void Variant::_init_packed(Type p_type, const Vector<T> &p_array) {
	PackedArrayRef<T> *holder = memnew(PackedArrayRef<T>);
	ERR_FAIL_NULL(holder);
	holder->refcount.set(1);
	holder->array = p_array;
	type = p_type;
	_data.packed_array = holder;
}

void Variant::_init_object(Object *p_object) {
	type = OBJECT;
	memnew_placement(_data._mem, ObjData);
	_get_obj().ref_pointer(p_object);
}

Variant::Variant(bool p_bool) {
	type = BOOL;
	_data._bool = p_bool;
}

Variant::Variant(const String &p_string) {
	_init_inline(STRING, p_string);
}

Variant::Variant(const char *p_string) : Variant(String(p_string)) {}

Variant::Variant(const char32_t *p_string) : Variant(String(p_string)) {}

Variant::Variant(const StringName &p_name) {
	_init_inline(STRING_NAME, p_name);
}

Variant::Variant(const NodePath &p_path) {
	_init_inline(NODE_PATH, p_path);
}

Variant::Variant(const Vector2 &p_vector) {
	_init_inline(VECTOR2, p_vector);
}

Variant::Variant(const Vector2i &p_vector) {
	_init_inline(VECTOR2I, p_vector);
}

Variant::Variant(const Rect2 &p_rect) {
	_init_inline(RECT2, p_rect);
}

Variant::Variant(const Rect2i &p_rect) {
	_init_inline(RECT2I, p_rect);
}

Variant::Variant(const Vector3 &p_vector) {
	_init_inline(VECTOR3, p_vector);
}

Variant::Variant(const Vector3i &p_vector) {
	_init_inline(VECTOR3I, p_vector);
}

Variant::Variant(const Vector4 &p_vector) {
	_init_inline(VECTOR4, p_vector);
}

Variant::Variant(const Vector4i &p_vector) {
	_init_inline(VECTOR4I, p_vector);
}

Variant::Variant(const Plane &p_plane) {
	_init_inline(PLANE, p_plane);
}

Variant::Variant(const Quaternion &p_quaternion) {
	_init_inline(QUATERNION, p_quaternion);
}

Variant::Variant(const Color &p_color) {
	_init_inline(COLOR, p_color);
}

Variant::Variant(const ::RID &p_rid) {
	_init_inline(RID, p_rid);
}

Variant::Variant(const Transform2D &p_transform) {
	_init_boxed(TRANSFORM2D, p_transform);
}

Variant::Variant(const ::AABB &p_aabb) {
	_init_boxed(AABB, p_aabb);
}

Variant::Variant(const Basis &p_basis) {
	_init_boxed(BASIS, p_basis);
}

Variant::Variant(const Transform3D &p_transform) {
	_init_boxed(TRANSFORM3D, p_transform);
}

Variant::Variant(const Projection &p_projection) {
	_init_boxed(PROJECTION, p_projection);
}

Variant::Variant(const Object *p_object) {
	_init_object(const_cast<Object *>(p_object));
}

Variant::Variant(const Callable &p_callable) {
	_init_inline(CALLABLE, p_callable);
}

Variant::Variant(const Signal &p_signal) {
	_init_inline(SIGNAL, p_signal);
}

Variant::Variant(const Dictionary &p_dictionary) {
	_init_inline(DICTIONARY, p_dictionary);
}

Variant::Variant(const Array &p_array) {
	_init_inline(ARRAY, p_array);
}

Variant::Variant(const PackedByteArray &p_array) {
	_init_packed(PACKED_BYTE_ARRAY, p_array);
}

Variant::Variant(const PackedInt32Array &p_array) {
	_init_packed(PACKED_INT32_ARRAY, p_array);
}

Variant::Variant(const PackedInt64Array &p_array) {
	_init_packed(PACKED_INT64_ARRAY, p_array);
}

Variant::Variant(const PackedFloat32Array &p_array) {
	_init_packed(PACKED_FLOAT32_ARRAY, p_array);
}

Variant::Variant(const PackedFloat64Array &p_array) {
	_init_packed(PACKED_FLOAT64_ARRAY, p_array);
}

Variant::Variant(const PackedStringArray &p_array) {
	_init_packed(PACKED_STRING_ARRAY, p_array);
}

Variant::Variant(const PackedVector2Array &p_array) {
	_init_packed(PACKED_VECTOR2_ARRAY, p_array);
}

Variant::Variant(const PackedVector3Array &p_array) {
	_init_packed(PACKED_VECTOR3_ARRAY, p_array);
}

Variant::Variant(const PackedColorArray &p_array) {
	_init_packed(PACKED_COLOR_ARRAY, p_array);
}

Variant::Variant(const PackedVector4Array &p_array) {
	_init_packed(PACKED_VECTOR4_ARRAY, p_array);
}

Variant::Variant(const Vector<Plane> &p_planes) {
	Array array;
	array.resize(int(p_planes.size()));
	for (int i = 0; i < array.size(); i++) {
		array[i] = Variant(p_planes[i]);
	}
	_init_inline(ARRAY, array);
}

Variant::Variant(const Vector<Variant> &p_values) {
	Array array;
	array.resize(int(p_values.size()));
	for (int i = 0; i < array.size(); i++) {
		array[i] = p_values[i];
	}
	_init_inline(ARRAY, array);
}

// Copying.

// Shares p_variant's holder; a holder already being destroyed cannot be shared and
// a fresh empty one of the same element type takes its place.
void Variant::_reference_packed(const Variant &p_variant) {
	if (p_variant._data.packed_array->refcount.conditional_increment() != 0) {
		type = p_variant.type;
		_data.packed_array = p_variant._data.packed_array;
		return;
	}
	visit_packed(p_variant.type, [&]<typename T>() { _init_packed(p_variant.type, Vector<T>()); });
}

void Variant::_copy_from(const Variant &p_variant) {
	VariantStorage::visit(p_variant.type, [&]<typename T>() {
		constexpr VariantStorage::Kind KIND = VariantStorage::kind_of<T>();
		if constexpr (KIND == VariantStorage::PLAIN) {
			type = p_variant.type;
			_data = p_variant._data;
		} else if constexpr (KIND == VariantStorage::INLINE) {
			_init_inline(p_variant.type, *p_variant._payload<T>());
		} else if constexpr (KIND == VariantStorage::BOXED) {
			_init_boxed(p_variant.type, VariantInternal::get<T>(p_variant));
		} else if constexpr (KIND == VariantStorage::PACKED) {
			_reference_packed(p_variant);
		} else if constexpr (KIND == VariantStorage::OBJECT) {
			type = OBJECT;
			memnew_placement(_data._mem, ObjData);
			_get_obj().ref(p_variant._get_obj());
		}
	});
}

// The copy is built before this value is released: p_variant may live inside a
// container that only this Variant keeps alive.
void Variant::reference(const Variant &p_variant) {
	if (this == &p_variant) {
		return;
	}
	if (type == OBJECT && p_variant.type == OBJECT) {
		_get_obj().ref(p_variant._get_obj());
		return;
	}
	Variant copy;
	copy._copy_from(p_variant);
	move_assign(copy);
}

// The moved value is taken before this one is released, for the same reason.
void Variant::move_assign(Variant &p_variant) {
	if (this == &p_variant) {
		return;
	}
	const Type moved_type = p_variant.type;
	const decltype(_data) moved_data = p_variant._data;
	p_variant.type = NIL;
	clear();
	type = moved_type;
	_data = moved_data;
}

Variant &Variant::operator=(const Variant &p_variant) {
	if (this == &p_variant) {
		return *this;
	}
	if (type != p_variant.type) {
		reference(p_variant);
	} else {
		_assign_same_type(p_variant);
	}
	return *this;
}

// Keeps this Variant's storage: boxed values overwrite their block, shared
// values take a reference on the other's data before releasing their own.
void Variant::_assign_same_type(const Variant &p_variant) {
	VariantStorage::visit(type, [&]<typename T>() {
		constexpr VariantStorage::Kind KIND = VariantStorage::kind_of<T>();
		if constexpr (KIND == VariantStorage::PLAIN) {
			_data = p_variant._data;
		} else if constexpr (KIND == VariantStorage::INLINE) {
			*_payload<T>() = *p_variant._payload<T>();
		} else if constexpr (KIND == VariantStorage::BOXED) {
			*boxed_slot<T>(_data._mem) = VariantInternal::get<T>(p_variant);
		} else if constexpr (KIND == VariantStorage::PACKED) {
			_assign_packed(p_variant);
		} else if constexpr (KIND == VariantStorage::OBJECT) {
			_get_obj().ref(p_variant._get_obj());
		}
	});
}

// When the other's holder is being destroyed, this Variant keeps its own array.
void Variant::_assign_packed(const Variant &p_variant) {
	PackedArrayRefBase *other = p_variant._data.packed_array;
	if (other == _data.packed_array || other->refcount.conditional_increment() == 0) {
		return;
	}
	if (_data.packed_array->refcount.decrement() == 0) {
		memdelete(_data.packed_array);
	}
	_data.packed_array = other;
}

// Release.

void Variant::_clear_internal() {
	// clear() comes here only for the types NEEDS_DEINIT marks: they must be
	// exactly the ones whose storage owns something.
#define ZV_VARIANT_CHECK_DEINIT(m_type, m_cpp)                                                                         \
	static_assert(NEEDS_DEINIT[m_type] == VariantStorage::owns_payload<m_cpp>(), #m_type);
	ZV_VALUE_TYPES(ZV_VARIANT_CHECK_DEINIT)
#undef ZV_VARIANT_CHECK_DEINIT
	static_assert(!NEEDS_DEINIT[NIL] && NEEDS_DEINIT[OBJECT]);

	VariantStorage::visit(type, [&]<typename T>() {
		constexpr VariantStorage::Kind KIND = VariantStorage::kind_of<T>();
		if constexpr (KIND == VariantStorage::INLINE) {
			_payload<T>()->~T();
		} else if constexpr (KIND == VariantStorage::BOXED) {
			T *&block = boxed_slot<T>(_data._mem);
			if (block) {
				VariantStorage::BoxedPool<T>::pool().free(
						reinterpret_cast<typename VariantStorage::BoxedPool<T>::Bucket *>(block));
				block = nullptr;
			}
		} else if constexpr (KIND == VariantStorage::PACKED) {
			if (_data.packed_array->refcount.decrement() == 0) {
				memdelete(_data.packed_array);
			}
		} else if constexpr (KIND == VariantStorage::OBJECT) {
			_get_obj().unref();
		}
	});
}
