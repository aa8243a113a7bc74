#include "tests/support/file_fixture.h"

#include <fstream>
#include <sstream>

String FileFixtureTest::host(const std::string &p_relative) const {
	return String::from_utf8(path_of(p_relative).string().c_str());
}

void FileFixtureTest::write_bytes(const std::string &p_relative, const std::string &p_bytes) const {
	std::filesystem::create_directories(path_of(p_relative).parent_path());
	std::ofstream(path_of(p_relative), std::ios::binary) << p_bytes;
}

std::string FileFixtureTest::read_bytes(const std::string &p_relative) const {
	std::ifstream in(path_of(p_relative), std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}
