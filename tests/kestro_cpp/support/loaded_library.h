#pragma once

// libkestro_cpp loaded into the test process and initialised by the fake
// host up to the scene level, once per test program.

#include "kestro_cpp/binding/extension_interface.h"

#include <string>

namespace fake_host {

struct LoadedLibrary {
	void *handle = nullptr;
	ZvInitializationFunction init = nullptr;
	ZvInitialization record = {};
	bool loaded = false;
};

// Opens a library and calls its entry with the fake host's look-up function.
LoadedLibrary load_library(const char *p_path);
// The test build of the library, initialised at the scene level.
LoadedLibrary &kestro_library();

} // namespace fake_host
