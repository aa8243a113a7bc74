#pragma once

// The OpenEXR module: the EXR image loader and writer, at the scene level.

#include "modules/register_module_types.h"

void initialize_tinyexr_module(ModuleInitializationLevel p_level);
void uninitialize_tinyexr_module(ModuleInitializationLevel p_level);
