#pragma once

// BitField<T>: a set of flags of the enumeration T held in one 64-bit integer.
// Bound methods that take or return one describe it as an integer whose class
// is the enumeration, marked as a bit field, so scripts and extensions see
// "Class.Enum" flags rather than a plain int. Converts freely to and from the
// integer, so the flags of any value (also combinations that no enumerator
// names) travel unchanged.

#include <cstdint>

template <typename T>
class BitField {
	int64_t value = 0;

public:
	constexpr BitField() = default;
	constexpr BitField(int64_t p_value) : value(p_value) {}
	constexpr BitField(T p_flag) : value(int64_t(p_flag)) {}

	constexpr BitField &set_flag(T p_flag) {
		value |= int64_t(p_flag);
		return *this;
	}
	constexpr bool has_flag(T p_flag) const { return (value & int64_t(p_flag)) != 0; }
	constexpr bool is_empty() const { return value == 0; }
	constexpr void clear_flag(T p_flag) { value &= ~int64_t(p_flag); }
	constexpr operator int64_t() const { return value; }
};
