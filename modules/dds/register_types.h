#pragma once

// The DDS module: the DDS reader and writer behind Image's DDS hooks, at the scene level.

#include "modules/register_module_types.h"

void initialize_dds_module(ModuleInitializationLevel p_level);
void uninitialize_dds_module(ModuleInitializationLevel p_level);
