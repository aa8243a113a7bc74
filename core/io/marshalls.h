#pragma once

// The binary value encoding: a 4-byte little-endian header naming the type and
// its flags, then a payload padded to whole 4-byte words.
//
// This is the least form the file layer needs (stored values and binary project
// settings): nil, bool, int, float, String, StringName, Vector2, Vector2i, Color,
// untyped Array and Dictionary, PackedByteArray and PackedStringArray. Other
// types are refused: encoding answers ERR_UNAVAILABLE, decoding ERR_INVALID_DATA.
// Decoding reads outside input: every length and count is checked against the
// bytes that remain before anything is allocated, and nesting is limited.

#include "core/error/error_list.h"

#include <cstdint>

class Variant;

// Without a buffer only measures r_len; with one writes exactly r_len bytes.
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false,
					 int p_depth = 0);
// Decodes one value from p_len bytes; r_len (when given) receives the bytes used.
Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr,
					 bool p_allow_objects = false, int p_depth = 0);
