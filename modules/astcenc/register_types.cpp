#include "modules/astcenc/register_types.h"

#include "core/io/image.h"
#include "modules/astcenc/image_decompress_astcenc.h"

void initialize_astcenc_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_astc_func = _decompress_astc;
}

void uninitialize_astcenc_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_astc_func = nullptr;
}
