#include "core/object/script_backtrace.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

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

Array single(const Variant &p_value) {
	Array result;
	result.push_back(p_value);
	return result;
}

// A language stopped in two frames, with one global and, per level, locals and
// members; the members' values run one short of their names.
struct BacktraceTestLanguage {
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = memnew(ScriptTestInstance);

	BacktraceTestLanguage() {
		script->answer("_get_name", "Sample");
		Array frames;
		for (int level = 0; level < 2; level++) {
			Dictionary frame;
			frame["file"] = level == 0 ? "main.src" : "";
			frame["func"] = level == 0 ? "ready" : "process";
			frame["line"] = 12 + level;
			frames.push_back(frame);
		}
		script->answer("_debug_get_current_stack_info", frames);
		script->methods["_debug_get_globals"] = [](const Variant **, int) {
			Dictionary globals;
			globals["globals"] = PackedStringArray({"g"});
			globals["values"] = single(1);
			return Variant(globals);
		};
		script->methods["_debug_get_stack_level_locals"] = [](const Variant **p_args, int) {
			Dictionary locals;
			locals["locals"] = PackedStringArray({"level"});
			locals["values"] = single(*p_args[0]);
			return Variant(locals);
		};
		script->methods["_debug_get_stack_level_members"] = [](const Variant **, int) {
			Dictionary members;
			members["members"] = PackedStringArray({"a", "b"});
			members["values"] = single("x");
			return Variant(members);
		};
		language->set_script_instance(script);
	}
	~BacktraceTestLanguage() { memdelete(language); }
};

TEST(ScriptBacktrace, CapturesTheFramesAndOnlyWhenAskedTheVariables) {
	BacktraceTestLanguage sample;
	const Ref<ScriptBacktrace> bare(memnew(ScriptBacktrace(sample.language, false)));
	EXPECT_EQ(bare->format(), sample_backtrace()->format());
	EXPECT_EQ(bare->get_global_variable_count(), 0);
	EXPECT_EQ(bare->get_local_variable_count(1), 0);
	EXPECT_EQ(bare->get_member_variable_count(0), 0);

	const Ref<ScriptBacktrace> full(memnew(ScriptBacktrace(sample.language, true)));
	EXPECT_EQ(full->get_global_variable_name(0), String("g"));
	EXPECT_TRUE(same_value(full->get_global_variable_value(0), 1));
	EXPECT_TRUE(same_value(full->get_local_variable_value(1, 0), 1));
	EXPECT_EQ(full->get_member_variable_count(0), 2);
	EXPECT_TRUE(same_value(full->get_member_variable_value(0, 1), Variant()));
	EXPECT_TRUE(same_value(full->call("get_frame_file", 0), "main.src"));
}

TEST(ScriptBacktrace, OutOfRangeIndicesReportAndGiveTheFallbacks) {
	BacktraceTestLanguage sample;
	const Ref<ScriptBacktrace> backtrace(memnew(ScriptBacktrace(sample.language, true)));
	ErrorCapture capture;
	EXPECT_EQ(backtrace->get_frame_line(-1), -1);
	EXPECT_EQ(backtrace->get_frame_line(2), -1);
	EXPECT_EQ(backtrace->get_local_variable_count(5), 0);
	EXPECT_TRUE(same_value(backtrace->get_local_variable_value(0, 3), String()));
	EXPECT_TRUE(same_value(backtrace->get_global_variable_value(1), String()));
	EXPECT_EQ(backtrace->get_member_variable_name(0, 2), String());
	EXPECT_EQ(capture.get_errors().size(), 6u);
}

} // namespace test_script_backtrace_local
