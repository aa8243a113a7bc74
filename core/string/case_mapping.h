#pragma once

// Per-code-point Unicode 17.0 case mapping and letter and identifier classes.
// Pure functions over constant tables: no allocation, no start-up work, safe from any thread.
// The tables themselves live in ucaps.h and char_range.inc, included only where they are searched.

// The simple upper-case mapping of `c`, or `c` itself when it has none (U+00DF stays U+00DF).
char32_t char_to_upper(char32_t c);
// The simple lower-case mapping of `c`, or `c` itself when it has none.
char32_t char_to_lower(char32_t c);

// Whether `c` has the Uppercase derived property (Lu letters plus e.g. Roman numerals and circled capitals).
bool is_unicode_upper_case(char32_t c);
// Whether `c` has the Lowercase derived property (Ll letters plus e.g. ordinal indicators and modifier letters).
bool is_unicode_lower_case(char32_t c);

// Whether `c` may begin an identifier: XID_Start or '_'.
bool is_unicode_identifier_start(char32_t c);
// Whether `c` may follow the first code point of an identifier: XID_Continue.
bool is_unicode_identifier_continue(char32_t c);
