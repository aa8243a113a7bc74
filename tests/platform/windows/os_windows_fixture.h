#pragma once

#include "platform/windows/os_windows.h"
#include "tests/support/temp_dir.h"

// An initialised Windows OS object as the OS singleton over a temporary folder.
class OSWindowsTest : public TempDirTest {
protected:
	OS_Windows *os = nullptr;

	void SetUp() override {
		TempDirTest::SetUp();
		os = new OS_Windows;
		os->initialize();
	}
	void TearDown() override {
		os->finalize_core();
		delete os;
		TempDirTest::TearDown();
	}

	String temp_path(const char *p_relative) const { return String::from_utf8((root / p_relative).string().c_str()); }
};
