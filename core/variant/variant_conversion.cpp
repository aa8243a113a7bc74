// Conversions out of a Variant. They never fail and report nothing of their own:
// each target accepts a fixed set of source types, every other source gives the
// target's default value.

#include "core/variant/variant.h"

#include "core/typedefs.h"

namespace {

template <typename To, typename From>
Vector<To> convert_elements(const Vector<From> &p_from) {
	Vector<To> result;
	if (result.resize(p_from.size()) != OK) {
		return Vector<To>();
	}
	To *w = result.ptrw();
	for (int64_t i = 0; i < p_from.size(); i++) {
		w[i] = Variant(p_from[i]).operator To();
	}
	return result;
}

} // namespace

Variant::operator int64_t() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT:
			return double_to_int64(_data._float);
		case STRING:
			return _payload<String>()->to_int();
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
			return _payload<String>()->to_float();
		default:
			return 0.0;
	}
}

Variant::operator float() const {
	return float(operator double());
}

Variant::operator StringName() const {
	switch (type) {
		case STRING_NAME:
			return *_payload<StringName>();
		case STRING:
			return StringName(*_payload<String>());
		default:
			return StringName();
	}
}

Variant::operator NodePath() const {
	switch (type) {
		case NODE_PATH:
			return *_payload<NodePath>();
		case STRING:
			return NodePath(*_payload<String>());
		default:
			return NodePath();
	}
}

// Packed arrays: shared when the value already has the type, converted element by
// element from another packed array, otherwise empty.
template <typename T>
Vector<T> Variant::_to_packed(Type p_type) const {
	if (type == p_type) {
		return _packed<T>();
	}
	switch (type) {
		case PACKED_BYTE_ARRAY:
			return convert_elements<T>(_packed<uint8_t>());
		case PACKED_INT32_ARRAY:
			return convert_elements<T>(_packed<int32_t>());
		case PACKED_INT64_ARRAY:
			return convert_elements<T>(_packed<int64_t>());
		case PACKED_FLOAT32_ARRAY:
			return convert_elements<T>(_packed<float>());
		case PACKED_FLOAT64_ARRAY:
			return convert_elements<T>(_packed<double>());
		case PACKED_STRING_ARRAY:
			return convert_elements<T>(_packed<String>());
		default:
			return Vector<T>();
	}
}

Variant::operator PackedByteArray() const {
	return _to_packed<uint8_t>(PACKED_BYTE_ARRAY);
}

Variant::operator PackedInt32Array() const {
	return _to_packed<int32_t>(PACKED_INT32_ARRAY);
}

Variant::operator PackedInt64Array() const {
	return _to_packed<int64_t>(PACKED_INT64_ARRAY);
}

Variant::operator PackedFloat32Array() const {
	return _to_packed<float>(PACKED_FLOAT32_ARRAY);
}

Variant::operator PackedFloat64Array() const {
	return _to_packed<double>(PACKED_FLOAT64_ARRAY);
}

Variant::operator PackedStringArray() const {
	return _to_packed<String>(PACKED_STRING_ARRAY);
}
