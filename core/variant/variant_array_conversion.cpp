// Conversions out of a Variant to Array and the packed arrays. The same type is
// shared; another array type is converted element by element, each element
// first taken as its natural Variant and then through the single-value
// conversion of the target's element type; any other type gives an empty result.

#include "core/variant/variant_array_conversion.h"

#include "core/variant/variant_internal.h"

namespace {

const Variant &natural_value(const Variant &p_element) {
	return p_element;
}

template <typename E>
Variant natural_value(const E &p_element) {
	return Variant(p_element);
}

// Writes converted elements into a target sized once before the loop.
class ArrayWriter {
	Array &target;

public:
	explicit ArrayWriter(Array &p_target) : target(p_target) {}
	void store(int64_t p_index, const Variant &p_value) { target[int(p_index)] = p_value; }
};

template <typename E>
class PackedWriter {
	E *elements;

public:
	explicit PackedWriter(Vector<E> &p_target) : elements(p_target.ptrw()) {}
	void store(int64_t p_index, const Variant &p_value) { elements[p_index] = p_value.operator E(); }
};

template <typename E>
PackedWriter<E> writer_for(Vector<E> &p_target) {
	return PackedWriter<E>(p_target);
}

ArrayWriter writer_for(Array &p_target) {
	return ArrayWriter(p_target);
}

namespace variant_array_conversion_local {
// A new target of the source's length; the source is only read.
template <typename Target, typename Source>
Target convert_elements(const Source &p_source) {
	Target target;
	const int64_t size = p_source.size();
	if (size == 0 || target.resize(size) != OK) {
		return Target();
	}
	auto writer = writer_for(target);
	for (int64_t i = 0; i < size; i++) {
		writer.store(i, natural_value(p_source[i]));
	}
	return target;
}
} // namespace variant_array_conversion_local

} // namespace

template <typename T>
T convert_from_array_like(const Variant &p_variant) {
	const Variant::Type type = p_variant.get_type();
	if (type == Variant::ARRAY) {
		return variant_array_conversion_local::convert_elements<T>(VariantInternal::get<Array>(p_variant));
	}
	if (is_packed_array_type(type)) {
		return visit_packed(type, [&]<typename E>() {
			return variant_array_conversion_local::convert_elements<T>(VariantInternal::get_packed<E>(p_variant));
		});
	}
	return T();
}

template Array convert_from_array_like<Array>(const Variant &);
template PackedByteArray convert_from_array_like<PackedByteArray>(const Variant &);
template PackedInt32Array convert_from_array_like<PackedInt32Array>(const Variant &);
template PackedInt64Array convert_from_array_like<PackedInt64Array>(const Variant &);
template PackedFloat32Array convert_from_array_like<PackedFloat32Array>(const Variant &);
template PackedFloat64Array convert_from_array_like<PackedFloat64Array>(const Variant &);
template PackedStringArray convert_from_array_like<PackedStringArray>(const Variant &);
template PackedVector2Array convert_from_array_like<PackedVector2Array>(const Variant &);
template PackedVector3Array convert_from_array_like<PackedVector3Array>(const Variant &);
template PackedColorArray convert_from_array_like<PackedColorArray>(const Variant &);
template PackedVector4Array convert_from_array_like<PackedVector4Array>(const Variant &);

Variant::operator Array() const {
	return type == ARRAY ? VariantInternal::get<Array>(*this) : convert_from_array_like<Array>(*this);
}

Variant::operator PackedByteArray() const {
	return type == PACKED_BYTE_ARRAY ? _packed<uint8_t>() : convert_from_array_like<PackedByteArray>(*this);
}

Variant::operator PackedInt32Array() const {
	return type == PACKED_INT32_ARRAY ? _packed<int32_t>() : convert_from_array_like<PackedInt32Array>(*this);
}

Variant::operator PackedInt64Array() const {
	return type == PACKED_INT64_ARRAY ? _packed<int64_t>() : convert_from_array_like<PackedInt64Array>(*this);
}

Variant::operator PackedFloat32Array() const {
	return type == PACKED_FLOAT32_ARRAY ? _packed<float>() : convert_from_array_like<PackedFloat32Array>(*this);
}

Variant::operator PackedFloat64Array() const {
	return type == PACKED_FLOAT64_ARRAY ? _packed<double>() : convert_from_array_like<PackedFloat64Array>(*this);
}

Variant::operator PackedStringArray() const {
	return type == PACKED_STRING_ARRAY ? _packed<String>() : convert_from_array_like<PackedStringArray>(*this);
}

Variant::operator PackedVector2Array() const {
	return type == PACKED_VECTOR2_ARRAY ? _packed<Vector2>() : convert_from_array_like<PackedVector2Array>(*this);
}

Variant::operator PackedVector3Array() const {
	return type == PACKED_VECTOR3_ARRAY ? _packed<Vector3>() : convert_from_array_like<PackedVector3Array>(*this);
}

Variant::operator PackedColorArray() const {
	return type == PACKED_COLOR_ARRAY ? _packed<Color>() : convert_from_array_like<PackedColorArray>(*this);
}

Variant::operator PackedVector4Array() const {
	return type == PACKED_VECTOR4_ARRAY ? _packed<Vector4>() : convert_from_array_like<PackedVector4Array>(*this);
}

// Plain vectors, built from the value taken as an Array.

Variant::operator Vector<::RID>() const {
	const Array array = operator Array();
	Vector<::RID> result;
	if (result.resize(array.size()) != OK) {
		return Vector<::RID>();
	}
	for (int i = 0; i < array.size(); i++) {
		result.ptrw()[i] = array[i].operator ::RID();
	}
	return result;
}

Variant::operator Vector<Plane>() const {
	const Array array = operator Array();
	Vector<Plane> result;
	if (result.resize(array.size()) != OK) {
		return Vector<Plane>();
	}
	for (int i = 0; i < array.size(); i++) {
		result.ptrw()[i] = array[i].operator Plane();
	}
	return result;
}

Variant::operator Vector<Variant>() const {
	const Array array = operator Array();
	Vector<Variant> result;
	if (result.resize(array.size()) != OK) {
		return Vector<Variant>();
	}
	for (int i = 0; i < array.size(); i++) {
		result.ptrw()[i] = array[i];
	}
	return result;
}
