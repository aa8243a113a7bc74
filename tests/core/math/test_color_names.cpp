#include "core/math/color.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace test_color_names_local {

const Color RED(1, 0, 0, 1);
const Color DARK_OLIVE_GREEN = Color::hex(0x556B2FFF);

TEST(ColorNames, LookupIgnoresCaseAndSeparators) {
	const std::pair<const char *, int> cases[] = {
			{"ALICE_BLUE", 0},	   {"Alice Blue", 0},	  {"alice-blue", 0}, {"aliceblue", 0}, {"a.l'i_c-e blue", 0},
			{"YELLOW_GREEN", 145}, {"yellow green", 145}, {"", -1},			 {"nonsense", -1}, {"ALICE", -1},
			{"ALICE_BLUEX", -1},   {"ZZZ", -1},			  {"#fff", -1},
	};
	for (const auto &[name, index] : cases) {
		EXPECT_EQ(Color::find_named_color(name), index) << name;
	}
}

// Every entry must find itself: this checks the table's order against the search.
TEST(ColorNames, EveryEntryFindsItself) {
	ASSERT_EQ(Color::get_named_color_count(), 146);
	for (int i = 0; i < Color::get_named_color_count(); i++) {
		EXPECT_EQ(Color::find_named_color(Color::get_named_color_name(i)), i) << Color::get_named_color_name(i);
	}
}

TEST(ColorNames, TableColoursAreBytesOver255) {
	const std::pair<const char *, Color> cases[] = {
			{"ALICE_BLUE", Color(240 / 255.0f, 248 / 255.0f, 1, 1)},
			{"DARK_OLIVE_GREEN", DARK_OLIVE_GREEN},
			{"GRAY", Color::hex(0xBEBEBEFF)},
			{"WEB_GRAY", Color::hex(0x808080FF)},
			{"TRANSPARENT", Color(1, 1, 1, 0)},
			{"YELLOW_GREEN", Color::hex(0x9ACD32FF)},
	};
	for (const auto &[name, color] : cases) {
		EXPECT_EQ(Color::named(name), color) << name;
	}
}

TEST(ColorNames, UnknownNamesAndIndicesAreReported) {
	ErrorCapture capture;
	EXPECT_EQ(Color::named("nonsense"), Color(0, 0, 0, 1));
	EXPECT_EQ(Color::get_named_color(146), Color(0, 0, 0, 1));
	EXPECT_STREQ(Color::get_named_color_name(-1), "");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Method/function failed. Returning: Color()");
	EXPECT_EQ(errors[0].message, "Invalid color name: nonsense.");
}

TEST(ColorNames, FromStringPrefersCodesThenNamesThenTheDefault) {
	const std::pair<const char *, Color> cases[] = {
			{"dark olive green", DARK_OLIVE_GREEN}, {"nonsense", RED}, {"#00ff00", Color(0, 1, 0, 1)},
			{"Web-Gray", Color::hex(0x808080FF)},	{"#12345", RED},   {"", RED},
	};
	ErrorCapture capture;
	const Color fallback = RED;
	for (const auto &[text, color] : cases) {
		EXPECT_EQ(Color::from_string(text, fallback), color) << text;
	}
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(ColorNames, FromCodeReportsUnknownNames) {
	ErrorCapture capture;
	EXPECT_EQ(Color::from_code("#ff000080"), Color(1, 0, 0, 128 / 255.0f));
	EXPECT_EQ(Color::from_code("Dark Olive Green"), DARK_OLIVE_GREEN);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(Color::from_code("no such colour"), Color(0, 0, 0, 1));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid color name: no such colour."});
}

} // namespace test_color_names_local
