// Replacing, removing and placeholder formatting of String.
//
// Every operation returns a new value and leaves this String untouched. A
// result that equals this String shares its block; a replacement result is
// built in one allocation of its exact size (removals allocate at the old
// length and shrink once). Result sizes are computed in 64 bits, so a result
// past MAX_LENGTH is refused with a report instead of wrapping.

#include "core/string/ustring.h"

#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cstring>

namespace {

constexpr const char *TOO_LONG_MESSAGE = "Text would exceed the longest length a String can hold.";

void copy_chars(char32_t *p_to, const char32_t *p_from, int64_t p_count) {
	memcpy(p_to, p_from, size_t(p_count) * sizeof(char32_t));
}

// Replaces the key occurrences at p_positions (ascending, non-overlapping) by p_with.
String build_replaced(const String &p_this, const LocalVector<int> &p_positions, int p_key_length,
					  const String &p_with) {
	const int64_t with_length = p_with.length();
	const int64_t total = p_this.length() + int64_t(p_positions.size()) * (with_length - p_key_length);
	ERR_FAIL_COND_V_MSG(total > String::MAX_LENGTH, p_this, TOO_LONG_MESSAGE);
	String result;
	if (total == 0) {
		return result;
	}
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, p_this);
	char32_t *to = result.ptrw();
	const char32_t *from = p_this.ptr();
	int copied = 0;
	for (const int position : p_positions) {
		copy_chars(to, from + copied, position - copied);
		to += position - copied;
		copy_chars(to, p_with.ptr(), with_length);
		to += with_length;
		copied = position + p_key_length;
	}
	copy_chars(to, from + copied, p_this.length() - copied);
	result.ptrw()[total] = 0;
	return result;
}

// Every non-overlapping occurrence of a key of p_key_length code points, found
// left to right by p_find(from), replaced by p_with.
template <typename Find>
String replace_common(const String &p_this, int p_key_length, const String &p_with, Find p_find) {
	if (p_key_length == 0 || p_this.is_empty()) {
		return p_this;
	}
	LocalVector<int> positions;
	for (int position = p_find(0); position >= 0; position = p_find(position + p_key_length)) {
		positions.push_back(position);
	}
	if (positions.is_empty()) {
		return p_this;
	}
	return build_replaced(p_this, positions, p_key_length, p_with);
}

// This text with [p_from, p_to) replaced by p_with.
String splice(const String &p_this, int p_from, int p_to, const String &p_with) {
	LocalVector<int> positions;
	positions.push_back(p_from);
	return build_replaced(p_this, positions, p_to - p_from, p_with);
}

String widen(const char *p_latin1) {
	String result;
	if (p_latin1) {
		result.append_latin1(Span<char>(p_latin1, strlen(p_latin1)));
	}
	return result;
}

bool contains_char(const String &p_keys, char32_t p_char) {
	return p_keys.find_char(p_char) >= 0;
}

bool contains_byte(const char *p_keys, char32_t p_char) {
	for (const char *key = p_keys; *key; key++) {
		if (uint8_t(*key) == p_char) {
			return true;
		}
	}
	return false;
}

// First index whose code point p_is_key accepts, or -1.
template <typename IsKey>
int find_matching(const String &p_this, IsKey p_is_key) {
	const char32_t *chars = p_this.ptr();
	for (int i = 0; i < p_this.length(); i++) {
		if (p_is_key(chars[i])) {
			return i;
		}
	}
	return -1;
}

template <typename IsKey>
String replace_matching(const String &p_this, IsKey p_is_key, char32_t p_with) {
	const int first = find_matching(p_this, p_is_key);
	if (first < 0) {
		return p_this;
	}
	String result = p_this;
	char32_t *chars = result.ptrw();
	for (int i = first; i < result.length(); i++) {
		if (p_is_key(chars[i])) {
			chars[i] = p_with;
		}
	}
	return result;
}

template <typename IsKey>
String remove_matching(const String &p_this, IsKey p_is_key) {
	const int first = find_matching(p_this, p_is_key);
	if (first < 0) {
		return p_this;
	}
	String result;
	ERR_FAIL_COND_V(result.resize(int64_t(p_this.length()) + 1) != OK, p_this);
	char32_t *to = result.ptrw();
	const char32_t *from = p_this.ptr();
	copy_chars(to, from, first);
	int kept = first;
	for (int i = first + 1; i < p_this.length(); i++) {
		if (!p_is_key(from[i])) {
			to[kept++] = from[i];
		}
	}
	if (kept == 0) {
		return String();
	}
	to[kept] = 0;
	ERR_FAIL_COND_V(result.resize(int64_t(kept) + 1) != OK, p_this);
	return result;
}

String replace_chars_common(const String &p_this, const String &p_keys, char32_t p_with) {
	ERR_FAIL_COND_V_MSG(p_with == 0, p_this, "`with` must not be the NUL character.");
	if (p_keys.length() == 1) {
		return p_this.replace_char(p_keys[0], p_with);
	}
	if (p_keys.is_empty()) {
		return p_this;
	}
	return replace_matching(
			p_this, [&](char32_t p_char) { return contains_char(p_keys, p_char); }, p_with);
}

// Start of the first occurrence of p_key inside [p_from, p_to) of p_text, or -1.
int find_in_range(const char32_t *p_text, int p_from, int p_to, const String &p_key) {
	const int key_length = p_key.length();
	const char32_t *key = p_key.ptr();
	for (int i = p_from; i + key_length <= p_to; i++) {
		if (p_text[i] == key[0] && memcmp(p_text + i, key, size_t(key_length) * sizeof(char32_t)) == 0) {
			return i;
		}
	}
	return -1;
}

// A run of the result of format_entries(): template text [from, to) when
// entry < 0, else the value of that entry.
struct FormatPiece {
	int from = 0;
	int to = 0;
	int entry = -1;
};

// Splits the template pieces of p_pieces at the occurrences of entry p_index's key.
LocalVector<FormatPiece> substitute(const String &p_template, const LocalVector<FormatPiece> &p_pieces,
									const StringFormatEntry &p_entry, int p_index) {
	LocalVector<FormatPiece> result;
	const int key_length = p_entry.key.length();
	bool done = false;
	for (const FormatPiece &piece : p_pieces) {
		if (piece.entry >= 0 || done) {
			result.push_back(piece);
			continue;
		}
		int from = piece.from;
		while (!done) {
			const int found = find_in_range(p_template.ptr(), from, piece.to, p_entry.key);
			if (found < 0) {
				break;
			}
			if (found > from) {
				result.push_back({from, found, -1});
			}
			result.push_back({0, 0, p_index});
			from = found + key_length;
			done = p_entry.first_only;
		}
		if (from < piece.to) {
			result.push_back({from, piece.to, -1});
		}
	}
	return result;
}

String join_pieces(const String &p_template, const LocalVector<FormatPiece> &p_pieces,
				   const Span<StringFormatEntry> &p_entries) {
	int64_t total = 0;
	for (const FormatPiece &piece : p_pieces) {
		total += piece.entry < 0 ? piece.to - piece.from : p_entries[piece.entry].value.length();
	}
	ERR_FAIL_COND_V_MSG(total > String::MAX_LENGTH, p_template, TOO_LONG_MESSAGE);
	String result;
	if (total == 0) {
		return result;
	}
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, p_template);
	char32_t *to = result.ptrw();
	for (const FormatPiece &piece : p_pieces) {
		if (piece.entry < 0) {
			copy_chars(to, p_template.ptr() + piece.from, piece.to - piece.from);
			to += piece.to - piece.from;
		} else {
			const String &value = p_entries[piece.entry].value;
			copy_chars(to, value.ptr(), value.length());
			to += value.length();
		}
	}
	*to = 0;
	return result;
}

// The key text of one format value: the placeholder with every "_" standing for p_name.
String format_key(const String &p_placeholder, const String &p_name) {
	return p_placeholder.replace("_", p_name);
}

// An inner [key, value] Array names its key; any other element is numbered by
// its index, or fills the next bare placeholder when the placeholder has no "_".
void add_array_entries(const Array &p_values, const String &p_placeholder, LocalVector<StringFormatEntry> &r_entries) {
	const bool numbered = p_placeholder.find_char('_') >= 0;
	for (int i = 0; i < p_values.size(); i++) {
		const Variant &value = p_values[i];
		if (value.get_type() == Variant::ARRAY) {
			const Array pair = value;
			if (pair.size() != 2) {
				ERR_PRINT(vformat("Invalid format: the inner Array at index %d needs to contain only 2 elements, as a "
								  "key-value pair.",
								  i));
				continue;
			}
			r_entries.push_back({format_key(p_placeholder, pair[0].stringify()), pair[1].stringify()});
		} else if (numbered) {
			r_entries.push_back({format_key(p_placeholder, String::num_int64(i)), value.stringify()});
		} else {
			r_entries.push_back({p_placeholder, value.stringify(), true});
		}
	}
}

void add_dictionary_entries(const Dictionary &p_values, const String &p_placeholder,
							LocalVector<StringFormatEntry> &r_entries) {
	const Array keys = p_values.keys();
	const Array values = p_values.values();
	for (int i = 0; i < keys.size(); i++) {
		r_entries.push_back({format_key(p_placeholder, keys[i].stringify()), values[i].stringify()});
	}
}

// Every property in the object's list order, with its current value.
void add_object_entries(const Object &p_object, const String &p_placeholder,
						LocalVector<StringFormatEntry> &r_entries) {
	List<PropertyInfo> properties;
	p_object.get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		r_entries.push_back({format_key(p_placeholder, property.name), p_object.get(property.name).stringify()});
	}
}

} // namespace

String String::replace(const String &p_key, const String &p_with) const {
	return replace_common(*this, p_key.length(), p_with, [&](int p_from) { return find(p_key, p_from); });
}

String String::replacen(const String &p_key, const String &p_with) const {
	return replace_common(*this, p_key.length(), p_with, [&](int p_from) { return findn(p_key, p_from); });
}

String String::replace_latin1(const char *p_key, const char *p_with) const {
	const int key_length = p_key ? int(strlen(p_key)) : 0;
	return replace_common(*this, key_length, widen(p_with), [&](int p_from) { return find_latin1(p_key, p_from); });
}

String String::replace_first(const String &p_key, const String &p_with) const {
	const int position = p_key.is_empty() ? -1 : find(p_key);
	return position < 0 ? *this : splice(*this, position, position + p_key.length(), p_with);
}

String String::replace_first_latin1(const char *p_key, const char *p_with) const {
	const int position = p_key && *p_key ? find_latin1(p_key) : -1;
	return position < 0 ? *this : splice(*this, position, position + int(strlen(p_key)), widen(p_with));
}

String String::replace_char(char32_t p_key, char32_t p_with) const {
	ERR_FAIL_COND_V_MSG(p_with == 0, *this, "`with` must not be the NUL character.");
	if (p_key == 0) {
		return *this;
	}
	return replace_matching(
			*this, [&](char32_t p_char) { return p_char == p_key; }, p_with);
}

String String::replace_chars(const String &p_keys, char32_t p_with) const {
	return replace_chars_common(*this, p_keys, p_with);
}

String String::replace_chars(const char *p_keys, char32_t p_with) const {
	ERR_FAIL_COND_V_MSG(p_with == 0, *this, "`with` must not be the NUL character.");
	if (!p_keys || !*p_keys) {
		return *this;
	}
	return replace_matching(
			*this, [&](char32_t p_char) { return contains_byte(p_keys, p_char); }, p_with);
}

String String::remove_char(char32_t p_char) const {
	if (p_char == 0) {
		return *this;
	}
	return remove_matching(*this, [&](char32_t p_key) { return p_key == p_char; });
}

String String::remove_chars(const String &p_keys) const {
	if (p_keys.length() == 1) {
		return remove_char(p_keys[0]);
	}
	if (p_keys.is_empty()) {
		return *this;
	}
	return remove_matching(*this, [&](char32_t p_char) { return contains_char(p_keys, p_char); });
}

String String::remove_chars(const char *p_keys) const {
	if (!p_keys || !*p_keys) {
		return *this;
	}
	return remove_matching(*this, [&](char32_t p_char) { return contains_byte(p_keys, p_char); });
}

String String::format(const Variant &p_values, const String &p_placeholder) const {
	LocalVector<StringFormatEntry> entries;
	switch (p_values.get_type()) {
		case Variant::ARRAY:
			add_array_entries(p_values, p_placeholder, entries);
			break;
		case Variant::DICTIONARY:
			add_dictionary_entries(p_values, p_placeholder, entries);
			break;
		case Variant::OBJECT: {
			const Object *obj = p_values.get_validated_object();
			ERR_FAIL_NULL_V(obj, *this);
			add_object_entries(*obj, p_placeholder, entries);
		} break;
		default:
			ERR_PRINT("Invalid type: use Array, Dictionary or Object.");
			return *this;
	}
	return format_entries(Span<StringFormatEntry>(entries.ptr(), entries.size()));
}

String String::format_entries(const Span<StringFormatEntry> &p_entries) const {
	LocalVector<FormatPiece> pieces;
	if (!is_empty()) {
		pieces.push_back({0, length(), -1});
	}
	for (uint64_t i = 0; i < p_entries.size(); i++) {
		if (!p_entries[i].key.is_empty()) {
			pieces = substitute(*this, pieces, p_entries[i], int(i));
		}
	}
	for (const FormatPiece &piece : pieces) {
		if (piece.entry >= 0) {
			return join_pieces(*this, pieces, p_entries);
		}
	}
	return *this;
}
