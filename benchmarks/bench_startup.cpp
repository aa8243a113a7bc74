// Start-up to the first frame and a clean exit: zorva_runtime running the
// minimal project headless for one frame, against `lua5.4 -e ''` as the floor
// of a process that starts an interpreter and exits. Pass
// --benchmark_repetitions=5 for the median of several runs.

#include "benchmarks/bench_ratio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs p_argv with its output discarded; aborts the benchmark on a failure.
void spawn_and_wait(benchmark::State &p_state, const std::vector<std::string> &p_argv) {
	std::vector<char *> argv;
	for (const std::string &arg : p_argv) {
		argv.push_back(const_cast<char *>(arg.c_str()));
	}
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	for (auto _ : p_state) {
		pid_t pid = 0;
		int status = 0;
		if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
			waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
			p_state.SkipWithError("the program did not run to a clean exit");
			break;
		}
	}
	posix_spawn_file_actions_destroy(&actions);
}

// The runtime copied beside the minimal project, as a project is shipped.
std::string stage_minimal_project() {
	const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zorva-bench-startup";
	std::filesystem::create_directories(folder);
	const auto overwrite = std::filesystem::copy_options::overwrite_existing;
	std::filesystem::copy_file(ZV_RUNTIME_PATH, folder / "zorva_runtime", overwrite);
	std::filesystem::copy_file(std::filesystem::path(ZV_MINIMAL_PROJECT) / "project.zorva", folder / "project.zorva",
							   overwrite);
	return (folder / "zorva_runtime").string();
}

void register_all() {
	const std::string &runtime = bench::keep(stage_minimal_project());
	const std::vector<std::string> &engine =
			bench::keep(std::vector<std::string>{runtime, "--headless", "--quit", "x"});
	const std::vector<std::string> &lua = bench::keep(std::vector<std::string>{"lua5.4", "-e", ""});
	bench::add_benchmark({"start-up, first frame, exit", "engine", "minimal"}, spawn_and_wait, std::cref(engine));
	bench::add_benchmark({"start-up, first frame, exit", "lua5.4", "minimal"}, spawn_and_wait, std::cref(lua));
}

} // namespace

int main(int argc, char **argv) {
	const int result = bench::run(argc, argv, register_all);
	std::filesystem::remove_all(std::filesystem::temp_directory_path() / "zorva-bench-startup");
	return result;
}
