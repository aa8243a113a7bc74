#pragma once

// Start-up shared by the fuzz targets: the name table the parsers intern into,
// and an OS singleton with both output streams off, so that the reports the
// engine prints about malformed input cost no I/O and do not bury the fuzzer's
// own output. Faults still surface: fatal checks and failed FUZZ_CHECKs stop
// the process, and libFuzzer prints the stack and saves the input.

#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"

// A property every input must keep; a failure is a crash that libFuzzer records.
#define FUZZ_CHECK(m_cond) CRASH_COND_MSG(!(m_cond), "Fuzz property broken.")

inline void fuzz_setup() {
	StringName::setup();
	// Reachable for the whole run, so the leak checker never counts it.
	static OS *os = memnew(OS);
	os->set_stdout_enabled(false);
	os->set_stderr_enabled(false);
	print_to_stdout = false;
	print_error_messages = false;
	printing_ready = true;
}

// Defines LLVMFuzzerInitialize for a target.
#define FUZZ_SETUP                                                                                                     \
	extern "C" int LLVMFuzzerInitialize(int *, char ***) {                                                             \
		fuzz_setup();                                                                                                  \
		return 0;                                                                                                      \
	}
