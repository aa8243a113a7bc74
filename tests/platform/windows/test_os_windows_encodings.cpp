#include "platform/windows/os_windows.h"

#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <string>

namespace test_os_windows_encodings_local {

using OSWindowsEncodingsTest = OSWindowsTest;

Vector<uint8_t> bytes_of(const std::string &p_bytes) {
	Vector<uint8_t> bytes;
	for (char c : p_bytes) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

TEST_F(OSWindowsEncodingsTest, RoundTripsThroughCodePagesInAnyLetterCase) {
	const struct {
		const char *encoding;
		const char *text_utf8;
		std::string bytes; // Without the terminating zero unit.
		size_t unit;
	} cases[] = {
			{"UTF-8", "abc", "abc", 1},
			{"windows-1252", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", 1},
			{"Koi8-R", "\xD0\x9F", "\xF0", 1},
			{"shift_jis", "\xE6\x97\xA5", "\x93\xFA", 1},
			{"UTF-16", "a\xC3\xA9", std::string("a\0\xE9\0", 4), 2},
			{"UNICODEFFFE", "a", std::string("\0a", 2), 2},
			{"UTF-32", "\xF0\x9F\x98\x80", std::string("\x00\xF6\x01\x00", 4), 4},
			{"UTF-32BE", "a", std::string("\0\0\0a", 4), 4},
	};
	for (const auto &entry : cases) {
		String text = String::from_utf8(entry.text_utf8);
		Vector<uint8_t> encoded = os->string_to_multibyte(entry.encoding, text);
		std::string terminated = entry.bytes + std::string(entry.unit, '\0');
		EXPECT_EQ(encoded, bytes_of(terminated)) << entry.encoding;
		EXPECT_EQ(os->multibyte_to_string(entry.encoding, bytes_of(entry.bytes)), text) << entry.encoding;
	}
}

TEST_F(OSWindowsEncodingsTest, EmptyInputIsEmptyWithoutAReport) {
	ErrorCapture capture;
	EXPECT_EQ(os->multibyte_to_string("UTF-8", Vector<uint8_t>()), "");
	EXPECT_EQ(os->string_to_multibyte("UTF-8", ""), bytes_of(std::string(1, '\0')));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(OSWindowsEncodingsTest, UnknownAndUnconvertibleEncodingsReport) {
	ErrorCapture capture;
	EXPECT_EQ(os->multibyte_to_string("NOT-AN-ENCODING", bytes_of("x")), "");
	EXPECT_TRUE(os->string_to_multibyte("NOT-AN-ENCODING", "x").is_empty());
	EXPECT_EQ(os->multibyte_to_string("X-ISCII-DE", bytes_of("x")), "");
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Parameter \"encoding\" is null.");
	EXPECT_EQ(errors[0].message, "Conversion failed: Unknown encoding");
	EXPECT_EQ(errors[2].error, "Method/function failed. Returning: String()");
	EXPECT_EQ(errors[2].message, "Conversion failed: Error 87: The parameter is incorrect.");
}

} // namespace test_os_windows_encodings_local
