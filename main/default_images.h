#pragma once

// The pictures the runtime carries: the window icon used when the project
// sets none (128 x 128) and the default boot splash (800 x 600), both 8-bit
// RGBA PNG files.

#include <cstdint>

extern const uint8_t DEFAULT_ICON_PNG[];
extern const int DEFAULT_ICON_PNG_SIZE;
extern const uint8_t DEFAULT_SPLASH_PNG[];
extern const int DEFAULT_SPLASH_PNG_SIZE;
