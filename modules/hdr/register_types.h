#pragma once

// The HDR module: the Radiance HDR image loader, at the scene level.

#include "modules/register_module_types.h"

void initialize_hdr_module(ModuleInitializationLevel p_level);
void uninitialize_hdr_module(ModuleInitializationLevel p_level);
