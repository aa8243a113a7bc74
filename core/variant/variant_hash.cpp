// Hashing of values: MurmurHash3 steps from the seed, with floats normalised so
// that -0.0 hashes as +0.0 and every NaN as one quiet NaN. Equal keys under
// Variant::hash_compare hash alike.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

namespace {

uint32_t hash_floats(const real_t *p_components, int p_count) {
	uint32_t hash = HASH_MURMUR3_SEED;
	for (int i = 0; i < p_count; i++) {
		hash = hash_float_murmur3(p_components[i], hash);
	}
	return hash_fmix32(hash);
}

// The components of a math value in storage order.
template <typename T>
uint32_t hash_math(const T &p_value) {
	static_assert(sizeof(T) % sizeof(real_t) == 0);
	return hash_floats(reinterpret_cast<const real_t *>(&p_value), int(sizeof(T) / sizeof(real_t)));
}

template <typename T>
uint32_t hash_integer_vector(const T &p_value) {
	static_assert(sizeof(T) % sizeof(int32_t) == 0);
	const int32_t *components = reinterpret_cast<const int32_t *>(&p_value);
	uint32_t hash = HASH_MURMUR3_SEED;
	for (size_t i = 0; i < sizeof(T) / sizeof(int32_t); i++) {
		hash = hash_murmur3_one_32(uint32_t(components[i]), hash);
	}
	return hash_fmix32(hash);
}

// Integer arrays hash their raw bytes; float, vector and colour arrays every
// component in order; string arrays each string's hash. Empty arrays hash as the
// steps of a zero of the element width, or as the seed for strings and vectors.
template <typename T>
uint32_t hash_packed(const Vector<T> &p_array) {
	if constexpr (std::is_integral_v<T>) {
		if (p_array.is_empty()) {
			return hash_murmur3_one_64(0);
		}
		return hash_buffer_murmur3(p_array.ptr(), int(p_array.size() * int64_t(sizeof(T))));
	} else if constexpr (std::is_same_v<T, double>) {
		if (p_array.is_empty()) {
			return hash_murmur3_one_64(0);
		}
		uint32_t hash = HASH_MURMUR3_SEED;
		for (const double value : p_array) {
			hash = hash_double_murmur3(value, hash);
		}
		return hash_fmix32(hash);
	} else if constexpr (std::is_same_v<T, float>) {
		return p_array.is_empty() ? hash_murmur3_one_32(0) : hash_floats(p_array.ptr(), int(p_array.size()));
	} else if constexpr (std::is_same_v<T, String>) {
		if (p_array.is_empty()) {
			return HASH_MURMUR3_SEED;
		}
		uint32_t hash = HASH_MURMUR3_SEED;
		for (const String &value : p_array) {
			hash = hash_murmur3_one_32(value.hash(), hash);
		}
		return hash_fmix32(hash);
	} else {
		if (p_array.is_empty()) {
			return HASH_MURMUR3_SEED;
		}
		return hash_floats(reinterpret_cast<const real_t *>(p_array.ptr()),
						   int(p_array.size() * int64_t(sizeof(T) / sizeof(real_t))));
	}
}

} // namespace

uint32_t Variant::recursive_hash(int p_recursion_count) const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return hash_one_uint64(uint64_t(_data._int));
		case FLOAT:
			return hash_double_murmur3(_data._float);
		case STRING:
			return _payload<String>()->hash();
		case VECTOR2:
			return hash_math(*_payload<Vector2>());
		case VECTOR2I:
			return hash_integer_vector(*_payload<Vector2i>());
		case RECT2:
			return hash_math(*_payload<Rect2>());
		case RECT2I:
			return hash_integer_vector(*_payload<Rect2i>());
		case VECTOR3:
			return hash_math(*_payload<Vector3>());
		case VECTOR3I:
			return hash_integer_vector(*_payload<Vector3i>());
		case TRANSFORM2D:
			return hash_math(*_data._transform2d);
		case VECTOR4:
			return hash_math(*_payload<Vector4>());
		case VECTOR4I:
			return hash_integer_vector(*_payload<Vector4i>());
		case PLANE:
			return hash_math(*_payload<Plane>());
		case QUATERNION:
			return hash_math(*_payload<Quaternion>());
		case AABB:
			return hash_math(*_data._aabb);
		case BASIS:
			return hash_math(*_data._basis);
		case TRANSFORM3D:
			return hash_math(*_data._transform3d);
		case PROJECTION:
			return hash_math(*_data._projection);
		case COLOR:
			return hash_math(*_payload<Color>());
		case STRING_NAME:
			return _payload<StringName>()->hash();
		case NODE_PATH:
			return _payload<NodePath>()->hash();
		case RID:
			return hash_one_uint64(_payload<::RID>()->get_id());
		case OBJECT:
			return hash_one_uint64(uint64_t(uintptr_t(_get_obj().obj)));
		case CALLABLE:
			return _payload<Callable>()->hash();
		case SIGNAL: {
			const Signal &signal = *_payload<Signal>();
			return hash_murmur3_one_64(uint64_t(signal.get_object_id()), signal.get_name().hash());
		}
		case DICTIONARY:
			return _payload<Dictionary>()->recursive_hash(p_recursion_count);
		case ARRAY:
			return _payload<Array>()->recursive_hash(p_recursion_count);
		default:
			if (is_packed_array_type(type)) {
				return visit_packed(type, [&]<typename T>() { return hash_packed(_packed<T>()); });
			}
			return 0;
	}
}
