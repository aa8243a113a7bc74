#include "tests/kestro_cpp/support/loaded_library.h"

#include "tests/kestro_cpp/support/fake_engine_host.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace fake_host {

namespace loaded_library_local {

// Takes the shared library down to before its core level once every test has
// run. Added while the tests run, it is torn down before the environment that
// set the engine core up, so the library still has an engine to talk to.
class LibraryTeardown : public testing::Environment {
	ZvInitialization record;

public:
	explicit LibraryTeardown(const ZvInitialization &p_record) : record(p_record) {}
	void TearDown() override {
		for (int32_t level = ZV_INITIALIZATION_SCENE; level >= ZV_INITIALIZATION_CORE; level--) {
			record.deinitialize(record.user_data, level);
		}
	}
};

} // namespace loaded_library_local

LoadedLibrary load_library(const char *p_path) {
	LoadedLibrary library;
	library.handle = dlopen(p_path, RTLD_NOW | RTLD_LOCAL);
	if (library.handle == nullptr) {
		return library;
	}
	library.init = reinterpret_cast<ZvInitializationFunction>(dlsym(library.handle, "kestro_cpp_init"));
	static int token = 0;
	library.loaded = library.init != nullptr && library.init(&get_proc_address, &token, &library.record) != 0;
	return library;
}

LoadedLibrary &kestro_library() {
	static LoadedLibrary library = [] {
		LoadedLibrary loaded = load_library(KESTRO_CPP_TESTING_LIBRARY);
		for (int32_t level = ZV_INITIALIZATION_CORE; loaded.loaded && level <= ZV_INITIALIZATION_SCENE; level++) {
			loaded.record.initialize(loaded.record.user_data, level);
		}
		if (loaded.loaded) {
			testing::AddGlobalTestEnvironment(new loaded_library_local::LibraryTeardown(loaded.record));
		}
		return loaded;
	}();
	return library;
}

} // namespace fake_host
