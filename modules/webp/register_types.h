#pragma once

// The WebP module: the WebP image loader and writer hooks, at the scene level.

#include "modules/register_module_types.h"

void initialize_webp_module(ModuleInitializationLevel p_level);
void uninitialize_webp_module(ModuleInitializationLevel p_level);
