#include "modules/ktx/register_types.h"

#include "modules/ktx/texture_loader_ktx.h"

void initialize_ktx_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_ktx_mem_loader_func = _ktx_mem_loader_func;
}

void uninitialize_ktx_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_ktx_mem_loader_func = nullptr;
}
