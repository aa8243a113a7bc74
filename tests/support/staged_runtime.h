#pragma once

// The real program staged with the minimal project in a "game" folder of a
// temporary directory, for tests that start it as a process. The test program
// defines ZV_RUNTIME_PATH and ZV_MINIMAL_PROJECT.

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class StagedRuntimeTest : public TempDirTest {
protected:
	// The folder holding the program and the project.
	std::filesystem::path game;

	void SetUp() override {
		TempDirTest::SetUp();
		game = path_of("game");
		std::filesystem::create_directories(game);
		std::filesystem::copy_file(ZV_RUNTIME_PATH, game / "zorva_runtime");
		std::filesystem::copy_file(std::filesystem::path(ZV_MINIMAL_PROJECT) / "project.zorva", game / "project.zorva");
	}

	// Runs the program from p_directory with p_environment's assignments added;
	// answers its exit code and fills r_output with what it printed.
	int run_in(const std::filesystem::path &p_directory, const std::string &p_arguments, std::string &r_output,
			   const std::string &p_environment = std::string()) {
		const std::filesystem::path output = path_of("output.txt");
		const std::string command = "cd '" + p_directory.string() + "' && " + p_environment + " HOME='" +
									root.string() + "' '" + (game / "zorva_runtime").string() + "' " + p_arguments +
									" > '" + output.string() + "' 2>&1";
		const int status = std::system(command.c_str());
		std::ifstream file(output);
		std::stringstream text;
		text << file.rdbuf();
		r_output = text.str();
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}
};
