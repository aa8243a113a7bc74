#include "platform/windows/os_windows.h"

#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <filesystem>

namespace test_os_windows_library_local {

using OSWindowsLibraryTest = OSWindowsTest;

TEST_F(OSWindowsLibraryTest, LoadsResolvesAndCloses) {
	void *library = nullptr;
	String resolved;
	OS_Windows::OpenDynamicLibraryData data;
	data.r_resolved_path = &resolved;
	data.also_set_library_path = true;
	ASSERT_EQ(os->open_dynamic_library(ZV_TEST_LIBRARY, library, &data), OK);
	EXPECT_EQ(resolved, ZV_TEST_LIBRARY);
	void *symbol = nullptr;
	ASSERT_EQ(os->get_dynamic_library_symbol_handle(library, "zv_test_library_answer", symbol), OK);
	EXPECT_EQ(reinterpret_cast<int (*)()>(symbol)(), 42);
	EXPECT_EQ(os->get_dynamic_library_symbol_handle(library, "missing_symbol", symbol, true), ERR_CANT_RESOLVE);
	EXPECT_EQ(os->close_dynamic_library(library), OK);
}

TEST_F(OSWindowsLibraryTest, MissingSymbolAndLibraryReport) {
	void *library = nullptr;
	ASSERT_EQ(os->open_dynamic_library(ZV_TEST_LIBRARY, library), OK);
	ErrorCapture capture;
	void *symbol = nullptr;
	EXPECT_EQ(os->get_dynamic_library_symbol_handle(library, "missing_symbol", symbol), ERR_CANT_RESOLVE);
	void *other = nullptr;
	EXPECT_EQ(os->open_dynamic_library(temp_path("missing.dll"), other), ERR_FILE_NOT_FOUND);
	std::filesystem::path not_library = root / "bad.dll";
	FILE *f = fopen(not_library.c_str(), "w");
	fputs("not a library", f);
	fclose(f);
	EXPECT_EQ(os->open_dynamic_library(temp_path("bad.dll"), other), ERR_CANT_OPEN);
	auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Method/function failed. Returning: ERR_CANT_RESOLVE");
	EXPECT_EQ(
			errors[0].message,
			"Can't resolve symbol missing_symbol, error: \"Error 127: The specified procedure could not be found.\".");
	EXPECT_EQ(errors[1].error, "Condition \"!FileAccess::exists(path)\" is true. Returning: ERR_FILE_NOT_FOUND");
	EXPECT_EQ(errors[2].error, "Parameter \"r_library_handle\" is null.");
	EXPECT_EQ(errors[2].message, ("Can't open dynamic library: " + temp_path("bad.dll") +
								  ". Error: Error 193: %1 is not a valid Win32 application..")
										 .utf8()
										 .get_data());
	os->close_dynamic_library(library);
}

TEST_F(OSWindowsLibraryTest, TemporaryCopyIsHiddenAndRemovedOnClose) {
	std::filesystem::copy_file(ZV_TEST_LIBRARY, root / "ext.so");
	void *library = nullptr;
	OS_Windows::OpenDynamicLibraryData data;
	data.generate_temp_files = true;
	ErrorCapture capture;
	ASSERT_EQ(os->open_dynamic_library(temp_path("ext.so"), library, &data), OK);
	EXPECT_TRUE(std::filesystem::exists(root / "~ext.so"));
	// The original may be replaced while the copy is loaded.
	EXPECT_TRUE(std::filesystem::remove(root / "ext.so"));
	EXPECT_EQ(os->close_dynamic_library(library), OK);
	EXPECT_FALSE(std::filesystem::exists(root / "~ext.so"));
}

TEST_F(OSWindowsLibraryTest, FinalizeCoreRemovesRemainingCopies) {
	std::filesystem::copy_file(ZV_TEST_LIBRARY, root / "kept.so");
	void *library = nullptr;
	OS_Windows::OpenDynamicLibraryData data;
	data.generate_temp_files = true;
	ASSERT_EQ(os->open_dynamic_library(temp_path("kept.so"), library, &data), OK);
	os->finalize_core();
	EXPECT_FALSE(std::filesystem::exists(root / "~kept.so"));
	os->initialize();
}

} // namespace test_os_windows_library_local
