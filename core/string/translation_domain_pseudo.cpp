// Pseudolocalization: a recognisably altered copy of a text (asterisks,
// doubled vowels, accents, right-to-left marks, padding, prefix and suffix)
// so that every translated text can be spotted on screen.

#include "core/string/translation_domain.h"

namespace translation_domain_pseudo_local {

// Replacement of each ASCII letter, capitals first; a second code point is a
// combining accent.
const char32_t ACCENTS[52][3] = {
		{'A', 0x00C5, 0},	{'B', 0x00DF, 0},	{'C', 0x00C7, 0},	{'D', 0x00D0, 0},	{'E', 0x00C9, 0},
		{'F', 'F', 0x0301}, {'G', 0x011C, 0},	{'H', 0x0124, 0},	{'I', 0x0128, 0},	{'J', 0x0134, 0},
		{'K', 0x0138, 0},	{'L', 0x0141, 0},	{'M', 0x1E3E, 0},	{'N', 0x0439, 0},	{'O', 0x00D6, 0},
		{'P', 0x1E54, 0},	{'Q', 'Q', 0x0301}, {'R', 0x0158, 0},	{'S', 0x015C, 0},	{'T', 0x0166, 0},
		{'U', 0x0168, 0},	{'V', 0x1E7C, 0},	{'W', 0x0174, 0},	{'X', 'X', 0x0301}, {'Y', 0x0178, 0},
		{'Z', 0x017D, 0},	{'a', 0x00E1, 0},	{'b', 0x1E05, 0},	{'c', 0x0107, 0},	{'d', 'd', 0x0301},
		{'e', 0x00E9, 0},	{'f', 'f', 0x0301}, {'g', 0x01F5, 0},	{'h', 'h', 0x0300}, {'i', 0x00ED, 0},
		{'j', 0x01F0, 0},	{'k', 0x1E31, 0},	{'l', 0x0142, 0},	{'m', 'm', 0x0300}, {'n', 0x1F75, 0},
		{'o', 0x00F4, 0},	{'p', 0x1E55, 0},	{'q', 'q', 0x0301}, {'r', 0x0155, 0},	{'s', 0x0161, 0},
		{'t', 0x0167, 0},	{'u', 0x00FC, 0},	{'v', 0x1E7D, 0},	{'w', 0x0175, 0},	{'x', 'x', 0x0301},
		{'y', 0x00FD, 0},	{'z', 0x017A, 0},
};

constexpr char32_t RLO = 0x202E;
constexpr char32_t PDF = 0x202C;

// Rebuilds p_message character by character through p_append, copying the
// placeholders (%s, %d, ...) unchanged when p_skip_placeholders is set.
template <typename AppendFn>
String map_outside_placeholders(const String &p_message, bool p_skip_placeholders, AppendFn p_append) {
	String res;
	for (int i = 0; i < p_message.length(); i++) {
		if (p_skip_placeholders && TranslationDomain::is_placeholder_at(p_message, i)) {
			res += p_message.substr(i, 2);
			i++;
			continue;
		}
		p_append(res, p_message[i]);
	}
	return res;
}

bool is_vowel(char32_t p_char) {
	for (const char c : {'a', 'e', 'i', 'o', 'u', 'A', 'E', 'I', 'O', 'U'}) {
		if (p_char == char32_t(c)) {
			return true;
		}
	}
	return false;
}

void append_accented(String &r_out, char32_t p_char) {
	for (const auto &row : ACCENTS) {
		if (row[0] == p_char) {
			r_out += row[1];
			if (row[2] != 0) {
				r_out += row[2];
			}
			return;
		}
	}
	r_out += p_char;
}

} // namespace translation_domain_pseudo_local

String TranslationDomain::_get_override_string(const String &p_message) const {
	return translation_domain_pseudo_local::map_outside_placeholders(
			p_message, pseudolocalization_skip_placeholders_enabled, [](String &r_res, char32_t) { r_res += '*'; });
}

String TranslationDomain::_double_vowels(const String &p_message) const {
	return translation_domain_pseudo_local::map_outside_placeholders(
			p_message, pseudolocalization_skip_placeholders_enabled, [](String &r_res, char32_t p_char) {
				r_res += p_char;
				if (translation_domain_pseudo_local::is_vowel(p_char)) {
					r_res += p_char;
				}
			});
}

String TranslationDomain::_replace_with_accented_string(const String &p_message) const {
	return translation_domain_pseudo_local::map_outside_placeholders(
			p_message, pseudolocalization_skip_placeholders_enabled, translation_domain_pseudo_local::append_accented);
}

String TranslationDomain::_wrap_with_fakebidi_characters(const String &p_message) const {
	using translation_domain_pseudo_local::PDF;
	using translation_domain_pseudo_local::RLO;
	String res;
	res += RLO;
	for (int i = 0; i < p_message.length(); i++) {
		if (p_message[i] == '\n') {
			res += PDF;
			res += '\n';
			res += RLO;
		} else if (pseudolocalization_skip_placeholders_enabled && TranslationDomain::is_placeholder_at(p_message, i)) {
			res += PDF;
			res += p_message.substr(i, 2);
			res += RLO;
			i++;
		} else {
			res += p_message[i];
		}
	}
	res += PDF;
	return res;
}

String TranslationDomain::_add_padding(const String &p_message, int p_length) const {
	// 32-bit float arithmetic, truncated toward zero.
	const float count = pseudolocalization_expansion_ratio * float(p_length) / 2.0f;
	const int n = count != count			  ? 0
				  : count >= float(INT32_MAX) ? INT32_MAX
											  : (count <= float(INT32_MIN) ? INT32_MIN : int(count));
	const String pad = String("_").repeat(n);
	return pseudolocalization_prefix + pad + p_message + pad + pseudolocalization_suffix;
}

StringName TranslationDomain::pseudolocalize(const StringName &p_message) const {
	String text = p_message;
	if (text.is_empty()) {
		return p_message;
	}
	const int length = text.length();
	if (pseudolocalization_override_enabled) {
		text = _get_override_string(text);
	}
	if (pseudolocalization_double_vowels_enabled) {
		text = _double_vowels(text);
	}
	if (pseudolocalization_accents_enabled) {
		text = _replace_with_accented_string(text);
	}
	if (pseudolocalization_fake_bidi_enabled) {
		text = _wrap_with_fakebidi_characters(text);
	}
	return StringName(_add_padding(text, length));
}
