#pragma once

// The ETC module: the ETC1/ETC2/EAC decompressor, installed at the scene level.

#include "modules/register_module_types.h"

void initialize_etcpak_module(ModuleInitializationLevel p_level);
void uninitialize_etcpak_module(ModuleInitializationLevel p_level);
