// Text over FileAccess: lines, tokens, CSV records and whole-file text. Lines and
// tokens read byte by byte through get_8; buffering is the concrete handle's.

#include "core/io/file_access.h"

#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

namespace file_access_text_local {

// Gathers the bytes of one line: 256 bytes inline, then a vector doubling in size.
class CharBuffer {
	uint8_t stack_buffer[256];
	LocalVector<uint8_t> vector;
	uint8_t *buffer = stack_buffer;
	uint32_t capacity = 256;
	uint32_t written = 0;

	bool grow() {
		uint32_t new_capacity = 1;
		while (new_capacity <= written) {
			new_capacity <<= 1;
		}
		const bool first = vector.is_empty();
		vector.resize(new_capacity);
		if (first) {
			memcpy(vector.ptr(), stack_buffer, written);
		}
		buffer = vector.ptr();
		capacity = vector.size();
		ERR_FAIL_COND_V(written >= capacity, false);
		return true;
	}

public:
	void push_back(uint8_t p_byte) {
		if (written >= capacity) {
			ERR_FAIL_COND(!grow());
		}
		buffer[written++] = p_byte;
	}
	String decode() const { return String::from_utf8(reinterpret_cast<const char *>(buffer), int(written)); }
	bool is_empty() const { return written == 0; }
};

} // namespace file_access_text_local

using file_access_text_local::CharBuffer;

String FileAccess::get_line() const {
	CharBuffer line;
	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c == '\r') {
			const uint64_t after = get_position();
			c = get_8();
			if (c != '\n' && !eof_reached()) {
				const_cast<FileAccess *>(this)->seek(after);
			}
			break;
		}
		if (c == '\n' || c == 0 || get_error() != OK) {
			break;
		}
		line.push_back(c);
		c = get_8();
	}
	return line.decode();
}

String FileAccess::get_token() const {
	CharBuffer token;
	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c > ' ') {
			token.push_back(c);
		} else if (!token.is_empty()) {
			break;
		}
		c = get_8();
	}
	return token.decode();
}

Vector<String> FileAccess::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(p_delim.length() != 1, Vector<String>(),
						"Only single character delimiters are supported to parse CSV lines.");
	ERR_FAIL_COND_V_MSG(p_delim[0] == '"', Vector<String>(),
						"The double quotation mark character (\") is not supported as a delimiter for CSV lines.");
	String line;
	// A quoted field may span lines: gather until the quotation marks pair up.
	int quotes = 0;
	do {
		if (eof_reached()) {
			break;
		}
		const String part = get_line();
		line += part + "\n";
		quotes += part.count("\"");
	} while (quotes % 2);
	line = line.substr(0, line.length() - 1);

	Vector<String> fields;
	String current;
	bool in_quote = false;
	const char32_t delim = p_delim[0];
	for (int i = 0; i < line.length(); i++) {
		const char32_t c = line[i];
		if (!in_quote && c == delim) {
			fields.push_back(current);
			current = String();
		} else if (c == '"') {
			if (in_quote && i + 1 < line.length() && line[i + 1] == '"') {
				current += '"';
				i++;
			} else {
				in_quote = !in_quote;
			}
		} else {
			current += c;
		}
	}
	if (in_quote) {
		WARN_PRINT(vformat("Reached end of file before closing '\"' in CSV file '%s'.", get_path()));
	}
	fields.push_back(current);
	return fields;
}

bool FileAccess::store_csv_line(const Vector<String> &p_values, const String &p_delim) {
	ERR_FAIL_COND_V(p_delim.length() != 1, false);
	String line;
	for (int i = 0; i < p_values.size(); i++) {
		String value = p_values[i];
		if (value.find_char('"') != -1 || value.find(p_delim) != -1 || value.find_char('\n') != -1) {
			value = "\"" + value.replace("\"", "\"\"") + "\"";
		}
		line += value;
		if (i < p_values.size() - 1) {
			line += p_delim;
		}
	}
	return store_line(line);
}

String FileAccess::get_as_utf8_string() const {
	const uint64_t len = get_length();
	Vector<uint8_t> bytes;
	ERR_FAIL_COND_V(bytes.resize(int64_t(len) + 1) != OK, String());
	const uint64_t r = get_buffer(bytes.ptrw(), len);
	ERR_FAIL_COND_V(r != len, String());
	return String::from_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(len));
}

String FileAccess::get_as_text() const {
	const uint64_t original = get_position();
	const_cast<FileAccess *>(this)->seek(0);
	const String text = get_as_utf8_string();
	const_cast<FileAccess *>(this)->seek(original);
	return text;
}

bool FileAccess::store_string(const String &p_string) {
	if (p_string.is_empty()) {
		return true;
	}
	const CharString utf8 = p_string.utf8();
	return store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), uint64_t(utf8.length()));
}

bool FileAccess::store_line(const String &p_line) {
	return store_string(p_line) && store_8('\n');
}
