#pragma once

// The BMP module: the bitmap image loader and its memory hook, at the scene level.

#include "modules/register_module_types.h"

void initialize_bmp_module(ModuleInitializationLevel p_level);
void uninitialize_bmp_module(ModuleInitializationLevel p_level);
