#pragma once

// The SVG module: the SVG image loader, at the scene level.

#include "modules/register_module_types.h"

void initialize_svg_module(ModuleInitializationLevel p_level);
void uninitialize_svg_module(ModuleInitializationLevel p_level);
