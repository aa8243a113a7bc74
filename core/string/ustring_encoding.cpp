// UTF-8, UTF-16 and 8-bit conversions of String, and the byte-string types
// that carry their results. Decoders never stop at malformed input: each bad
// unit or sequence is reported once, replaced where the rules say so, and
// decoding goes on; the caller learns of it from the returned Error. Encoders
// count first and allocate once, exactly.

#include "core/string/ustring.h"

#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <cstring>
#include <type_traits>

namespace {

namespace ustring_encoding_local {
constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;
} // namespace ustring_encoding_local

bool is_continuation(uint8_t p_byte) {
	return p_byte >= 0x80 && p_byte <= 0xBF;
}

// Reports a decoding or encoding fault; the values are bytes, units or code points.
template <typename... Values>
void report(const char *p_format, bool p_critical, Values... p_values) {
	String::print_unicode_error(vformat(p_format, uint32_t(p_values)...), p_critical);
}

// Whether the eight bytes at p_src are all ASCII and none is 0: a byte of 0 or
// one past 0x7F sets its top bit in the word or in the word minus one per byte.
bool plain_ascii_word(const uint8_t *p_src) {
	uint64_t word;
	memcpy(&word, p_src, sizeof(word));
	return ((word | (word - 0x0101010101010101)) & 0x8080808080808080) == 0;
}

// Checks the second and third bytes of a sequence of three or four bytes (0 when
// missing); the second must lie in [p_low, p_high], which keeps out overlong forms
// and, for three bytes, encoded surrogates. Returns 0 when both are good, else
// reports the fault and returns how many bytes to advance.
int check_second_and_third(uint8_t p_lead, uint8_t p_b1, uint8_t p_b2, uint8_t p_low, uint8_t p_high) {
	if (p_b1 == 0) {
		report("Missing %x UTF-8 continuation byte", true, p_lead);
		return 1;
	}
	if (p_b1 < p_low || p_b1 > p_high) {
		report("Byte %x is not a correct continuation byte after %x", false, p_b1, p_lead);
		return 1;
	}
	if (p_b2 == 0) {
		report("Missing %x %x UTF-8 continuation byte", true, p_lead, p_b1);
		return 1;
	}
	if (!is_continuation(p_b2)) {
		report("Byte %x is not a correct continuation byte after %x %x", false, p_b2, p_lead, p_b1);
		return 2;
	}
	return 0;
}

// Decodes one UTF-8 sequence at p_src (p_left bytes remain, at least 1, the
// first not 0). Stores the code point or U+FFFD in *r_char and returns how
// many bytes to advance; bytes after a bad lead are read again as new leads.
int decode_utf8_sequence(const uint8_t *p_src, int64_t p_left, char32_t *r_char, bool *r_error) {
	const uint8_t lead = p_src[0];
	*r_char = ustring_encoding_local::REPLACEMENT_CHAR;
	if (lead < 0x80) {
		*r_char = lead;
		return 1;
	}
	const uint8_t b1 = p_left > 1 ? p_src[1] : 0;
	const uint8_t b2 = p_left > 2 ? p_src[2] : 0;
	const uint8_t b3 = p_left > 3 ? p_src[3] : 0;
	*r_error = true;
	if (lead >= 0xC0 && lead <= 0xDF) {
		if (p_left < 2) {
			report("Missing %x UTF-8 continuation byte", true, lead);
			return 1;
		}
		if (!is_continuation(b1)) {
			report("Byte %x is not a correct continuation byte after %x", false, b1, lead);
			return 1;
		}
		const char32_t c = (char32_t(lead & 0x1F) << 6) | (b1 & 0x3F);
		if (c < 0x80) {
			report("Overlong encoding (%x %x)", false, lead, b1);
			return 1;
		}
		*r_char = c;
		*r_error = false;
		return 2;
	}
	if (lead >= 0xE0 && lead <= 0xEF) {
		const int skip = check_second_and_third(lead, b1, b2, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF);
		if (skip > 0) {
			return skip;
		}
		*r_char = (char32_t(lead & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
		*r_error = false;
		return 3;
	}
	if (lead >= 0xF0 && lead <= 0xF7) {
		const int skip = check_second_and_third(lead, b1, b2, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF);
		if (skip > 0) {
			return skip;
		}
		if (b3 == 0) {
			report("Missing %x %x %x UTF-8 continuation byte", true, lead, b1, b2);
			return 1;
		}
		if (!is_continuation(b3)) {
			report("Byte %x is not a correct continuation byte after %x %x %x", false, b3, lead, b1, b2);
			return 3;
		}
		const char32_t c =
				(char32_t(lead & 0x07) << 18) | (char32_t(b1 & 0x3F) << 12) | (char32_t(b2 & 0x3F) << 6) | (b3 & 0x3F);
		if (c > 0x10FFFF) {
			String::print_unicode_error(vformat("Invalid unicode codepoint (%d)", uint32_t(c)), true);
			return 1;
		}
		*r_char = c;
		*r_error = false;
		return 4;
	}
	report("Invalid UTF-8 leading byte (%x)", true, lead);
	return 1;
}

int utf8_byte_count(char32_t p_char) {
	if (p_char <= 0x7F) {
		return 1;
	}
	if (p_char <= 0x7FF) {
		return 2;
	}
	if (p_char <= 0xFFFF) {
		return 3;
	}
	if (p_char <= 0x1FFFFF) {
		return 4;
	}
	if (p_char <= 0x3FFFFFF) {
		return 5;
	}
	if (p_char <= 0x7FFFFFFF) {
		return 6;
	}
	return 3;
}

const uint8_t UTF8_LEAD_MARKS[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

uint8_t *encode_utf8(char32_t p_char, uint8_t *p_dst) {
	if (p_char > 0x7FFFFFFF) {
		report("Non scalar value (%x)", true, p_char);
		*p_dst++ = 0xEF;
		*p_dst++ = 0xBF;
		*p_dst++ = 0xBD;
		return p_dst;
	}
	const int count = utf8_byte_count(p_char);
	if (count == 1) {
		*p_dst++ = uint8_t(p_char);
		return p_dst;
	}
	*p_dst++ = uint8_t(UTF8_LEAD_MARKS[count] | (p_char >> (6 * (count - 1))));
	for (int shift = 6 * (count - 2); shift >= 0; shift -= 6) {
		*p_dst++ = uint8_t(0x80 | ((p_char >> shift) & 0x3F));
	}
	return p_dst;
}

// Code points counted per block with a 32-bit sum, which cannot overflow at four
// bytes each.
constexpr int UTF8_COUNT_BLOCK = 1 << 20;

// The UTF-8 size of p_count code points when none lies past U+1FFFFF, or -1. A
// branch-free sum the compiler turns into vector code: counting costs little
// next to writing.
int64_t utf8_size_of_short_forms(const char32_t *p_chars, int p_count) {
	int64_t bytes = 0;
	uint32_t beyond = 0;
	int start = 0;
	while (start < p_count) {
		const int end = p_count - start > UTF8_COUNT_BLOCK ? start + UTF8_COUNT_BLOCK : p_count;
		uint32_t block = 0;
		for (int i = start; i < end; i++) {
			const char32_t c = p_chars[i];
			block += 1 + uint32_t(c >= 0x80) + uint32_t(c >= 0x800) + uint32_t(c >= 0x10000);
			beyond |= c >> 21;
		}
		bytes += block;
		start = end;
	}
	return beyond == 0 ? bytes : -1;
}

// The UTF-8 size of p_count code points, reporting each that no Unicode text holds.
int64_t utf8_size_reporting(const char32_t *p_chars, int p_count) {
	int64_t bytes = 0;
	for (int i = 0; i < p_count; i++) {
		const char32_t c = p_chars[i];
		if (c > 0x7FFFFFFF) {
			report("Invalid unicode codepoint (%x), cannot represent as UTF-8", true, c);
		} else if (c > 0x1FFFFF) {
			report("Invalid unicode codepoint (%x)", false, c);
		}
		bytes += utf8_byte_count(c);
	}
	return bytes;
}

// Writes the UTF-8 form of the code points in [p_from, p_to) at p_dst, which
// holds their size. One well-ordered branch per code point picks its form: in
// text that mixes scripts the forms change every few code points, and a plain
// chain of tests costs less there than runs detected ahead or branch-free
// forms. Only code points past U+1FFFFF take the general encoder.
void write_utf8(const char32_t *p_from, const char32_t *p_to, uint8_t *p_dst) {
	while (p_from < p_to) {
		const char32_t c = *p_from++;
		if (c < 0x80) {
			*p_dst++ = uint8_t(c);
		} else if (c < 0x800) {
			p_dst[0] = uint8_t(0xC0 | (c >> 6));
			p_dst[1] = uint8_t(0x80 | (c & 0x3F));
			p_dst += 2;
		} else if (c < 0x10000) {
			p_dst[0] = uint8_t(0xE0 | (c >> 12));
			p_dst[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
			p_dst[2] = uint8_t(0x80 | (c & 0x3F));
			p_dst += 3;
		} else if (c < 0x200000) {
			p_dst[0] = uint8_t(0xF0 | (c >> 18));
			p_dst[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
			p_dst[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
			p_dst[3] = uint8_t(0x80 | (c & 0x3F));
			p_dst += 4;
		} else {
			p_dst = encode_utf8(c, p_dst);
		}
	}
}

// Length of the leading run of ASCII code points, tested a block at a time.
int ascii_prefix_length(const char32_t *p_chars, int p_count) {
	constexpr int BLOCK = 16;
	int i = 0;
	for (; p_count - i >= BLOCK; i += BLOCK) {
		char32_t bits = 0;
		for (int j = 0; j < BLOCK; j++) {
			bits |= p_chars[i + j];
		}
		if (bits >= 0x80) {
			break;
		}
	}
	while (i < p_count && p_chars[i] < 0x80) {
		i++;
	}
	return i;
}

bool is_lead_surrogate(char16_t p_unit) {
	return (p_unit & 0xFC00) == 0xD800;
}

bool is_trail_surrogate(char16_t p_unit) {
	return (p_unit & 0xFC00) == 0xDC00;
}

// Walks UTF-16 units, pairing surrogates. Reports unpaired surrogates when
// p_report is set, writes code points to r_chars when given, and returns the
// number of code points; *r_reported tells whether anything was reported.
int64_t walk_utf16(const char16_t *p_units, int64_t p_count, bool p_swap, bool p_report, char32_t *r_chars,
				   bool *r_reported) {
	int64_t count = 0;
	bool waiting = false;
	char16_t lead = 0;
	char16_t previous = 0;
	auto emit = [&](char32_t p_char) {
		if (r_chars) {
			r_chars[count] = p_char;
		}
		count++;
	};
	for (int64_t i = 0; i < p_count; i++) {
		const char16_t unit = p_swap ? char16_t((p_units[i] >> 8) | (p_units[i] << 8)) : p_units[i];
		if (is_lead_surrogate(unit)) {
			if (waiting) {
				if (p_report) {
					report("Unpaired lead surrogate (%x [trail?] %x)", false, lead, unit);
				}
				*r_reported = true;
				emit(lead);
			}
			waiting = true;
			lead = unit;
		} else if (is_trail_surrogate(unit)) {
			if (waiting) {
				emit(0x10000 + (char32_t(lead - 0xD800) << 10) + (unit - 0xDC00));
				waiting = false;
			} else {
				if (p_report) {
					report("Unpaired trail surrogate (%x [lead?] %x)", false, previous, unit);
				}
				*r_reported = true;
				emit(unit);
			}
		} else {
			if (waiting) {
				emit(lead);
				waiting = false;
			}
			emit(unit);
		}
		previous = unit;
	}
	if (waiting) {
		if (p_report) {
			report("Unpaired lead surrogate (%x [eol])", false, lead);
		}
		*r_reported = true;
		emit(lead);
	}
	return count;
}

} // namespace

void String::print_unicode_error(const String &p_message, bool p_critical) {
	if (p_critical) {
		print_error(
				vformat(U"Unicode parsing error, some characters were replaced with \uFFFD (U+FFFD): %s", p_message));
	} else {
		print_error(vformat("Unicode parsing error: %s", p_message));
	}
}

Error String::append_utf8(const char *p_utf8, int p_length) {
	if (!p_utf8) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_utf8);
	if ((p_length < 0 || p_length >= 3) && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF) {
		src += 3;
		if (p_length >= 0) {
			p_length -= 3;
		}
	}
	const int64_t byte_count = p_length < 0 ? int64_t(strlen(reinterpret_cast<const char *>(src))) : p_length;
	int start;
	if (byte_count == 0 || !_grow_for_append(byte_count, &start)) {
		return byte_count == 0 ? OK : ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw() + start;
	int64_t written = 0;
	bool malformed = false;
	int64_t i = 0;
	while (i < byte_count) {
		const uint8_t lead = src[i];
		if (lead == 0) {
			break;
		}
		if (lead < 0x80) {
			if (byte_count - i >= 8 && plain_ascii_word(src + i)) {
				for (int k = 0; k < 8; k++) {
					dst[written + k] = src[i + k];
				}
				written += 8;
				i += 8;
			} else {
				dst[written++] = lead;
				i++;
			}
			continue;
		}
		const int64_t left = byte_count - i;
		if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && is_continuation(src[i + 1])) {
			dst[written++] = (char32_t(lead & 0x1F) << 6) | (src[i + 1] & 0x3F);
			i += 2;
			continue;
		}
		if ((lead & 0xF0) == 0xE0 && left >= 3 && is_continuation(src[i + 1]) && is_continuation(src[i + 2])) {
			const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(src[i + 1] & 0x3F) << 6) | (src[i + 2] & 0x3F);
			// Overlong forms and encoded surrogates take the checked path, which reports them.
			if (c >= 0x800 && (c & 0xF800) != 0xD800) {
				dst[written++] = c;
				i += 3;
				continue;
			}
		}
		bool error = false;
		i += decode_utf8_sequence(src + i, left, dst + written, &error);
		malformed = malformed || error;
		written++;
	}
	dst[written] = 0;
	resize(start + written + 1);
	return malformed ? ERR_INVALID_DATA : OK;
}

CharString String::utf8() const {
	const int count = length();
	if (count == 0) {
		return CharString();
	}
	// The ASCII prefix counts one byte per code point, found a block at a time;
	// only the rest needs the counting sum.
	const char32_t *chars = ptr();
	const int ascii = ascii_prefix_length(chars, count);
	int64_t bytes = ascii;
	if (ascii < count) {
		const int64_t rest = utf8_size_of_short_forms(chars + ascii, count - ascii);
		bytes = rest < 0 ? utf8_size_reporting(chars, count) : ascii + rest;
	}
	CharString result;
	ERR_FAIL_COND_V_MSG(bytes > MAX_LENGTH, result,
						"UTF-8 text would exceed the longest length a CharString can hold.");
	ERR_FAIL_COND_V(result.resize(bytes + 1) != OK, result);
	uint8_t *dst = reinterpret_cast<uint8_t *>(result.ptrw());
	// The prefix is a narrowing copy, which the compiler turns into vector code.
	for (int i = 0; i < ascii; i++) {
		dst[i] = uint8_t(chars[i]);
	}
	write_utf8(chars + ascii, chars + count, dst + ascii);
	dst[bytes] = 0;
	return result;
}

Error String::append_utf16(const char16_t *p_utf16, int p_length, bool p_default_little_endian) {
	if (!p_utf16) {
		return ERR_INVALID_DATA;
	}
	bool swap = !p_default_little_endian;
	if (p_length != 0 && (p_utf16[0] == 0xFEFF || p_utf16[0] == 0xFFFE)) {
		swap = p_utf16[0] == 0xFFFE;
		p_utf16++;
		if (p_length > 0) {
			p_length--;
		}
	}
	int64_t unit_count = 0;
	while ((p_length < 0 || unit_count < p_length) && p_utf16[unit_count] != 0) {
		unit_count++;
	}
	bool reported = false;
	const int64_t char_count = walk_utf16(p_utf16, unit_count, swap, true, nullptr, &reported);
	int start;
	if (char_count == 0 || !_grow_for_append(char_count, &start)) {
		return char_count == 0 ? OK : ERR_OUT_OF_MEMORY;
	}
	walk_utf16(p_utf16, unit_count, swap, false, ptrw() + start, &reported);
	return reported ? ERR_PARSE_ERROR : OK;
}

Char16String String::utf16() const {
	const int count = length();
	if (count == 0) {
		return Char16String();
	}
	const char32_t *chars = ptr();
	int64_t units = 0;
	for (int i = 0; i < count; i++) {
		const char32_t c = chars[i];
		if (c >= 0x10000 && c <= 0x10FFFF) {
			units += 2;
			continue;
		}
		if (c > 0x10FFFF) {
			report("Invalid unicode codepoint (%x), cannot represent as UTF-16", true, c);
		} else if ((c & 0xFFFFF800) == 0xD800) {
			report("Unpaired surrogate (%x)", false, c);
		}
		units++;
	}
	Char16String result;
	ERR_FAIL_COND_V_MSG(units > MAX_LENGTH, result,
						"UTF-16 text would exceed the longest length a Char16String can hold.");
	ERR_FAIL_COND_V(result.resize(units + 1) != OK, result);
	char16_t *dst = result.ptrw();
	for (int i = 0; i < count; i++) {
		const char32_t c = chars[i];
		if (c >= 0x10000 && c <= 0x10FFFF) {
			*dst++ = char16_t(0xD7C0 + (c >> 10));
			*dst++ = char16_t(0xDC00 | (c & 0x3FF));
		} else {
			*dst++ = c > 0x10FFFF ? char16_t(0xFFFD) : char16_t(c);
		}
	}
	*dst = 0;
	return result;
}

CharString String::latin1(bool p_allow_extended) const {
	const int count = length();
	CharString result;
	if (count == 0) {
		return result;
	}
	ERR_FAIL_COND_V(result.resize(size()) != OK, result);
	const char32_t *chars = ptr();
	char *dst = result.ptrw();
	const char32_t limit = p_allow_extended ? 0xFF : 0x7F;
	for (int i = 0; i < count; i++) {
		if (chars[i] <= limit) {
			dst[i] = char(chars[i]);
		} else {
			report("Invalid unicode codepoint (%x), cannot represent as ASCII/Latin-1", false, chars[i]);
			dst[i] = ' ';
		}
	}
	dst[count] = 0;
	return result;
}

template <typename T>
bool CharStringT<T>::operator==(const CharStringT &p_other) const {
	return length() == p_other.length() && memcmp(ptr(), p_other.ptr(), size_t(length()) * sizeof(T)) == 0;
}

template <typename T>
bool CharStringT<T>::operator<(const CharStringT &p_other) const {
	using Unit = std::make_unsigned_t<T>;
	const T *a = ptr();
	const T *b = p_other.ptr();
	while (*a && *a == *b) {
		a++;
		b++;
	}
	return Unit(*a) < Unit(*b);
}

template <typename T>
CharStringT<T> &CharStringT<T>::operator+=(T p_unit) {
	const int64_t old_length = length();
	ERR_FAIL_COND_V(old_length >= String::MAX_LENGTH, *this);
	ERR_FAIL_COND_V(resize(old_length + 2) != OK, *this);
	T *dst = ptrw();
	dst[old_length] = p_unit;
	dst[old_length + 1] = 0;
	return *this;
}

template <typename T>
uint32_t CharStringT<T>::hash() const {
	using Unit = std::make_unsigned_t<T>;
	uint32_t hash = 5381;
	for (const T *unit = ptr(); *unit; unit++) {
		hash = (hash * 33) ^ uint32_t(Unit(*unit));
	}
	return hash == 0 ? 1 : hash;
}

template <typename T>
void CharStringT<T>::copy_from(const T *p_text) {
	int64_t count = 0;
	if (p_text) {
		while (p_text[count]) {
			count++;
		}
	}
	if (count == 0) {
		resize(0);
		return;
	}
	// A text inside this value's block stays readable in the block this copy keeps alive.
	const CharStringT source_owner = (p_text >= ptr() && p_text < ptr() + size()) ? *this : CharStringT();
	const Error err = resize(count + 1);
	ERR_FAIL_COND_MSG(err != OK, "Failed to copy C-string.");
	memcpy(ptrw(), p_text, size_t(count + 1) * sizeof(T));
}

template class CharStringT<char>;
template class CharStringT<char16_t>;
