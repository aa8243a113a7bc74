#pragma once

// Shortest-digit generation for doubles (Grisu2 with the exponent window
// [-60, -32]). The digits read back to the same double; they are usually, but
// not always, the shortest such digits. Pure integer arithmetic, no allocation,
// safe on any thread.

// The most digits grisu2_digits() ever writes.
inline constexpr int GRISU2_MAX_DIGITS = 17;

// Writes the ASCII digits d1..dk of a finite value above zero into r_digits
// (room for GRISU2_MAX_DIGITS, not terminated), sets r_exponent to e with
// value ~ d1..dk * 10^e, and returns k. d1 is never '0'.
int grisu2_digits(double p_value, char *r_digits, int *r_exponent);
