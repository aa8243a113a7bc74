#include "core/object/script_backtrace.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_script_backtrace_local {

Ref<ScriptBacktrace> sample_backtrace() {
	Vector<ScriptBacktrace::StackFrame> frames;
	frames.push_back({"ready", "main.src", 12});
	frames.push_back({"process", "", 0});
	return Ref<ScriptBacktrace>(memnew(ScriptBacktrace("Sample", frames)));
}

TEST(ScriptBacktrace, FormatIndentsTheHeaderAndTheFrames) {
	const Ref<ScriptBacktrace> backtrace = sample_backtrace();
	EXPECT_EQ(backtrace->get_frame_count(), 2);
	EXPECT_FALSE(backtrace->is_empty());
	EXPECT_EQ(backtrace->format(), String("Sample backtrace (most recent call first):\n"
										  "    [0] ready (main.src:12)\n"
										  "    [1] process"));
	EXPECT_EQ(backtrace->format(2, 1), String("  Sample backtrace (most recent call first):\n"
											  "   [0] ready (main.src:12)\n"
											  "   [1] process"));
}

TEST(ScriptBacktrace, WithoutFramesItIsEmptyAndFormatsAsNothing) {
	const Ref<ScriptBacktrace> backtrace(memnew(ScriptBacktrace("Sample", {})));
	EXPECT_TRUE(backtrace->is_empty());
	EXPECT_EQ(backtrace->format(), String());
	EXPECT_EQ(backtrace->get_language_name(), String("Sample"));
}

TEST(ScriptBacktrace, CopiesOfARefShareOneObject) {
	Ref<ScriptBacktrace> first = sample_backtrace();
	Ref<ScriptBacktrace> second = first;
	EXPECT_EQ(first.ptr(), second.ptr());
	EXPECT_EQ(first->get_reference_count(), 2);
	second = Ref<ScriptBacktrace>();
	EXPECT_EQ(first->get_reference_count(), 1);
	EXPECT_TRUE(first.is_valid());
}

} // namespace test_script_backtrace_local
