// The real program, started as a process on a project staged beside it.

#include "tests/support/staged_runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_runtime_end_to_end_local {

std::string read_text(const std::filesystem::path &p_path) {
	std::ifstream file(p_path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

class RuntimeEndToEndTest : public StagedRuntimeTest {
protected:
	// Runs the program from the temporary folder, not the program's own.
	int run(const std::string &p_arguments, std::string &r_output, const std::string &p_environment = std::string()) {
		return run_in(root, p_arguments, r_output, p_environment);
	}
};

TEST_F(RuntimeEndToEndTest, MinimalProjectRunsHeadlessAndQuits) {
	std::string output;
	EXPECT_EQ(run("--headless --quit-after 3 x", output), 0) << output;
	EXPECT_NE(output.find("Zorva Engine v4.7.2"), std::string::npos) << output;
	EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
	EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

TEST_F(RuntimeEndToEndTest, HelpAndVersionExitCleanly) {
	std::string output;
	EXPECT_EQ(run("--help", output), 0);
	EXPECT_NE(output.find("Usage:"), std::string::npos) << output;
	EXPECT_EQ(run("--version", output), 0);
	EXPECT_EQ(output.rfind("4.7.2.stable.custom_build", 0), 0u) << output;
}

TEST_F(RuntimeEndToEndTest, FailuresExitWithOne) {
	const struct {
		const char *arguments;
		const char *message;
	} cases[] = {
			{"--headless --audio-driver", "Missing audio driver argument, aborting."},
			{"--headless --quit", "Error: Can't run project: no main scene defined in the project."},
			{"--path .", "`--path` was specified on the command line"},
			{"--headless --quit x.tscn", "Scene path was specified on the command line"},
			{"--test", "`--test` was specified on the command line"},
	};
	for (const auto &c : cases) {
		std::string output;
		EXPECT_EQ(run(c.arguments, output), 1) << c.arguments;
		EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << "\n" << output;
	}
}

TEST_F(RuntimeEndToEndTest, StartLoadsTheCertificateBundleTheProjectNames) {
	std::ofstream(path_of("game/project.zorva"), std::ios::app)
			<< "\n[network]\n\ntls/certificate_bundle_override=\"res://missing.crt\"\n";
	std::string output;
	EXPECT_EQ(run("--headless --quit-after 1 x", output), 0) << output;
	EXPECT_NE(output.find("Cannot open X509CertificateMbedTLS file 'res://missing.crt'."), std::string::npos) << output;
}

// A UID cache with one entry: UID 34 ("uid://ba") at p_path.
std::string uid_cache_of(const std::string &p_path) {
	std::string bytes("\x01\x00\x00\x00\x22\x00\x00\x00\x00\x00\x00\x00", 12);
	bytes += char(p_path.size());
	return bytes + std::string(3, '\0') + p_path;
}

TEST_F(RuntimeEndToEndTest, StartUpReadsControllerMappingsAndTheUidCache) {
	const std::string project = read_text(path_of("game/project.zorva"));
	const struct {
		const char *name;
		const char *environment;
		std::string uid_cache;
		const char *main_scene;
		const char *arguments;
		int exit_code;
		const char *message;
	} cases[] = {
			{"mapping from the environment", "SDL_GAMECONTROLLERCONFIG='03000000aa,Pad,a:q1'", "", nullptr,
			 "--headless --quit-after 1 x", 0, "Unrecognized input string \"q1\" in mapping:"},
			{"corrupt cache", "", std::string("\x05\x00\x00\x00", 4), nullptr, "--headless --quit-after 1 x", 0,
			 "The UID cache's entry count exceeds the file's length."},
			{"scene argument by UID", "", uid_cache_of("res://main.tscn"), nullptr, "--headless --quit uid://ba", 1,
			 "Scene path was specified on the command line"},
			{"main scene UID without a cache", "", "", "uid://ba", "--headless --quit-after 1", 1,
			 "Main scene's path could not be resolved from UID. Make sure the project is imported first. Aborting."},
			{"main scene UID the cache lacks", "", uid_cache_of("res://other.tscn"), "uid://bb",
			 "--headless --quit-after 1", 0, "Unrecognized UID: \"uid://bb\"."},
	};
	for (const auto &c : cases) {
		std::filesystem::remove_all(path_of("game/.zorva"));
		if (!c.uid_cache.empty()) {
			std::filesystem::create_directories(path_of("game/.zorva"));
			std::ofstream(path_of("game/.zorva/uid_cache.bin"), std::ios::binary) << c.uid_cache;
		}
		std::ofstream settings(path_of("game/project.zorva"));
		settings << project;
		if (c.main_scene) {
			settings << "\n[application]\n\nrun/main_scene=\"" << c.main_scene << "\"\n";
		}
		settings.close();
		std::string output;
		EXPECT_EQ(run(c.arguments, output, c.environment), c.exit_code) << c.name << "\n" << output;
		EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
	}
}

TEST_F(RuntimeEndToEndTest, StartFollowsTheProjectsStartSettings) {
	const std::string project = read_text(path_of("game/project.zorva"));
	const struct {
		const char *name;
		// Keys outside any section go before the project's own lines.
		const char *top;
		const char *settings;
		const char *arguments;
		int exit_code;
		const char *message;
	} cases[] = {
			{"plain main loop", "", "[application]\nrun/main_loop_type=\"MainLoop\"\n", "--headless --quit-after 2 x",
			 0, ""},
			// The alert goes to a message box, not to the output.
			{"unknown main loop", "", "[application]\nrun/main_loop_type=\"Nowhere\"\n", "--headless --quit x", 1, ""},
			{"main loop from a global class",
			 "_global_script_classes=[{\"base\": \"MainLoop\", \"class\": \"MyLoop\", \"language\": \"L\", \"path\": "
			 "\"res://loop.zv\", \"is_abstract\": false, \"is_tool\": false}]\n",
			 "[application]\nrun/main_loop_type=\"MyLoop\"\n", "--headless --quit x", 1,
			 "Could not load global class MyLoop."},
			{"main scene", "", "[application]\nrun/main_scene=\"res://main.tscn\"\n", "--headless --quit", 1,
			 "Failed loading scene: res://main.tscn."},
			{"autoload before the main scene", "",
			 "[application]\nrun/main_scene=\"main.tscn\"\n[autoload]\nThing=\"*res://thing.zv\"\n",
			 "--headless --quit", 1, "Failed to instantiate an autoload, can't load from path: res://thing.zv."},
			{"broken splash", "", "[application]\nboot_splash/image=\"res://splash.jpg\"\n", "--headless --quit x", 0,
			 "Non-existing or invalid boot splash at 'res://splash.jpg'. The only supported format is PNG."},
			{"movie without a writer", "", "", "--headless --quit --write-movie out.xyz x", 0,
			 "Can't find movie writer for file type, aborting: out.xyz"},
	};
	for (const auto &c : cases) {
		std::ofstream(path_of("game/project.zorva")) << c.top << project << "\n" << c.settings;
		std::string output;
		EXPECT_EQ(run(c.arguments, output), c.exit_code) << c.name << "\n" << output;
		EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
	}
}

TEST_F(RuntimeEndToEndTest, ExtensionsHearStartEveryFrameAndShutdown) {
	std::filesystem::create_directories(path_of("game/.zorva"));
	std::ofstream(path_of("game/.zorva/extension_list.cfg")) << "res://hooks.zvextension\n";
	std::ofstream(path_of("game/hooks.zvextension"))
			<< "[configuration]\nentry_symbol = \"zv_test_hooks_init\"\ncompatibility_minimum = \"4.5\"\n"
			   "[libraries]\nwindows.x86_64 = \""
			<< ZV_HOOKS_EXTENSION << "\"\n";
	std::string output;
	ASSERT_EQ(run("--headless --quit-after 3 x", output), 0) << output;
	std::string hooks;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);) {
		if (line.rfind("hooks: ", 0) == 0) {
			hooks += line.substr(7) + " ";
		}
	}
	EXPECT_EQ(hooks, "startup frame frame frame shutdown ") << output;
}

TEST_F(RuntimeEndToEndTest, MissingProjectNamesTheProjectInTheWorkingDirectory) {
	std::filesystem::rename(path_of("game/project.zorva"), path_of("project.zorva"));
	std::string output;
	EXPECT_EQ(run("--headless --quit x", output), 1);
	EXPECT_NE(output.find("Error: Couldn't load project data at path \""), std::string::npos) << output;
	EXPECT_NE(output.find(path_of("game").string() + "\". Is the .pck file missing?"), std::string::npos) << output;
	EXPECT_NE(output.find("\"project.zorva\" was found in the current working directory."), std::string::npos)
			<< output;
}

} // namespace test_runtime_end_to_end_local
