#pragma once

// FastLZ: a small LZ77 codec whose block format other tools read and write.
//
// Level 1 takes match distances up to 8191 and lengths up to 264; level 2 adds
// longer lengths. The level is stored in the top bits of the first byte, so the
// decoder needs no parameter. The compressor needs input of at least 16 bytes
// and output room of max(66, 1.06 * length). The decoder checks every read and
// write against its buffers and answers 0 for a damaged stream.

#include <cstdint>

int fastlz_compress_level(int p_level, const void *p_input, int p_length, void *p_output);
int fastlz_decompress(const void *p_input, int p_length, void *p_output, int p_maxout);
