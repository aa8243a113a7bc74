#include "core/string/string_builder.h"

#include <cstring>

StringBuilder &StringBuilder::append(const String &p_string) {
	ERR_FAIL_COND_V(strings.push_back(p_string) != OK, *this);
	if (appended_strings.push_back(-1) != OK) {
		strings.resize(strings.size() - 1);
		ERR_FAIL_V(*this);
	}
	string_length += p_string.length();
	return *this;
}

StringBuilder &StringBuilder::append(const char *p_latin1) {
	if (!p_latin1) {
		return *this;
	}
	const size_t length = strlen(p_latin1);
	ERR_FAIL_COND_V_MSG(length > size_t(String::MAX_LENGTH), *this, "Text piece too long for a String.");
	ERR_FAIL_COND_V(c_strings.push_back(p_latin1) != OK, *this);
	if (appended_strings.push_back(int32_t(length)) != OK) {
		c_strings.resize(c_strings.size() - 1);
		ERR_FAIL_V(*this);
	}
	string_length += int64_t(length);
	return *this;
}

String StringBuilder::as_string() const {
	if (string_length == 0) {
		return String();
	}
	ERR_FAIL_COND_V_MSG(string_length > String::MAX_LENGTH, String(),
						"Joined text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(string_length + 1) != OK, String());
	char32_t *dst = result.ptrw();
	int64_t string_index = 0;
	int64_t c_string_index = 0;
	for (int64_t i = 0; i < appended_strings.size(); i++) {
		const int32_t piece = appended_strings[i];
		if (piece == -1) {
			const String &text = strings[string_index++];
			memcpy(dst, text.ptr(), size_t(text.length()) * sizeof(char32_t));
			dst += text.length();
		} else {
			// Bytes are Latin-1, as in every other byte-to-String conversion.
			const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c_strings[c_string_index++]);
			for (int32_t j = 0; j < piece; j++) {
				*dst++ = bytes[j];
			}
		}
	}
	*dst = 0;
	return result;
}
