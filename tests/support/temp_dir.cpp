#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>

void TempDirTest::SetUp() {
	std::string pattern = (std::filesystem::temp_directory_path() / "zorva-test-XXXXXX").string();
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	root = pattern;
}

void TempDirTest::TearDown() {
	std::error_code ignored;
	std::filesystem::remove_all(root, ignored);
}
