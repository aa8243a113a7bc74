#pragma once

// Main: the runtime's life from the command line to the last clean-up step.
// The process entry calls `setup` (both set-up phases), `start`, then
// `iteration` once per frame until it answers true, then `cleanup`. Main owns
// the core singletons and the servers the set-up phases create and deletes
// them at clean-up in a fixed order. Main thread only.

#include "core/error/error_list.h"

#include <cstdint>

class Main {
public:
	// p_argc/p_argv are the arguments without the program's own path. OK,
	// ERR_HELP after the help or version text, or the failure.
	static Error setup(const char *p_execpath, int p_argc, char *p_argv[], bool p_second_phase = true);
	static Error setup2(bool p_show_boot_logo = true);
	// 0 on success.
	static int start();
	// One frame; true when the main loop asks to quit.
	static bool iteration();
	static void cleanup();
	// Whether a frame is running (the window procedure must not start another).
	static bool is_iterating();
};
