#include "platform/windows/os_windows.h"

#include "core/object/object.h"
#include "core/os/main_loop.h"
#include "core/os/memory.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include "platform/windows/host/winhost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_os_windows_local {

using OSWindowsLifecycleTest = OSWindowsTest;

TEST_F(OSWindowsLifecycleTest, AttachingToTheParentConsoleReopensStreamsThatLeadNowhere) {
	struct Case {
		const char *label;
		bool parent_console;
		std::vector<int> detached; // Descriptors whose streams have no handle behind them.
		std::vector<std::string> reopens;
	};
	const Case cases[] = {
			{"no parent console", false, {0, 1, 2}, {}},
			{"streams with a handle are left alone", true, {}, {}},
			{"every stream without a handle", true, {0, 1, 2}, {"0 CONIN$ r", "1 CONOUT$ w", "2 CONOUT$ w"}},
			{"only the error stream", true, {2}, {"2 CONOUT$ w"}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		winhost::set_parent_console(c.parent_console);
		winhost::set_detached_streams(c.detached);
		OS_Windows *attached = new OS_Windows;
		EXPECT_EQ(winhost::console_reopens(), c.reopens);
		delete attached;
	}
	winhost::set_parent_console(false);
	winhost::set_detached_streams({});
}

TEST_F(OSWindowsLifecycleTest, TheMainLoopIsDeletedOnceWhileItLives) {
	struct Case {
		const char *label;
		bool freed_elsewhere; // Deleted by someone else before the OS lets go of it.
		bool through_finalize;
	};
	const Case cases[] = {
			{"deleted", false, false},
			{"finalized", false, true},
			{"freed elsewhere, then deleted", true, false},
			{"freed elsewhere, then finalized", true, true},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(os->get_main_loop(), nullptr);
		MainLoop *loop = memnew(MainLoop);
		const ObjectID id = loop->get_instance_id();
		os->set_main_loop(loop);
		EXPECT_EQ(os->get_main_loop(), loop);
		EXPECT_EQ(OS::get_singleton()->get_main_loop(), loop);
		if (c.freed_elsewhere) {
			memdelete(loop);
		}
		if (c.through_finalize) {
			os->finalize();
		} else {
			os->delete_main_loop();
		}
		EXPECT_EQ(os->get_main_loop(), nullptr);
		EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
		// Nothing is left to delete a second time.
		os->delete_main_loop();
	}
}

TEST_F(OSWindowsLifecycleTest, PlatformStringsNameFileExplorer) {
	struct Case {
		int id;
		const char *expected;
		const char *message;
	};
	const Case cases[] = {
			{OS::PLATFORM_STRING_OPEN_IN_FILE_MANAGER, "Open in File Explorer", nullptr},
			{OS::PLATFORM_STRING_SHOW_IN_FILE_MANAGER, "Show in File Explorer", nullptr},
			{7, "", "Couldn't find a string for platform string: 7."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.id);
		ErrorCapture capture;
		EXPECT_EQ(os->get_platform_string(OS::PlatformString(c.id)), String(c.expected));
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), c.message ? 1u : 0u);
		if (c.message) {
			EXPECT_EQ(errors[0].error, "Method/function failed. Returning: \"\"");
			EXPECT_EQ(errors[0].message, c.message);
		}
	}
}

} // namespace test_os_windows_local
