#include "modules/etcpak/register_types.h"

#include "core/io/image.h"
#include "modules/etcpak/image_decompress_etcpak.h"

void initialize_etcpak_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_etc1_func = _decompress_etc;
	Image::_image_decompress_etc2_func = _decompress_etc;
}

void uninitialize_etcpak_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_SCENE) {
		return;
	}
	Image::_image_decompress_etc1_func = nullptr;
	Image::_image_decompress_etc2_func = nullptr;
}
