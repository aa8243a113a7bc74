#include "tests/kestro_cpp/support/loaded_library.h"

#include "tests/kestro_cpp/support/fake_engine_host.h"

#include <dlfcn.h>

namespace fake_host {

LoadedLibrary load_library(const char *p_path) {
	LoadedLibrary library;
	library.handle = dlopen(p_path, RTLD_NOW | RTLD_LOCAL);
	if (library.handle == nullptr) {
		return library;
	}
	library.init = reinterpret_cast<ZvInitializationFunction>(dlsym(library.handle, "kestro_cpp_init"));
	static int token = 0;
	library.loaded = library.init != nullptr &&
					 library.init(reinterpret_cast<ZvGetProcAddress>(&get_proc_address), &token, &library.record) != 0;
	return library;
}

LoadedLibrary &kestro_library() {
	static LoadedLibrary library = [] {
		LoadedLibrary loaded = load_library(KESTRO_CPP_TESTING_LIBRARY);
		for (int32_t level = ZV_INITIALIZATION_CORE; loaded.loaded && level <= ZV_INITIALIZATION_SCENE; level++) {
			loaded.record.initialize(loaded.record.user_data, level);
		}
		return loaded;
	}();
	return library;
}

} // namespace fake_host
