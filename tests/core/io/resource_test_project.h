#pragma once

// A temporary project folder that "res://" names while a test runs.

#include "core/config/project_settings.h"
#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_os.h"

#include <fstream>
#include <string>

class ResourceProjectTest : public TempDirTest {
protected:
	TestOS os;
	ProjectSettings *settings = nullptr;

	void SetUp() override {
		TempDirTest::SetUp();
		write_file("project.zorva", "config_version=5\n[application]\nconfig/name=\"UidProject\"\n");
		settings = memnew(ProjectSettings);
		ASSERT_EQ(settings->setup(String::from_utf8(root.string().c_str()), String()), OK);
	}
	void TearDown() override {
		memdelete(settings);
		TempDirTest::TearDown();
	}

	void write_file(const std::string &p_relative, const std::string &p_bytes) {
		std::filesystem::create_directories(path_of(p_relative).parent_path());
		std::ofstream out(path_of(p_relative), std::ios::binary);
		out << p_bytes;
	}
};
