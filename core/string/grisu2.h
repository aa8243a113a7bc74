#pragma once

// Shortest-digit generation for doubles and floats (Grisu2 with the exponent
// window [-60, -32]). The digits read back to the same value at the precision
// they were generated for; they are usually, but not always, the shortest such
// digits. Pure integer arithmetic, no allocation, safe on any thread.

// The most digits either function ever writes.
inline constexpr int GRISU2_MAX_DIGITS = 17;

// Writes the ASCII digits d1..dk of a finite value above zero into r_digits
// (room for GRISU2_MAX_DIGITS, not terminated), sets r_exponent to e with
// value ~ d1..dk * 10^e, and returns k. d1 is never '0'.
int grisu2_digits(double p_value, char *r_digits, int *r_exponent);

// The same with the rounding boundaries of single precision, so the digits
// are those of the float (0.1f gives "1", -1), not of its exact double value.
int grisu2_digits_float(float p_value, char *r_digits, int *r_exponent);
