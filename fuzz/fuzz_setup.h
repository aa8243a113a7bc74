#pragma once

// Start-up shared by the fuzz targets. The parsers intern names, so the name
// table is set up. Line printing is switched off, so that the reports of
// malformed input cost no I/O; error reports still go to standard error (no OS
// singleton exists), which fuzz.sh closes with libFuzzer's -close_fd_mask while
// libFuzzer and the sanitizers keep their own copy of it. Faults still surface:
// fatal checks and failed FUZZ_CHECKs stop the process, and libFuzzer prints
// the stack and saves the input.

#include "core/error/error_macros.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"

#include <cstdlib>

// A property every input must keep; a failure is a crash that libFuzzer records.
#define FUZZ_CHECK(m_cond) CRASH_COND_MSG(!(m_cond), "Fuzz property broken.")

inline void fuzz_setup() {
	StringName::setup();
	print_to_stdout = false;
	print_error_messages = false;
}

// Registers the core types for the whole run and releases them at exit, before
// the name table's storage goes, so the leak check at exit finds nothing.
inline void fuzz_register_core_types() {
	register_core_types();
	std::atexit([] {
		unregister_core_types();
		StringName::cleanup();
	});
}

// Defines LLVMFuzzerInitialize for a target.
#define FUZZ_SETUP                                                                                                     \
	extern "C" int LLVMFuzzerInitialize(int *, char ***) {                                                             \
		fuzz_setup();                                                                                                  \
		return 0;                                                                                                      \
	}

// Defines LLVMFuzzerInitialize for a target that makes objects: the core types
// are registered for the whole run.
#define FUZZ_SETUP_WITH_CORE_TYPES                                                                                     \
	extern "C" int LLVMFuzzerInitialize(int *, char ***) {                                                             \
		fuzz_setup();                                                                                                  \
		fuzz_register_core_types();                                                                                    \
		return 0;                                                                                                      \
	}
