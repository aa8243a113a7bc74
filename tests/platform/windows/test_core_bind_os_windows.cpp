#include "core/core_bind_os.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"

#include <chrono>
#include <thread>

namespace test_core_bind_os_windows_local {

// The script-facing OS over the Windows layer: processes started with real
// arguments, their output read back through pipes.
class CoreBindOSWindowsTest : public OSWindowsTest {
protected:
	CoreBind::OS *bind = nullptr;

	void SetUp() override {
		OSWindowsTest::SetUp();
		bind = memnew(CoreBind::OS);
	}
	void TearDown() override {
		memdelete(bind);
		OSWindowsTest::TearDown();
	}

	Variant call(const char *p_method, std::initializer_list<Variant> p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		Variant result = bind->callp(p_method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
		return result;
	}
};

PackedStringArray strings(std::initializer_list<const char *> p_items) {
	PackedStringArray result;
	for (const char *item : p_items) {
		result.push_back(String::from_utf8(item));
	}
	return result;
}

TEST_F(CoreBindOSWindowsTest, ExecutePassesArgumentsAsGivenAndCapturesOutput) {
	const struct {
		PackedStringArray arguments;
		bool read_stderr;
		int exit_code;
		const char *output;
	} cases[] = {
			{strings({"args", "a b", "x\" & echo injected \"y", "", "$HOME;|`"}), false, 0,
			 "[a b]\n[x\" & echo injected \"y]\n[]\n[$HOME;|`]\n"},
			{strings({"args"}), false, 0, ""},
			{strings({"exit", "7"}), false, 7, ""},
			{strings({"stderr", "problem"}), false, 0, "out\n"},
			{strings({"lines"}), false, 0, "one\ntwo"},
	};
	for (const auto &c : cases) {
		Array output;
		EXPECT_EQ(int(call("execute", {ZV_CHILD_HELPER, c.arguments, output, c.read_stderr})), c.exit_code);
		ASSERT_EQ(output.size(), 1) << String(c.arguments[0]).utf8().get_data();
		EXPECT_EQ(String(output[0]), String::from_utf8(c.output));
	}
	Array merged;
	call("execute", {ZV_CHILD_HELPER, strings({"stderr", "problem"}), merged, true});
	EXPECT_NE(String(merged[0]).find("problem\n"), -1);
	EXPECT_NE(String(merged[0]).find("out\n"), -1);
}

TEST_F(CoreBindOSWindowsTest, ExecuteAppendsOnePerCallAndAnEmptyTextOnFailure) {
	Array output;
	call("execute", {ZV_CHILD_HELPER, strings({"args", "1"}), output});
	{
		ErrorCapture capture;
		EXPECT_EQ(int(call("execute", {temp_path("missing-program"), PackedStringArray(), output})), -1);
		EXPECT_FALSE(capture.get_errors().empty());
	}
	ASSERT_EQ(output.size(), 2);
	EXPECT_EQ(String(output[0]), "[1]\n");
	EXPECT_EQ(String(output[1]), "");
	// A script's default is a fresh array: the call runs and its text is dropped.
	EXPECT_EQ(int(call("execute", {ZV_CHILD_HELPER, strings({"exit", "4"})})), 4);
}

TEST_F(CoreBindOSWindowsTest, StartedProcessesAreWatchedAndKilled) {
	const int sleeper = call("create_process", {ZV_CHILD_HELPER, strings({"sleep"})});
	ASSERT_GT(sleeper, 0);
	EXPECT_TRUE(bool(call("is_process_running", {sleeper})));
	EXPECT_EQ(int(call("get_process_exit_code", {sleeper})), -1);
	EXPECT_EQ(Error(int(call("kill", {sleeper}))), OK);
	EXPECT_FALSE(bool(call("is_process_running", {sleeper})));
	EXPECT_EQ(int(call("get_process_exit_code", {sleeper})), -1);

	const int quick = call("create_process", {ZV_CHILD_HELPER, strings({"exit", "3"})});
	ASSERT_GT(quick, 0);
	while (bool(call("is_process_running", {quick}))) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(int(call("get_process_exit_code", {quick})), 3);
	EXPECT_EQ(int(call("get_process_exit_code", {quick})), 3);
	EXPECT_EQ(Error(int(call("open_with_program", {ZV_CHILD_HELPER, strings({"exit", "0"})}))), OK);

	ErrorCapture capture;
	EXPECT_EQ(int(call("create_process", {temp_path("missing-program"), PackedStringArray()})), -1);
	EXPECT_EQ(Error(int(call("open_with_program", {temp_path("missing-program"), PackedStringArray()}))),
			  ERR_CANT_FORK);
}

} // namespace test_core_bind_os_windows_local
