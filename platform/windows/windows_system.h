#pragma once

// The Windows system header for the engine's Windows layer. Windows defines a
// few object-like macros whose names are also engine identifiers (for example
// CONNECT_DEFERRED, an Object connection flag); they are removed here so that
// engine headers included after this one keep their meaning.

#include <windows.h>

#undef CONNECT_DEFERRED
