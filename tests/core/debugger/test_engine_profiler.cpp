#include "core/debugger/engine_profiler.h"

#include "core/debugger/engine_debugger.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_engine_profiler_local {

// A debugger that does nothing but drive the profilers.
class ProfilerDrivingDebugger : public EngineDebugger {
public:
	void send_message(const String &, const Array &) override {}
	void report_error(const String &, const String &, int, const String &, const String &, bool, ErrorType) override {}
	void debug(bool, bool) override {}
};

// A native profiler: its own operations replace the script dispatch.
class NativeTestProfiler : public EngineProfiler {
public:
	std::vector<std::string> *calls = nullptr;

	void toggle(bool p_enable, const Array &) override { calls->push_back(p_enable ? "native on" : "native off"); }
};

class EngineProfilerTest : public testing::Test {
protected:
	TestOS os;
	ErrorCapture capture;

	void TearDown() override { EngineDebugger::deinitialize(); }
};

TEST_F(EngineProfilerTest, BindingEntersTheRegistryOnceUnderOneName) {
	Ref<EngineProfiler> profiler;
	profiler.instantiate();
	EXPECT_FALSE(profiler->is_bound());
	EXPECT_EQ(profiler->unbind(), ERR_UNCONFIGURED);
	EXPECT_EQ(profiler->bind("first"), OK);
	EXPECT_TRUE(EngineDebugger::has_profiler("first"));
	EXPECT_EQ(profiler->bind("second"), ERR_ALREADY_IN_USE);
	EXPECT_FALSE(EngineDebugger::has_profiler("second"));

	// A name another profiler holds is refused, and that profiler keeps it.
	Ref<EngineProfiler> other;
	other.instantiate();
	EXPECT_EQ(other->bind("first"), ERR_ALREADY_IN_USE);
	EXPECT_FALSE(other->is_bound());
	other.unref();
	EXPECT_TRUE(EngineDebugger::has_profiler("first"));

	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"!is_bound()\" is true. Returning: ERR_UNCONFIGURED",
										"Condition \"is_bound()\" is true. Returning: ERR_ALREADY_IN_USE",
										"Profiler already registered: 'first'."}));
	EXPECT_EQ(profiler->unbind(), OK);
	EXPECT_FALSE(EngineDebugger::has_profiler("first"));
	EXPECT_EQ(profiler->bind("first"), OK);
	// Dropping the last reference unbinds.
	profiler.unref();
	EXPECT_FALSE(EngineDebugger::has_profiler("first"));
}

TEST_F(EngineProfilerTest, ScriptOverridesReceiveTheRegistryCallbacks) {
	ProfilerDrivingDebugger debugger;
	Ref<EngineProfiler> profiler;
	profiler.instantiate();
	ScriptTestInstance *script = memnew(ScriptTestInstance);
	std::vector<std::string> seen;
	script->methods[StringName("_toggle")] = [&](const Variant **p_args, int p_count) {
		seen.push_back("toggle " + std::to_string(p_count) + " " + (bool(*p_args[0]) ? "on" : "off") + " " +
					   std::to_string(Array(*p_args[1]).size()));
		return Variant();
	};
	script->methods[StringName("_add_frame")] = [&](const Variant **p_args, int) {
		seen.push_back("add " + std::to_string(Array(*p_args[0]).size()));
		return Variant();
	};
	script->methods[StringName("_tick")] = [&](const Variant **p_args, int p_count) {
		seen.push_back("tick " + std::to_string(p_count) + " " + std::to_string(double(*p_args[0])) + " " +
					   std::to_string(double(*p_args[3])));
		return Variant();
	};
	profiler->set_script_instance(script);
	ASSERT_EQ(profiler->bind("scripted"), OK);

	debugger.profiler_enable("scripted", true, Array{1, 2});
	EngineDebugger::profiler_add_frame_data("scripted", Array{1, 2, 3});
	debugger.iteration(1500000, 0, 0, 0.125);
	// Releasing the bound profiler unbinds it; the object released its script
	// instance before destruction, so the switch-off no longer reaches the script.
	profiler.unref();
	EXPECT_FALSE(EngineDebugger::has_profiler("scripted"));
	EXPECT_EQ(seen, (std::vector<std::string>{"toggle 2 on 2", "add 3", "tick 4 1.500000 0.125000"}));
}

TEST_F(EngineProfilerTest, NativeOverridesAreNotCalledOnceDestructionStarted) {
	ProfilerDrivingDebugger debugger;
	std::vector<std::string> calls;
	Ref<NativeTestProfiler> profiler;
	profiler.instantiate();
	profiler->calls = &calls;
	ASSERT_EQ(profiler->bind("native"), OK);
	debugger.profiler_enable("native", true);
	profiler.unref();
	EXPECT_EQ(calls, std::vector<std::string>{"native on"});
	EXPECT_FALSE(EngineDebugger::has_profiler("native"));
}

TEST_F(EngineProfilerTest, LibraryImplementationsReceiveNativeValues) {
	ProfilerDrivingDebugger debugger;
	Ref<EngineProfiler> profiler;
	profiler.instantiate();
	ScriptTestLibrary library;
	std::vector<double> times;
	library.implementations[StringName("_tick")] = [&](const void *const *p_args, void *) {
		for (int i = 0; i < 4; i++) {
			times.push_back(*static_cast<const double *>(p_args[i]));
		}
	};
	library.attach(profiler.ptr());
	ASSERT_EQ(profiler->bind("library"), OK);
	debugger.profiler_enable("library", true);
	debugger.iteration(2000000, 1000000, 500000, 0.25);
	debugger.iteration(2000000, 1000000, 500000, 0.25);
	EXPECT_EQ(times, (std::vector<double>{2.0, 1.0, 0.5, 0.25, 2.0, 1.0, 0.5, 0.25}));
	// The look-up happens once; "not found" for the other two is cached too.
	EXPECT_EQ(library.lookups.size(), 2u);
	ScriptTestLibrary::detach(profiler.ptr());
}

} // namespace test_engine_profiler_local
