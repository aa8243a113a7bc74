#include "core/string/string_buffer.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_string_buffer_local {

// The code point appended at index i: a repeating run of letters.
char32_t letter(int p_index) {
	return char32_t('a' + p_index % 26);
}

void append_letters(StringBuffer<> &r_buffer, int p_from, int p_to) {
	for (int i = p_from; i < p_to; i++) {
		r_buffer.append(letter(i));
	}
}

String expected_letters(int p_count) {
	String text;
	for (int i = 0; i < p_count; i++) {
		text += letter(i);
	}
	return text;
}

TEST(StringBuffer, EmptyBufferBuildsTheEmptyString) {
	StringBuffer<> buffer;
	EXPECT_EQ(buffer.length(), 0);
	EXPECT_EQ(buffer.build_string(), String());
	EXPECT_EQ(buffer.build_string().size(), 0);
}

TEST(StringBuffer, ShortTextsNeverAllocate) {
	StringBuffer<> buffer;
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		ErrorCapture capture;
		AllocationFailureScope fail_next;
		append_letters(buffer, 0, 63);
		EXPECT_TRUE(capture.get_errors().empty());
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(buffer.length(), 63);
	EXPECT_EQ(buffer.build_string(), expected_letters(63));
}

// The 64th code point moves the text into a 128-entry String: the next 63
// appends fit without allocating, the 128th needs to grow it.
TEST(StringBuffer, SixtyFourthCodePointMovesTheTextIntoA128EntryString) {
	StringBuffer<> buffer;
	append_letters(buffer, 0, 64);
	EXPECT_EQ(buffer.build_string(), expected_letters(64));
	StringBuffer<> growing;
	append_letters(growing, 0, 64);
	{
		ErrorCapture capture;
		AllocationFailureScope fail_next;
		append_letters(growing, 64, 127);
		EXPECT_TRUE(capture.get_errors().empty());
		growing.append(letter(127));
		EXPECT_FALSE(capture.get_errors().empty());
	}
	EXPECT_EQ(growing.length(), 127);
	EXPECT_EQ(growing.build_string(), expected_letters(127));
}

// A failed move out of the inline array refuses the code point instead of
// writing past the array.
TEST(StringBuffer, FailedGrowthRefusesTheCodePoint) {
	StringBuffer<> buffer;
	append_letters(buffer, 0, 63);
	{
		ErrorCapture capture;
		AllocationFailureScope fail_next;
		buffer.append(U'!');
		EXPECT_FALSE(capture.get_errors().empty());
	}
	EXPECT_EQ(buffer.length(), 63);
	EXPECT_EQ(buffer.build_string(), expected_letters(63));
	buffer.append(letter(63));
	EXPECT_EQ(buffer.build_string(), expected_letters(64));
}

TEST(StringBuffer, BuildStringTrimsTheOverflowString) {
	StringBuffer<> buffer;
	append_letters(buffer, 0, 200);
	const String built = buffer.build_string();
	EXPECT_EQ(built.length(), 200);
	EXPECT_EQ(built.size(), 201);
	EXPECT_EQ(built, expected_letters(200));
	append_letters(buffer, 200, 300);
	EXPECT_EQ(built, expected_letters(200));
	EXPECT_EQ(buffer.build_string(), expected_letters(300));
}

TEST(StringBuffer, ReserveBelowTheLengthWarnsOnlyWhenVerbose) {
	StringBuffer<> buffer;
	append_letters(buffer, 0, 10);
	CaptureOS os;
	{
		ErrorCapture capture;
		buffer.reserve(5);
		EXPECT_TRUE(capture.get_errors().empty());
	}
	os.set_stdout_verbose(true);
	ErrorCapture capture;
	buffer.reserve(5);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].shown(),
			  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(buffer.build_string(), expected_letters(10));
}

TEST(StringBuffer, ReserveAheadMovesTheShortText) {
	StringBuffer<> buffer;
	append_letters(buffer, 0, 5);
	buffer.reserve(1000);
	{
		ErrorCapture capture;
		AllocationFailureScope fail_next;
		append_letters(buffer, 5, 1000 - 1);
		EXPECT_TRUE(capture.get_errors().empty());
	}
	EXPECT_EQ(buffer.build_string(), expected_letters(999));
}

} // namespace test_string_buffer_local
