#pragma once

// Sets up what the core registers at start-up: the operator table, the
// constructor table, the built-in method registry and the core classes.
// The runtime and the test programs call the same functions, once, after
// StringName::setup and before anything applies an operator or creates an
// object of a registered class.
void register_core_types();
void unregister_core_types();

// Publish the core singletons to the engine under their script names: the early
// five once the project settings are loaded and the worker pool runs, the rest
// in the second set-up phase, once the input and translation singletons exist.
void register_early_core_singletons();
void register_core_singletons();
