#pragma once

// The KTX module: the KTX reader behind Image's KTX hook, at the scene level.

#include "modules/register_module_types.h"

void initialize_ktx_module(ModuleInitializationLevel p_level);
void uninitialize_ktx_module(ModuleInitializationLevel p_level);
