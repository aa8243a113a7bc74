#include "tests/platform/windows/windows_test_fixture.h"

#include "drivers/windows/file_access_windows.h"

#include <fstream>
#include <sstream>

void WindowsLayerTest::SetUp() {
	TempDirTest::SetUp();
	FileAccessWindows::initialize();
}

void WindowsLayerTest::TearDown() {
	FileAccess::set_save_and_swap(false);
	FileAccessWindows::finalize();
	TempDirTest::TearDown();
}

String WindowsLayerTest::win_path(const std::string &p_relative) const {
	std::string path = "C:" + (p_relative.empty() ? root : root / p_relative).string();
	return String::from_utf8(path.c_str());
}

std::string WindowsLayerTest::read_host_file(const std::string &p_relative) const {
	std::ifstream in(path_of(p_relative), std::ios::binary);
	if (!in) {
		return "<missing>";
	}
	std::stringstream content;
	content << in.rdbuf();
	return content.str();
}

void WindowsLayerTest::write_host_file(const std::string &p_relative, const std::string &p_content) const {
	std::ofstream out(path_of(p_relative), std::ios::binary);
	out << p_content;
}
