#include "core/debugger/script_debugger.h"

#include "core/debugger/engine_debugger.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace test_script_debugger_local {

// A script language whose frame count is answered by p_count_hook; the local
// debugger asks for it once per break.
ScriptLanguageExtension *language_counting_frames(std::function<Variant()> p_count_hook) {
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptTestInstance *script = memnew(ScriptTestInstance);
	script->methods[StringName("_debug_get_stack_level_count")] = [p_count_hook](const Variant **, int) {
		return p_count_hook();
	};
	language->set_script_instance(script);
	return language;
}

TEST(ScriptDebugger, ABreakInsideABreakRestoresTheOuterLanguage) {
	TestOS os;
	os.set_stdout_enabled(false);
	ErrorCapture capture;
	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	ScriptDebugger *script_debugger = EngineDebugger::get_script_debugger();
	ASSERT_NE(script_debugger, nullptr);

	ScriptLanguage *seen_inside = nullptr;
	ScriptLanguage *seen_after = nullptr;
	ScriptLanguageExtension *inner = language_counting_frames([&] {
		seen_inside = script_debugger->get_break_language();
		return Variant(0);
	});
	ScriptLanguageExtension *outer = language_counting_frames([&] {
		script_debugger->debug(inner, true, false);
		seen_after = script_debugger->get_break_language();
		return Variant(0);
	});
	script_debugger->debug(outer, true, false);
	EXPECT_EQ(seen_inside, inner);
	EXPECT_EQ(seen_after, outer);
	EXPECT_EQ(script_debugger->get_break_language(), nullptr);

	EngineDebugger::deinitialize();
	memdelete(outer);
	memdelete(inner);
}

TEST(ScriptDebuggerConcurrency, ScriptThreadsReadBreakpointsWhileTheyChange) {
	ScriptDebugger table;
	const StringName source("res://a.zs");
	std::atomic<bool> done{false};
	std::atomic<int> hits{0};
	std::vector<std::thread> readers;
	for (int r = 0; r < 2; r++) {
		readers.emplace_back([&] {
			for (int line = 0; !done.load(); line = (line + 1) % 64) {
				if (table.is_breakpoint(line, source)) {
					hits++;
				}
			}
		});
	}
	for (int i = 0; i < 4000; i++) {
		table.insert_breakpoint(i % 64, source);
		table.remove_breakpoint((i + 32) % 64, source);
		if (i % 1000 == 999) {
			table.clear_breakpoints();
		}
	}
	done = true;
	for (std::thread &reader : readers) {
		reader.join();
	}
	table.insert_breakpoint(3, source);
	EXPECT_TRUE(table.is_breakpoint(3, source));
	EXPECT_EQ(table.get_breakpoints().size(), 1u);
}

} // namespace test_script_debugger_local
