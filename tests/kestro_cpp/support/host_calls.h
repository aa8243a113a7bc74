#pragma once

// Shorthands of the tests for calling a library object through the fake host
// and waiting, as the main loop, for the signals it queues.

#include "tests/kestro_cpp/support/fake_engine_host.h"

#include <string>
#include <vector>

namespace fake_host {

// Runs deferred calls until p_signal arrives on any object (at most about 4 s).
// Signals seen before it are appended to r_before when given.
EmittedSignal wait_for_signal(const std::string &p_signal, std::vector<EmittedSignal> *r_before = nullptr);

// Bytes of the texture a variant holds; empty for no texture.
std::vector<uint8_t> texture_bytes(const Variant &p_texture);

std::vector<std::string> signal_names(const std::vector<EmittedSignal> &p_signals);

} // namespace fake_host
