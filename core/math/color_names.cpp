#include "core/math/color.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

namespace {

struct NamedColor {
	const char *name;
	uint32_t rgba; // 8-bit channels as RRGGBBAA.
};

// Sorted by name with the "_" characters left out, which the binary search relies on.
constexpr NamedColor NAMED_COLORS[] = {
#define NAMED_COLOR(m_name, m_rgba) {#m_name, m_rgba},
#include "core/math/color_names.inc"
#undef NAMED_COLOR
};

constexpr int NAMED_COLOR_COUNT = int(sizeof(NAMED_COLORS) / sizeof(NAMED_COLORS[0]));
static_assert(NAMED_COLOR_COUNT == 146);

// Orders a normalised key against a table name read without its "_" characters.
int compare_to_name(const String &p_key, const char *p_name) {
	int key_index = 0;
	for (const char *c = p_name; *c != '\0'; c++) {
		if (*c == '_') {
			continue;
		}
		if (key_index == p_key.length()) {
			return -1;
		}
		const char32_t key_char = p_key[key_index++];
		if (key_char != char32_t(*c)) {
			return key_char < char32_t(*c) ? -1 : 1;
		}
	}
	return key_index == p_key.length() ? 0 : 1;
}

} // namespace

int Color::find_named_color(const String &p_name) {
	const String key = p_name.remove_chars(" -_'.").to_upper();
	int low = 0;
	int high = NAMED_COLOR_COUNT;
	while (low < high) {
		const int middle = low + (high - low) / 2;
		const int order = compare_to_name(key, NAMED_COLORS[middle].name);
		if (order == 0) {
			return middle;
		}
		if (order < 0) {
			high = middle;
		} else {
			low = middle + 1;
		}
	}
	return -1;
}

Color Color::named(const String &p_name) {
	const int index = find_named_color(p_name);
	if (index < 0) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return get_named_color(index);
}

int Color::get_named_color_count() {
	return NAMED_COLOR_COUNT;
}

const char *Color::get_named_color_name(int p_index) {
	ERR_FAIL_INDEX_V(p_index, NAMED_COLOR_COUNT, "");
	return NAMED_COLORS[p_index].name;
}

Color Color::get_named_color(int p_index) {
	ERR_FAIL_INDEX_V(p_index, NAMED_COLOR_COUNT, Color());
	return hex(NAMED_COLORS[p_index].rgba);
}
