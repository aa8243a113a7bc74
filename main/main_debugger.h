#pragma once

// The debugger's part of start-up, of each frame and of clean-up. Main thread only.

#include <cstdint>

struct SetupChoices;

// Registers the debugger's network limits, then starts the debugger the command
// line asks for ("-d" or "--debug": the local one) with its breakpoint options.
// A break lets the editor process p_editor_pid (when not 0) take the focus.
void main_setup_debugger(const SetupChoices &p_choices, int64_t p_editor_pid);
// At the end of the second phase: "--profiling" switches the "scripts" profiler on.
void main_start_debugger_profiling(bool p_profiling);
// Ticks in microseconds; the physics step in seconds.
void main_debugger_iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
							 double p_physics_step);
void main_cleanup_debugger();
