#pragma once

#include "core/string/ustring.h"
#include "tests/support/temp_dir.h"

#include <string>

// A temporary folder with helpers to make and read the raw bytes of files, for
// the tests of the file layer.
class FileFixtureTest : public TempDirTest {
protected:
	// The engine path (host path as a String) of a file in the folder.
	String host(const std::string &p_relative) const;
	void write_bytes(const std::string &p_relative, const std::string &p_bytes) const;
	std::string read_bytes(const std::string &p_relative) const;
};
