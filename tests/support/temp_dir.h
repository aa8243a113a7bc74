#pragma once

#include <filesystem>

#include <gtest/gtest.h>

// A fresh, empty folder per test, removed with everything in it afterwards.
class TempDirTest : public testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;

	// Absolute path of a file or folder inside the temporary folder.
	std::filesystem::path path_of(const std::filesystem::path &p_relative) const { return root / p_relative; }

	std::filesystem::path root;
};
