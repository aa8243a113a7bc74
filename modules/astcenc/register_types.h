#pragma once

// The ASTC module: the ASTC decompressor, installed at the scene level.

#include "modules/register_module_types.h"

void initialize_astcenc_module(ModuleInitializationLevel p_level);
void uninitialize_astcenc_module(ModuleInitializationLevel p_level);
