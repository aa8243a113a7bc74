#pragma once

// The JPEG module: the JPEG image loader and its Image hooks, at the scene level.

#include "modules/register_module_types.h"

void initialize_jpg_module(ModuleInitializationLevel p_level);
void uninitialize_jpg_module(ModuleInitializationLevel p_level);
