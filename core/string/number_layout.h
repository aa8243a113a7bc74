#pragma once

// Shortest round-trip number text, shared by String::num_scientific() and the
// value-notation writer: plain digits up to 15 integer digits, "0.000ddd" down
// to 10^-4, else "d.ddde+XX". Stored file formats depend on this layout, so it
// must not drift. No allocation, safe on any thread.

// Room for the longest text, sign included.
inline constexpr int NUMBER_SHORTEST_TEXT_SIZE = 32;

// Writes the shortest digits of a finite p_value, laid out as above, into
// r_text (room for NUMBER_SHORTEST_TEXT_SIZE, not terminated) and returns the
// length. Zero writes "0", negative zero "-0".
int number_shortest_text(double p_value, char *r_text);

// The same with the digits of single precision, which read back to the same float.
int number_shortest_text_float(float p_value, char *r_text);
