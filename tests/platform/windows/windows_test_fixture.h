#pragma once

#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include "core/string/ustring.h"

#include <string>

// A temporary folder seen through the Windows layer as "C:/tmp/..." (the host
// layer maps drive C: to the root), with an OS singleton for clocks and the
// file layer's start-up done.
class WindowsLayerTest : public TempDirTest {
protected:
	TestOS os;

	void SetUp() override;
	void TearDown() override;

	// The Windows form of a path inside the temporary folder.
	String win_path(const std::string &p_relative) const;
	// The host file's content, or "<missing>".
	std::string read_host_file(const std::string &p_relative) const;
	void write_host_file(const std::string &p_relative, const std::string &p_content) const;
};
