#include "modules/bcdec/register_types.h"

#include "core/io/image.h"
#include "modules/bcdec/image_decompress_bcdec.h"

void initialize_bcdec_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_bc_func = image_decompress_bcdec;
	Image::_image_decompress_bptc_func = image_decompress_bcdec;
}

void uninitialize_bcdec_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_bc_func = nullptr;
	Image::_image_decompress_bptc_func = nullptr;
}
