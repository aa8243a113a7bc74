// Resource loading through the cache: 1000 small binary resources loaded cold
// (each load reads its file; the resources die after each round) against warm
// (the resources stay alive, so every load is a cache hit); and 100 resources
// requested in the background on the worker pool against loading them one
// after the other on one thread.

#include "benchmarks/bench_ratio.h"

#include "core/io/resource_format_binary.h"
#include "core/object/worker_thread_pool.h"
#include "core/register_core_types.h"
#include "core/variant/dictionary.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/support/test_os.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int SMALL_COUNT = 1000;
constexpr int BACKGROUND_COUNT = 100;

std::string fixture_folder;
std::vector<String> paths;
std::vector<Ref<Resource>> warm_holders;
WorkerThreadPool *pool = nullptr;
TestOS *os = nullptr;

void build_fixture() {
	std::string pattern = (std::filesystem::temp_directory_path() / "zorva-bench-res-XXXXXX").string();
	if (!mkdtemp(pattern.data())) {
		abort();
	}
	fixture_folder = pattern;
	for (int i = 0; i < SMALL_COUNT; i++) {
		Ref<Resource> resource(memnew(Resource));
		resource->set_name(vformat("resource %d with a name of some length", i));
		const String path = String::from_utf8(fixture_folder.c_str()).path_join(vformat("r%d.res", i));
		if (ResourceSaver::save(resource, path) != OK) {
			abort();
		}
		paths.push_back(path);
	}
}

void load_cold(benchmark::State &p_state) {
	for (auto _ : p_state) {
		for (const String &path : paths) {
			Ref<Resource> resource = ResourceLoader::load(path);
			benchmark::DoNotOptimize(resource.ptr());
		}
	}
}

void load_warm(benchmark::State &p_state) {
	for (const String &path : paths) {
		warm_holders.push_back(ResourceLoader::load(path));
	}
	for (auto _ : p_state) {
		for (const String &path : paths) {
			Ref<Resource> resource = ResourceLoader::load(path);
			benchmark::DoNotOptimize(resource.ptr());
		}
	}
	warm_holders.clear();
}

void background_pool(benchmark::State &p_state) {
	for (auto _ : p_state) {
		for (int i = 0; i < BACKGROUND_COUNT; i++) {
			ResourceLoader::load_threaded_request(paths[i], "", false, ResourceFormatLoader::CACHE_MODE_IGNORE);
		}
		for (int i = 0; i < BACKGROUND_COUNT; i++) {
			Ref<Resource> resource = ResourceLoader::load_threaded_get(paths[i]);
			benchmark::DoNotOptimize(resource.ptr());
		}
	}
}

void background_one_thread(benchmark::State &p_state) {
	for (auto _ : p_state) {
		for (int i = 0; i < BACKGROUND_COUNT; i++) {
			Ref<Resource> resource = ResourceLoader::load(paths[i], "", ResourceFormatLoader::CACHE_MODE_IGNORE);
			benchmark::DoNotOptimize(resource.ptr());
		}
	}
}

void register_all() {
	os = memnew(TestOS);
	bench::use_core_types();
	FileAccessUnix::setup();
	DirAccessUnix::setup();
	Thread::make_main_thread();
	// The pool core registration created; unregistering the core types deletes it.
	pool = WorkerThreadPool::get_singleton();
	pool->init();
	build_fixture();
	bench::add_benchmark({"load1000", "engine", "warm"}, load_warm);
	bench::add_benchmark({"load1000", "cold", "warm"}, load_cold);
	bench::add_benchmark({"background100", "engine", "pool"}, background_pool);
	bench::add_benchmark({"background100", "onethread", "pool"}, background_one_thread);
}

} // namespace

int main(int argc, char **argv) {
	const int result = bench::run(argc, argv, register_all);
	std::error_code ignored;
	std::filesystem::remove_all(fixture_folder, ignored);
	return result;
}
