// Hashing of values: MurmurHash3 steps from the seed, with floats normalised so
// that -0.0 hashes as +0.0 and every NaN as one quiet NaN. Equal keys under
// Variant::hash_compare hash alike.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_storage.h"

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

// Each type's rule, reading the value where the storage table keeps it.
uint32_t Variant::recursive_hash(int p_recursion_count) const {
	return VariantStorage::visit(type, [&]<typename T>() -> uint32_t {
		if constexpr (std::is_same_v<T, VariantStorage::NilTag>) {
			return 0;
		} else if constexpr (std::is_same_v<T, VariantStorage::ObjectTag>) {
			return hash_one_uint64(uint64_t(uintptr_t(_get_obj().obj)));
		} else if constexpr (VariantStorage::IsVector<T>::value) {
			return hash_packed(_packed<VariantStorage::ElementOf<T>>());
		} else {
			const T &value = VariantInternal::get<T>(*this);
			if constexpr (std::is_same_v<T, bool>) {
				return value ? 1 : 0;
			} else if constexpr (std::is_same_v<T, int64_t>) {
				return hash_one_uint64(uint64_t(value));
			} else if constexpr (std::is_same_v<T, double>) {
				return hash_double_murmur3(value);
			} else if constexpr (VariantStorage::has_float_components<T>()) {
				return hash_math(value);
			} else if constexpr (VariantStorage::has_integer_components<T>()) {
				return hash_integer_vector(value);
			} else if constexpr (std::is_same_v<T, ::RID>) {
				return hash_one_uint64(value.get_id());
			} else if constexpr (std::is_same_v<T, Signal>) {
				return hash_murmur3_one_64(uint64_t(value.get_object_id()), value.get_name().hash());
			} else if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, Array>) {
				return value.recursive_hash(p_recursion_count);
			} else {
				// String, StringName, NodePath and Callable.
				return value.hash();
			}
		}
	});
}
