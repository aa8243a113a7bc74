#pragma once

// The first thing the Windows executable runs, before the run-time library's
// start-up: the engine needs SSE4.2, and a processor without it gets a message
// box instead of a crash on the first such instruction.

#include <cstdint>

// Whether SSE4.2 is there: CPUID leaf 1 reports it in ECX bit 20, or the
// system's processor-feature query does.
bool windows_sse42_supported(uint32_t p_cpuid_ecx, bool p_feature_present);

// Checks this processor. False after showing the message, when the process must
// end at once with exit code -1 (0xFFFFFFFF).
bool windows_entry_check();
