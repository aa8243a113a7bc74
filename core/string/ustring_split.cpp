// Slicing, splitting and joining of String. Occurrences of a separator never
// overlap, and an empty separator never matches except where a split of an
// empty separator is defined as one part per code point.

#include "core/string/ustring.h"

int String::get_slice_count(const String &p_splitter) const {
	const int step = p_splitter.length();
	if (is_empty() || step == 0) {
		return 0;
	}
	int count = 1;
	int position = 0;
	while ((position = find(p_splitter, position)) != -1) {
		count++;
		position += step;
	}
	return count;
}

int String::get_slice_count(const char *p_splitter) const {
	return get_slice_count(String(p_splitter));
}

String String::get_slice(const String &p_splitter, int p_slice) const {
	const int step = p_splitter.length();
	if (is_empty() || step == 0 || p_slice < 0) {
		return String();
	}
	if (find(p_splitter) == -1) {
		return *this;
	}
	int position = 0;
	for (int i = 0;; i++) {
		int end = find(p_splitter, position);
		if (end == -1) {
			end = length();
		}
		if (i == p_slice) {
			return substr(position, end - position);
		}
		if (end == length()) {
			return String();
		}
		position = end + step;
	}
}

String String::get_slice(const char *p_splitter, int p_slice) const {
	return get_slice(String(p_splitter), p_slice);
}

String String::get_slicec(char32_t p_splitter, int p_slice) const {
	const int count = length();
	if (count == 0 || p_slice < 0) {
		return String();
	}
	const char32_t *chars = ptr();
	int part = 0;
	int part_start = 0;
	for (int i = 0; i <= count; i++) {
		if (i < count && chars[i] != p_splitter) {
			continue;
		}
		if (part == p_slice) {
			return substr(part_start, i - part_start);
		}
		part++;
		part_start = i + 1;
	}
	return String();
}

Vector<String> String::split(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> parts;
	const int count = length();
	if (count == 0) {
		if (p_allow_empty) {
			parts.push_back(String());
		}
		return parts;
	}
	const int step = p_splitter.length();
	int position = 0;
	while (true) {
		int end = step == 0 ? position + 1 : find(p_splitter, position);
		if (end == -1) {
			end = count;
		}
		if (p_allow_empty || position < end) {
			if (p_maxsplit > 0 && parts.size() == p_maxsplit) {
				parts.push_back(substr(position, count - position));
				return parts;
			}
			parts.push_back(substr(position, end - position));
		}
		if (end == count) {
			return parts;
		}
		position = end + step;
	}
}

Vector<String> String::split(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return split(String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::rsplit(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	// Collected from the end, then put back in text order.
	Vector<String> parts;
	const int step = p_splitter.length();
	int remaining = length();
	while (true) {
		if (remaining < step || (p_maxsplit > 0 && parts.size() == p_maxsplit)) {
			if (p_allow_empty || remaining > 0) {
				parts.push_back(substr(0, remaining));
			}
			break;
		}
		int left;
		if (step == 0) {
			left = remaining == 1 ? -1 : remaining - 1;
		} else {
			left = rfind(p_splitter, remaining - step);
		}
		if (left < 0) {
			parts.push_back(substr(0, remaining));
			break;
		}
		const int start = left + step;
		if (p_allow_empty || start < remaining) {
			parts.push_back(substr(start, remaining - start));
		}
		remaining = left;
	}
	String *part = parts.ptrw();
	for (int64_t i = 0, j = parts.size() - 1; i < j; i++, j--) {
		String swap = part[i];
		part[i] = part[j];
		part[j] = swap;
	}
	return parts;
}

Vector<String> String::rsplit(const char *p_splitter, bool p_allow_empty) const {
	return rsplit(String(p_splitter), p_allow_empty, 1);
}

Vector<String> String::split_whitespace(int p_maxsplit) const {
	Vector<String> parts;
	const int count = length();
	const char32_t *chars = ptr();
	bool in_word = count > 0 && chars[0] > 32;
	int word_start = 0;
	for (int i = 0; i <= count; i++) {
		if (i < count && chars[i] > 32) {
			if (!in_word) {
				in_word = true;
				word_start = i;
			}
		} else if (in_word) {
			if (p_maxsplit > 0 && parts.size() == p_maxsplit) {
				parts.push_back(substr(word_start, count - word_start));
				return parts;
			}
			parts.push_back(substr(word_start, i - word_start));
			in_word = false;
		}
	}
	return parts;
}

namespace {

// Reads parts of a text in place: each part is ended by a temporary 0 in a
// private copy, so the number reader cannot run on into the separator.
class PartReader {
	String text;

public:
	double read(int p_from, int p_to) {
		char32_t *chars = text.ptrw();
		const char32_t kept = chars[p_to];
		chars[p_to] = 0;
		const double value = built_in_strtod(chars + p_from);
		chars[p_to] = kept;
		return value;
	}

	explicit PartReader(const String &p_text) : text(p_text) {}
};

// Hands the bounds of each part of a text of p_count code points to p_take, in
// order; empty parts only when p_allow_empty. p_find(from, &step) gives where the
// next separator starts (-1 for none) and its length.
template <typename Find, typename Take>
void for_each_part(int p_count, bool p_allow_empty, Find p_find, Take p_take) {
	if (p_count == 0) {
		return;
	}
	int position = 0;
	while (true) {
		int step = 0;
		int end = p_find(position, &step);
		if (end == -1) {
			end = p_count;
		}
		if (p_allow_empty || position < end) {
			p_take(position, end);
		}
		if (end == p_count) {
			return;
		}
		position = end + step;
	}
}

// A for_each_part finder for one separator, which never matches when empty.
auto separator_finder(const String &p_text, const String &p_separator) {
	return [&p_text, &p_separator](int p_from, int *r_step) {
		*r_step = p_separator.length();
		return p_text.find(p_separator, p_from);
	};
}

} // namespace

Vector<double> String::split_floats(const String &p_splitter, bool p_allow_empty) const {
	Vector<double> values;
	PartReader reader(*this);
	for_each_part(length(), p_allow_empty, separator_finder(*this, p_splitter),
				  [&](int p_from, int p_to) { values.push_back(reader.read(p_from, p_to)); });
	return values;
}

Vector<float> String::split_floats_multi(const Vector<String> &p_splitters, bool p_allow_empty) const {
	Vector<float> values;
	// An empty separator would match at every position without moving on.
	Vector<String> splitters;
	for (const String &splitter : p_splitters) {
		if (!splitter.is_empty()) {
			splitters.push_back(splitter);
		}
	}
	PartReader reader(*this);
	for_each_part(
			length(), p_allow_empty,
			[&](int p_from, int *r_step) {
				int key = 0;
				const int end = find_first_of_keys(splitters, p_from, &key);
				*r_step = end == -1 ? 0 : splitters[key].length();
				return end;
			},
			[&](int p_from, int p_to) { values.push_back(float(reader.read(p_from, p_to))); });
	return values;
}

Vector<int32_t> String::split_integers(const String &p_splitter, bool p_allow_empty) const {
	Vector<int32_t> values;
	for_each_part(length(), p_allow_empty, separator_finder(*this, p_splitter), [&](int p_from, int p_to) {
		// Out-of-range values wrap to their low 32 bits.
		values.push_back(int32_t(uint32_t(to_int(ptr() + p_from, p_to - p_from))));
	});
	return values;
}

String String::join(const Vector<String> &p_parts) const {
	if (p_parts.is_empty()) {
		return String();
	}
	if (p_parts.size() == 1) {
		return p_parts[0];
	}
	const int step = length();
	int64_t total = int64_t(step) * (p_parts.size() - 1);
	for (const String &part : p_parts) {
		total += part.length();
	}
	String result;
	int start;
	if (total == 0 || !result._grow_for_append(total, &start)) {
		return String();
	}
	char32_t *dst = result.ptrw();
	for (int64_t i = 0; i < p_parts.size(); i++) {
		if (i > 0) {
			for (int c = 0; c < step; c++) {
				*dst++ = ptr()[c];
			}
		}
		const String &part = p_parts[i];
		for (int c = 0; c < part.length(); c++) {
			*dst++ = part.ptr()[c];
		}
	}
	return result;
}
