#pragma once

// Small basics shared by the whole engine: branch hints, min/max helpers,
// power-of-two rounding, float-to-integer conversions with defined results and
// integer arithmetic that wraps instead of overflowing.
//
// Conversions from floating point to integers go through double_to_int64 and
// double_to_int32, never a bare cast: NaN, infinities and values outside the
// target range give the most negative value of the target type.
// Signed arithmetic that may overflow goes through the wrapping_* helpers,
// which compute in the unsigned type of the same width (two's complement).

#include <cstddef>
#include <cstdint>
#include <type_traits>

#define likely(m_cond) __builtin_expect(!!(m_cond), 1)
#define unlikely(m_cond) __builtin_expect(!!(m_cond), 0)

template <typename T>
constexpr const T &MIN(const T &p_a, const T &p_b) {
	return p_b < p_a ? p_b : p_a;
}

template <typename T>
constexpr const T &MAX(const T &p_a, const T &p_b) {
	return p_a < p_b ? p_b : p_a;
}

template <typename T>
constexpr const T &CLAMP(const T &p_value, const T &p_min, const T &p_max) {
	return p_value < p_min ? p_min : (p_max < p_value ? p_max : p_value);
}

// Smallest power of two at or above p_value; 0 gives 0, and values above 2^31
// wrap to 0.
constexpr uint32_t next_power_of_2(uint32_t p_value) {
	if (p_value == 0) {
		return 0;
	}
	--p_value;
	p_value |= p_value >> 1;
	p_value |= p_value >> 2;
	p_value |= p_value >> 4;
	p_value |= p_value >> 8;
	p_value |= p_value >> 16;
	return p_value + 1;
}

// Truncates toward zero; NaN and values outside the signed 64-bit range give INT64_MIN.
constexpr int64_t double_to_int64(double p_value) {
	// -2^63 and 2^63 are exact in double; the range test is false for NaN.
	if (p_value >= -9223372036854775808.0 && p_value < 9223372036854775808.0) {
		return static_cast<int64_t>(p_value);
	}
	return INT64_MIN;
}

// Truncates toward zero; NaN and values outside the signed 32-bit range give INT32_MIN.
constexpr int32_t double_to_int32(double p_value) {
	if (p_value > -2147483649.0 && p_value < 2147483648.0) {
		return static_cast<int32_t>(p_value);
	}
	return INT32_MIN;
}

template <typename T>
constexpr T wrapping_add(T p_a, T p_b) {
	static_assert(std::is_integral_v<T>);
	using U = std::make_unsigned_t<T>;
	return static_cast<T>(static_cast<U>(static_cast<U>(p_a) + static_cast<U>(p_b)));
}

template <typename T>
constexpr T wrapping_sub(T p_a, T p_b) {
	static_assert(std::is_integral_v<T>);
	using U = std::make_unsigned_t<T>;
	return static_cast<T>(static_cast<U>(static_cast<U>(p_a) - static_cast<U>(p_b)));
}

template <typename T>
constexpr T wrapping_mul(T p_a, T p_b) {
	static_assert(std::is_integral_v<T>);
	using U = std::make_unsigned_t<T>;
	// Promote narrow types past int so that the product cannot overflow a signed int.
	using W = std::conditional_t<(sizeof(U) < sizeof(unsigned int)), unsigned int, U>;
	return static_cast<T>(static_cast<U>(static_cast<W>(static_cast<U>(p_a)) * static_cast<W>(static_cast<U>(p_b))));
}

template <typename T>
constexpr T wrapping_neg(T p_value) {
	return wrapping_sub<T>(T(0), p_value);
}
