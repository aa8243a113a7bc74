// The smaz short-string decoder: code bytes index a codebook of common English
// fragments; 254 and 255 introduce literal bytes.

#include "core/string/optimized_translation.h"

#include <cstring>

namespace optimized_translation_smaz_local {

// clang-format off
const char *const CODEBOOK[254] = {
		" ", "the", "e", "t", "a", "of", "o", "and", "i", "n", "s", "e ", "r", " th", " t", "in", "he", "th", "h",
		"he ", "to", "\r\n", "l", "s ", "d", " a", "an", "er", "c", " o", "d ", "on", " of", "re", "of ", "t ", ", ",
		"is", "u", "at", "   ", "n ", "or", "which", "f", "m", "as", "it", "that", "\n", "was", "en", "  ", " w",
		"es", " an", " i", "\r", "f ", "g", "p", "nd", " s", "nd ", "ed ", "w", "ed", "http://", "for", "te", "ing",
		"y ", "The", " c", "ti", "r ", "his", "st", " in", "ar", "nt", ",", " to", "y", "ng", " h", "with", "le", "al",
		"to ", "b", "ou", "be", "were", " b", "se", "o ", "ent", "ha", "ng ", "their", "\"", "hi", "from", " f", "in ",
		"de", "ion", "me", "v", ".", "ve", "all", "re ", "ri", "ro", "is ", "co", "f t", "are", "ea", ". ", "her", " m",
		"er ", " p", "es ", "by", "they", "di", "ra", "ic", "not", "s, ", "d t", "at ", "ce", "la", "h ", "ne", "as ",
		"tio", "on ", "n t", "io", "we", " a ", "om", ", a", "s o", "ur", "li", "ll", "ch", "had", "this", "e t", "g ",
		"e\r\n", " wh", "ere", " co", "e o", "a ", "us", " d", "ss", "\n\r\n", "\r\n\r", "=\"", " be", " e", "s a",
		"ma", "one", "t t", "or ", "but", "el", "so", "l ", "e s", "s,", "no", "ter", " wa", "iv", "ho", "e a", " r",
		"hat", "s t", "ns", "ch ", "wh", "tr", "ut", "/", "have", "ly ", "ta", " ha", " on", "tha", "-", " l", "ati",
		"en ", "pe", " re", "there", "ass", "si", " fo", "wa", "ec", "our", "who", "its", "z", "fo", "rs", ">", "ot",
		"un", "<", "im", "th ", "nc", "ate", "><", "ver", "ad", " we", "ly", "ee", " n", "id", " cl", "ac", "il",
		"</", "rt", " wi", "div", "e, ", " it", "whi", " ma", "ge", "x", "e c", "men", ".com",
};
// clang-format on

} // namespace optimized_translation_smaz_local

int smaz_decompress(const uint8_t *p_in, int p_in_length, uint8_t *p_out, int p_out_capacity) {
	int read = 0;
	int written = 0;
	while (read < p_in_length) {
		const uint8_t code = p_in[read];
		const uint8_t *source = nullptr;
		int length = 0;
		if (code == 254) {
			// A literal byte past the input ends the decoding.
			if (read + 1 >= p_in_length) {
				break;
			}
			source = p_in + read + 1;
			length = 1;
			read += 2;
		} else if (code == 255) {
			if (read + 1 >= p_in_length || read + 2 + p_in[read + 1] + 1 > p_in_length) {
				break;
			}
			source = p_in + read + 2;
			length = p_in[read + 1] + 1;
			read += length + 2;
		} else {
			source = reinterpret_cast<const uint8_t *>(optimized_translation_smaz_local::CODEBOOK[code]);
			length = int(strlen(optimized_translation_smaz_local::CODEBOOK[code]));
			read += 1;
		}
		if (length > p_out_capacity - written) {
			return p_out_capacity + 1;
		}
		memcpy(p_out + written, source, size_t(length));
		written += length;
	}
	return written;
}
