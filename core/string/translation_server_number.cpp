// Native digits: number text between the plain form and a locale's own
// digits, decimal separator, exponent marks and percent sign.

#include "core/string/locales.h"
#include "core/string/translation_server.h"
#include "core/string/translation_server_tables.h"

namespace translation_server_number_local {

const NumSystemRow *row_for(const String &p_locale) {
	const int *index = LocaleTables::get().num_system_map.getptr(p_locale);
	return index ? &LocaleTables::num_system(*index) : nullptr;
}

} // namespace translation_server_number_local

String TranslationServer::format_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const NumSystemRow *row = translation_server_number_local::row_for(p_locale);
	if (!row) {
		return p_string;
	}
	String res = p_string.replace("e", String(row->exponent_lower)).replace("E", String(row->exponent_upper));
	char32_t *chars = res.ptrw();
	for (int i = 0; i < res.length(); i++) {
		if (chars[i] >= '0' && chars[i] <= '9') {
			chars[i] = row->digits[chars[i] - '0'];
		} else if (chars[i] == ',' || chars[i] == '.') {
			chars[i] = row->digits[10];
		}
	}
	return res;
}

String TranslationServer::parse_number(const String &p_string, const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), p_string);
	const NumSystemRow *row = translation_server_number_local::row_for(p_locale);
	if (!row) {
		return p_string;
	}
	String res = p_string.replace(String(row->exponent_lower), "e").replace(String(row->exponent_upper), "E");
	char32_t *chars = res.ptrw();
	for (int i = 0; i < res.length(); i++) {
		if (chars[i] == row->digits[10]) {
			chars[i] = '.';
			continue;
		}
		for (int k = 0; k < 10; k++) {
			if (chars[i] == row->digits[k]) {
				chars[i] = char32_t('0' + k);
				break;
			}
		}
	}
	return res;
}

String TranslationServer::get_percent_sign(const String &p_locale) const {
	ERR_FAIL_COND_V(p_locale.is_empty(), "%");
	const NumSystemRow *row = translation_server_number_local::row_for(p_locale);
	return row ? String(row->percent_sign) : String("%");
}
