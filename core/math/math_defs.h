#pragma once

// The scalar type of the math value types and the constants shared by the math code.
//
// Every math value type stores 32-bit floats; a few steps widen to double where
// their results are defined in 64-bit precision.

typedef float real_t;

// Tolerance of the approximate comparisons: |a - b| below it counts as equal.
inline constexpr real_t CMP_EPSILON = 0.00001f;
// A vector or quaternion is normalised when its squared length is within this of 1.
inline constexpr real_t UNIT_EPSILON = 0.001f;

inline constexpr double MATH_PI = 3.1415926535897932384626433833;
inline constexpr double MATH_TAU = 6.2831853071795864769252867666;
inline constexpr double MATH_SQRT12 = 0.7071067811865475244008443621048490;

// Direction of a quarter turn.
enum ClockDirection {
	CLOCKWISE,
	COUNTERCLOCKWISE,
};
