#pragma once

// The TGA module: the TGA image loader and its memory hook, at the scene level.

#include "modules/register_module_types.h"

void initialize_tga_module(ModuleInitializationLevel p_level);
void uninitialize_tga_module(ModuleInitializationLevel p_level);
