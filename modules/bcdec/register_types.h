#pragma once

// The BCn module: the BC1-BC7 decompressors, installed at the scene level.

#include "modules/register_module_types.h"

void initialize_bcdec_module(ModuleInitializationLevel p_level);
void uninitialize_bcdec_module(ModuleInitializationLevel p_level);
