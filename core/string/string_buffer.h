#pragma once

// StringBuffer<N>: collects a text one code point at a time without touching
// the heap while it stays below N code points. A longer text moves into a
// String that grows by powers of two; that String's size is a capacity, and
// only build_string() trims it to the text. Not thread-safe; meant to live on
// the stack of one tokenizer.

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/typedefs.h"

#include <cstring>

template <int N = 64>
class StringBuffer {
	static_assert(N > 1, "the inline array holds at least one code point and a terminator");

	char32_t short_buffer[N];
	String buffer;
	int string_length = 0;

	// The overflow String holds the text once it has size above 1.
	bool is_overflowing() const { return buffer.size() > 1; }

public:
	// Makes room for p_capacity code points, the terminator included.
	void reserve(int p_capacity) {
		if (p_capacity > N) {
			if (buffer.size() >= p_capacity) {
				return;
			}
			const bool moving = !is_overflowing();
			ERR_FAIL_COND(buffer.resize(next_power_of_2(uint32_t(p_capacity))) != OK);
			if (moving && string_length > 0) {
				memcpy(buffer.ptrw(), short_buffer, size_t(string_length) * sizeof(char32_t));
			}
		} else if (p_capacity < string_length && is_print_verbose_enabled()) {
			WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
	}

	StringBuffer &append(char32_t p_char) {
		reserve(string_length + 2);
		if (is_overflowing()) {
			ERR_FAIL_COND_V(buffer.size() < string_length + 2, *this);
			buffer.ptrw()[string_length] = p_char;
		} else {
			ERR_FAIL_COND_V(string_length + 2 > N, *this);
			short_buffer[string_length] = p_char;
		}
		string_length++;
		return *this;
	}

	StringBuffer &append(const char32_t *p_chars, int p_count) {
		reserve(string_length + p_count + 1);
		char32_t *destination = is_overflowing() ? buffer.ptrw() : short_buffer;
		ERR_FAIL_COND_V((is_overflowing() ? buffer.size() : N) < string_length + p_count + 1, *this);
		memcpy(destination + string_length, p_chars, size_t(p_count) * sizeof(char32_t));
		string_length += p_count;
		return *this;
	}

	// The collected text. The buffer stays usable and keeps its contents.
	String build_string() {
		if (is_overflowing()) {
			buffer.ptrw()[string_length] = 0;
			buffer.resize(string_length + 1);
			return buffer;
		}
		short_buffer[string_length] = 0;
		return String(short_buffer);
	}

	int length() const { return string_length; }
};
