// Trimming, control-character removal and line indentation of String.
// A result equal to the receiver shares its block; indent() and dedent() measure
// their result first and build it in one allocation.

#include "core/string/ustring.h"

namespace {

constexpr char32_t NEWLINE = '\n';

bool is_blank(char32_t p_char) {
	return p_char <= 32;
}

// Collects pieces of text: a first pass only counts, the second copies into
// storage of exactly that size.
class PieceWriter {
	char32_t *dst = nullptr;
	int64_t written = 0;

public:
	void add(const char32_t *p_chars, int64_t p_count) {
		if (dst) {
			for (int64_t i = 0; i < p_count; i++) {
				dst[written + i] = p_chars[i];
			}
		}
		written += p_count;
	}
	int64_t get_written() const { return written; }

	PieceWriter() = default;
	explicit PieceWriter(char32_t *p_dst) : dst(p_dst) {}
};

template <typename Lines>
String build_from_pieces(Lines p_lines) {
	PieceWriter counter;
	p_lines(counter);
	String result;
	if (counter.get_written() == 0 || result.resize(counter.get_written() + 1) != OK) {
		return result;
	}
	PieceWriter writer(result.ptrw());
	p_lines(writer);
	result.ptrw()[counter.get_written()] = 0;
	return result;
}

} // namespace

String String::strip_edges(bool p_left, bool p_right) const {
	const char32_t *chars = ptr();
	int begin = 0;
	int end = length();
	if (p_left) {
		while (begin < end && is_blank(chars[begin])) {
			begin++;
		}
	}
	if (p_right) {
		while (end > begin && is_blank(chars[end - 1])) {
			end--;
		}
	}
	if (begin == 0 && end == length()) {
		return *this;
	}
	return substr(begin, end - begin);
}

String String::lstrip(const String &p_chars) const {
	const char32_t *chars = ptr();
	const int count = length();
	int begin = 0;
	while (begin < count && p_chars.find_char(chars[begin]) != -1) {
		begin++;
	}
	return begin == 0 ? *this : substr(begin, count - begin);
}

String String::rstrip(const String &p_chars) const {
	const char32_t *chars = ptr();
	int end = length();
	while (end > 0 && p_chars.find_char(chars[end - 1]) != -1) {
		end--;
	}
	return end == length() ? *this : substr(0, end);
}

String String::strip_escapes() const {
	// Kept runs go through the validating append, which replaces and reports any
	// code point a String must not hold.
	const char32_t *chars = ptr();
	const int count = length();
	String result;
	int run_start = 0;
	for (int i = 0; i <= count; i++) {
		if (i == count || chars[i] < 32) {
			if (i > run_start) {
				result.append_utf32(Span<char32_t>(chars + run_start, i - run_start));
			}
			run_start = i + 1;
		}
	}
	return result;
}

String String::indent(const String &p_prefix) const {
	if (p_prefix.is_empty()) {
		return *this;
	}
	const char32_t *chars = ptr();
	const int count = length();
	return build_from_pieces([&](PieceWriter &r_out) {
		int line_start = 0;
		for (int i = 0; i <= count; i++) {
			const bool line_ends = i < count && chars[i] == NEWLINE;
			if (!line_ends && i < count) {
				continue;
			}
			const int line_end = line_ends ? i + 1 : count;
			if (line_end > line_start) {
				if (line_end - line_start > 1 || !line_ends) {
					r_out.add(p_prefix.ptr(), p_prefix.length());
				}
				r_out.add(chars + line_start, line_end - line_start);
			}
			line_start = line_end;
		}
	});
}

String String::dedent() const {
	const char32_t *chars = ptr();
	const int count = length();
	// The reference indentation: the blanks that start the first line with content.
	int first_content = 0;
	while (first_content < count && is_blank(chars[first_content])) {
		first_content++;
	}
	int reference_start = first_content;
	while (reference_start > 0 && chars[reference_start - 1] != NEWLINE) {
		reference_start--;
	}
	const char32_t *reference = chars + reference_start;
	const int reference_length = first_content - reference_start;

	return build_from_pieces([&](PieceWriter &r_out) {
		int line_start = 0;
		while (line_start <= count) {
			int line_end = line_start;
			while (line_end < count && chars[line_end] != NEWLINE) {
				line_end++;
			}
			int content_start = line_start;
			while (content_start < line_end && content_start - line_start < reference_length &&
				   chars[content_start] == reference[content_start - line_start]) {
				content_start++;
			}
			bool has_content = false;
			for (int i = line_start; i < line_end && !has_content; i++) {
				has_content = !is_blank(chars[i]);
			}
			if (has_content) {
				r_out.add(chars + content_start, line_end - content_start);
			}
			if (line_end < count) {
				r_out.add(&NEWLINE, 1);
			}
			line_start = line_end + 1;
		}
	});
}
